#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace qm::test {

// What a folder tree holds, to prove that a run changed nothing in it: for every entry below
// the folder (links not followed), its kind, permission bits and size, and a hash of a file's
// bytes or a link's target. Two snapshots compare equal only when the trees are the same byte
// for byte, as far as a 64-bit hash can tell.
class TreeSnapshot {
  public:
    explicit TreeSnapshot(const std::string& folder) {
        namespace fs = std::filesystem;
        for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
            const fs::path& p = it->path();
            struct stat st {};
            if (::lstat(p.c_str(), &st) != 0) {
                entries_[p.lexically_relative(folder).string()] = "vanished";
                continue;
            }
            std::string what = std::to_string(st.st_mode) + " ";
            if (S_ISREG(st.st_mode)) {
                std::ifstream in(p, std::ios::binary);
                const std::string bytes{std::istreambuf_iterator<char>(in), {}};
                what += std::to_string(bytes.size()) + " " +
                        std::to_string(std::hash<std::string_view>{}(bytes));
            } else if (S_ISLNK(st.st_mode)) {
                what += fs::read_symlink(p).string();
            }
            entries_[p.lexically_relative(folder).string()] = what;
        }
    }

    bool operator==(const TreeSnapshot&) const = default;
    // Entry by entry, for a readable failure message.
    const std::map<std::string, std::string>& Entries() const { return entries_; }

  private:
    std::map<std::string, std::string> entries_;
};

}  // namespace qm::test
