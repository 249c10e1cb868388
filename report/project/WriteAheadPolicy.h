#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qm {

// Which pages of a project run may be written ahead of their turn, by the threads that build
// them, so that the run still writes the same files as one that writes every page in its turn.
// Only a page whose file is certain before the run reaches it qualifies: the page of a file
// whose name no other entry has is NAME.htm whatever happens before its turn. Names are told
// apart as a file system that ignores letter case would, since two pages must never be one
// file. Nothing is written ahead when the output folder holds a symbolic link (a page written
// in its turn could land in a file written ahead for a later entry) or cannot be read to tell,
// nor when a name in the list might be folded by a file system in a way of its own.
class WriteAheadPolicy {
  public:
    // For a run over `entries` whose pages go into `outputFolder`.
    WriteAheadPolicy(const std::vector<std::string>& entries, std::string outputFolder);

    // The file that the page of the file named `fileName` may be written to ahead of its
    // turn, or the empty text when the page waits for its turn. Safe to call from several
    // threads at once.
    std::string PathFor(const std::string& fileName) const;

  private:
    std::string outputFolder_;
    std::map<std::string, int> nameCounts_;  // entries by the key of their file name
    bool allowed_ = false;
};

// A page file written ahead of its entry's turn, to a file the run created. It is removed
// again when this goes, unless the turn kept it; moving hands it over.
class AheadFile {
  public:
    AheadFile() = default;
    explicit AheadFile(std::string path) : path_(std::move(path)) {}
    AheadFile(AheadFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    AheadFile& operator=(AheadFile&& other) noexcept;
    AheadFile(const AheadFile&) = delete;
    AheadFile& operator=(const AheadFile&) = delete;
    ~AheadFile() { Remove(); }

    // Whether the page went to exactly this file; it is kept then.
    bool Keep(const std::string& pagePath);

  private:
    void Remove() noexcept;
    std::string path_;  // empty when there is none
};

// Whether the folder holds a symbolic link, or cannot be read to tell; with
// `missingHoldsNone`, a folder that is not there (yet) holds none.
bool HoldsLinks(const std::string& folder, bool missingHoldsNone = false);

// A file name as the check for pages written ahead compares names: ASCII letters in lower
// case, as a file system that ignores letter case sees them. A name with a byte above 127 or a
// tilde, which such a file system might fold in ways of its own, gets the empty key, which is
// never taken as unique.
std::string AheadNameKey(const std::string& name);

}  // namespace qm
