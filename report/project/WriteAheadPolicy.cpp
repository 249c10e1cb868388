/*
 * Decides which pages may be written before their entry's turn, and deletes those that no turn
 * claims. The constructor counts the listed file names by folded key and looks through the output
 * folder once; PathFor then only reads that state. AheadFile owns one written path until Keep
 * gives it up, or until Remove unlinks the file.
 */
#include "report/project/WriteAheadPolicy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/base/Ascii.h"
#include "core/fs/FileSystem.h"
#include "report/project/ProjectGenerator.h"

namespace qm {

bool HoldsLinks(const std::string& folder, bool missingHoldsNone) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return !(missingHoldsNone && errno == ENOENT);
    }
    bool links = false;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_type == DT_LNK) {
            links = true;
        } else if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            // Some file systems leave d_type unknown, so the entry itself is looked at without
            // following it. A failed look-up counts as a link, which only costs the early writing.
            links = ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                    S_ISLNK(st.st_mode);
        }
        if (links) {
            break;
        }
    }
    ::closedir(dir);
    return links;
}

WriteAheadPolicy::WriteAheadPolicy(const std::vector<std::string>& entries,
                                   std::string outputFolder)
    : outputFolder_(std::move(outputFolder)) {
    for (const std::string& entry : entries) {
        ++nameCounts_[AheadNameKey(FileSystemObject().GetFileName(entry))];
    }
    // A single name with the empty key turns early writing off for the whole list, since that name
    // might fold to the same file as another one.
    allowed_ = !HoldsLinks(outputFolder_) && nameCounts_.count("") == 0;
}

std::string WriteAheadPolicy::PathFor(const std::string& fileName) const {
    if (!allowed_) {
        return {};
    }
    const std::string key = AheadNameKey(fileName);
    const auto it = nameCounts_.find(key);
    // Main.bas and MAIN.BAS share the key main.bas with count 2, so both pages wait for their
    // turn.
    if (key.empty() || it == nameCounts_.end() || it->second != 1) {
        return {};
    }
    return OutputFile(outputFolder_, fileName + ".htm");
}

AheadFile& AheadFile::operator=(AheadFile&& other) noexcept {
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

bool AheadFile::Keep(const std::string& pagePath) {
    if (path_.empty() || path_ != pagePath) {
        return false;
    }
    // With the path empty, the destructor no longer unlinks the page.
    path_.clear();
    return true;
}

void AheadFile::Remove() noexcept {
    // A page written ahead for an entry whose turn never came, or that its turn did not keep:
    // the file did not exist before, so removing it leaves the folder as the run found it.
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
    }
}

std::string AheadNameKey(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (static_cast<unsigned char>(c) > 127 || c == '~') {
            return {};
        }
        c = ToLowerAscii(c);
    }
    return key;
}

}  // namespace qm
