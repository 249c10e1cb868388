/*
 * Builds a file path in the temporary folder and deletes the file; the path is not stored, so the
 * caller hands it back for removal.
 */
#include "ui/platform/PreviewFile.h"

#include <QDir>
#include <QString>

#include <filesystem>
#include <system_error>

#include "core/base/AppInfo.h"
#include "ui/platform/AppLook.h"
#include "ui/platform/ByteText.h"

std::string PreviewFile::Path() {
    const QString name =
        AppLook::ProductName() + QString::number(qm::app::MainThreadId()) + QStringLiteral(".htm");
    return ByteText::ToBytes(QDir(QDir::tempPath()).filePath(name));
}

void PreviewFile::Remove(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // The error_code overload reports a failure here instead of throwing; a file that is already
    // gone is no error at all.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}
