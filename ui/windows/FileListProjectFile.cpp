/*
 * Turns the window's paths into project file entries and back. Saving shortens paths by text
 * alone, without asking the disk; loading resolves them against the folder given.
 */
#include "ui/windows/FileListProjectFile.h"

#include <filesystem>

#include "core/fs/FileCollection.h"

namespace {

std::string Relative(const std::string& path, const std::string& folder) {
    if (path.empty()) {
        return path;
    }
    const std::filesystem::path relative =
        std::filesystem::path(path).lexically_normal().lexically_relative(folder);
    const std::string& text = relative.native();
    // Empty means no relative form exists, as between an absolute and a relative path. With folder
    // /a/b, /a/b/c.bas becomes c.bas, while /a/x would be ../x and so stays in full.
    if (text.empty() || text == ".." || text.rfind("../", 0) == 0) {
        return path;
    }
    return text;
}

}  // namespace

qm::ProjectFile ProjectFileOf(const std::string& rootPath, const std::string& outputPath,
                              const std::vector<std::string>& entries, const std::string& folder) {
    qm::ProjectFile file;
    // An empty path leaves its field unset, which ValuesOf reads back as an empty string.
    if (!rootPath.empty()) {
        file.root = Relative(rootPath, folder);
    }
    if (!outputPath.empty()) {
        file.output = Relative(outputPath, folder);
    }
    // Whatever the ASP filter does not admit goes to vb; order survives only within each list.
    for (const std::string& entry : entries) {
        (qm::FileCollection::Admits(qm::kAspFilter, entry) ? file.asp : file.vb)
            .push_back(Relative(entry, folder));
    }
    return file;
}

FileListValues ValuesOf(const qm::ProjectFile& file, const std::string& folder) {
    FileListValues values;
    if (file.root) {
        values.rootPath = qm::ProjectFile::Resolve(folder, *file.root);
    }
    if (file.output) {
        values.outputPath = qm::ProjectFile::Resolve(folder, *file.output);
    }
    for (const std::string& p : file.vb) {
        values.vb.push_back(qm::ProjectFile::Resolve(folder, p));
    }
    for (const std::string& p : file.asp) {
        values.asp.push_back(qm::ProjectFile::Resolve(folder, p));
    }
    return values;
}
