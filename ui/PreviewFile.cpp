/*
 * Names the page file in the temporary folder, by product name and main thread number, and deletes
 * it.
 */
#include "ui/PreviewFile.h"

#include <QDir>
#include <QString>

#include <filesystem>
#include <system_error>

#include "core/AppInfo.h"
#include "ui/WindowServices.h"

std::string PreviewFile::Path() {
    const QString name = WindowServices::ProductName() + QString::number(qm::app::MainThreadId()) +
                         QStringLiteral(".htm");
    return WindowServices::ToBytes(QDir(QDir::tempPath()).filePath(name));
}

void PreviewFile::Remove(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // With an error code, a missing file or a failed removal raises no exception.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
