#pragma once

#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/fs/FileSystem.h"

namespace qm {

// The two texts of the project window's filter box, the command line's --filter vb and asp.
inline constexpr const char* kVisualBasicFilter = "Visual Basic (*.frm, *.bas, *.cls, *.ctl)";
inline constexpr const char* kAspFilter = "ASP (*.asp, *.inc)";

// Collects the source files of dropped files and folders into a file list. The filter text
// ("Visual Basic (...)" or "ASP (...)") is asked for afresh at every test, as the drop-down
// may change between drops.
class FileCollection {
  public:
    FileCollection(std::vector<std::string>& list, std::function<std::string()> filterText)
        : list_(list), filterText_(std::move(filterText)) {}

    // Handles each dropped path on its own: a file is tested against the filter, a folder is
    // walked depth first (its own files before its subfolders). An error abandons only the
    // item it happened in; the window stays silent, a caller that wants to tell the user passes
    // `onError`, called with the item's path and the error. Returns the number of such items.
    using ItemError = std::function<void(const std::string& path, const std::exception& error)>;
    int AddDropped(const std::vector<std::string>& paths, const ItemError& onError = {});
    // The admitted files of the folder and every folder below it; each real folder once.
    void AddFolderFiles(const Folder& folder);
    // Appends the file's path when the filter text, read afresh, admits it.
    void AddFilteredFile(const File& file);

    // Whether the filter text admits the path: its last three characters, upper-cased, are a
    // suffix of a kind the lower-cased filter text names.
    static bool Admits(const std::string& filterText, const std::string& path);

  private:
    void Walk(const Folder& folder, std::set<FolderId>& seen);

    std::vector<std::string>& list_;
    std::function<std::string()> filterText_;
};

}  // namespace qm
