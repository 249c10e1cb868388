#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qm::site {

// The pages of a site mirror the source folders: the page of ROOT/Codigo/cExportConfig.cls is
// Codigo/cExportConfig.cls.htm below the output folder, whatever other files the run holds, so
// a page keeps its name (and its links) when files are added. A source outside the root goes
// where its whole path leads, below the output folder; only when that is the page of another
// source (a source inside the root comes first) does it get a number, NAME.2.htm. The same
// source listed twice has one page.
//
// The page paths of a run over `entries` (full paths) with the root folder `root` (as the run
// checked it; "/" or empty cuts nothing), relative to the output folder and separated by "/",
// one for each entry in list order.
std::vector<std::string> PagePaths(const std::vector<std::string>& entries,
                                   const std::string& root);

// The way from a page at `pagePath` (relative to the output folder) back to the output folder:
// "../" for each folder it is in, or the empty text.
std::string WayToTop(std::string_view pagePath);

// The name of a page in its folder, or, when it is longer than a file name may be (a source
// name of 252 bytes or more), its start with a hash of the whole: the page is still written,
// and linked.
std::string FittingPageName(std::string name);

// Which pages of a site run may be written ahead of their turn, by the threads that build
// them, so that the run still writes the same files as one that writes every page in its turn:
// a page whose path no other page of the run has, told apart as a file system that ignores
// letter case would, when no folder the pages go into (nor one above it, below the output
// folder) holds a symbolic link; nothing when a path might be folded in a way of its own.
class SiteWriteAhead {
  public:
    SiteWriteAhead(const std::vector<std::string>& pagePaths, std::string outputFolder);

    // The file the page of entry `i` may be written to ahead of its turn, or the empty text.
    // Safe to call from several threads at once.
    std::string PathFor(std::size_t i) const;

  private:
    const std::vector<std::string>& pagePaths_;
    std::string outputFolder_;
    std::map<std::string, int> keyCounts_;  // pages by the key of their path
    bool allowed_ = false;
};

// Makes the folders of the pages of one run below its output folder as the pages come, each
// once: a folder made or found there is not asked for again. A folder that cannot be made is
// told by the page's write, which fails then. Safe to use from several threads at once.
class PageFolders {
  public:
    explicit PageFolders(std::string outputFolder) : outputFolder_(std::move(outputFolder)) {}

    // Makes the folders of the page at `pagePath` (relative to the output folder).
    void MakeFor(std::string_view pagePath);

  private:
    const std::string outputFolder_;
    std::mutex mutex_;
    std::unordered_set<std::string> made_;  // relative to the output folder
};

}  // namespace qm::site
