#pragma once

#include <map>
#include <string>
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

}  // namespace qm
