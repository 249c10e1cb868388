#include "ui/windows/ProgramStart.h"

#include <QFileInfo>

#include <string>
#include <vector>

#include "ui/platform/ByteText.h"
#include "ui/platform/ProgramOptions.h"
#include "ui/windows/frmQuillmark.h"

void ProgramStart::Open(frmQuillmark& window, const QStringList& files) {
    if (files.isEmpty()) {
        return;
    }
    if (files.size() == 1 && !QFileInfo(files.front()).isDir()) {
        window.OpenFileNamed(ProgramOptions::Absolute(files.front()));
        return;
    }
    // A file manager drops absolute paths, in the order the user gave them.
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(files.size()));
    for (const QString& file : files) {
        paths.push_back(ByteText::ToBytes(ProgramOptions::Absolute(file)));
    }
    window.OpenProjectWith(paths);
}
