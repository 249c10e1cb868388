/*
 * Sends the names from the command line down one of two paths: a lone name that is no folder to
 * the main window's file opening, anything else to the project window.
 */
#include "ui/windows/ProgramStart.h"

#include <sys/stat.h>

#include "ui/platform/ProgramOptions.h"
#include "ui/windows/frmQuillmark.h"

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void ProgramStart::Open(frmQuillmark& window, const std::vector<std::string>& files) {
    if (files.empty()) {
        return;
    }
    // A name that stat cannot find counts as no folder, so a lone missing file still goes to
    // OpenFileNamed.
    if (files.size() == 1 && !IsFolder(files.front())) {
        window.OpenFileNamed(ProgramOptions::Absolute(files.front()));
        return;
    }
    // A file manager drops absolute paths, in the order the user gave them.
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const std::string& file : files) {
        paths.push_back(ProgramOptions::Absolute(file));
    }
    // A single name that gets this far is a folder, so it is offered as root too.
    window.OpenProjectWith(paths, files.size() == 1 ? paths.front() : std::string());
}
