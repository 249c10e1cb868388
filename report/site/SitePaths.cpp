/*
 * Turns the source paths of a run into page paths below the output folder, and prepares the
 * folders and early writes those pages need. PagePaths settles the names for the whole list at
 * once, since a clash shows only against the other entries. SiteWriteAhead takes such a finished
 * list and does its checks in the constructor, so PathFor merely looks up the answer. PageFolders
 * keeps a set of the folders made, which grows as pages come and is guarded by a mutex.
 */
#include "report/site/SitePaths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>

#include "report/project/ProjectGenerator.h"
#include "report/project/WriteAheadPolicy.h"

namespace qm::site {

namespace {

using namespace std::string_view_literals;

// The entry's path below the root, or its whole path when it is not below it, without a
// leading separator; false in the second case.
bool PathBelowRoot(const std::string& entry, std::string_view root, std::string& path) {
    while (!root.empty() && root.back() == '/') {
        root.remove_suffix(1);
    }
    // The size test keeps the index below in range and asks for something after the separator; the
    // separator test keeps /srcold/a.cls out of the root /src.
    const bool inside = entry.size() > root.size() + 1 &&
                        entry.compare(0, root.size(), root.data(), root.size()) == 0 &&
                        entry[root.size()] == '/';
    std::string_view rest = entry;
    if (inside) {
        rest.remove_prefix(root.size() + 1);
    }
    while (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    path = rest;
    return inside || root.empty();
}

// The page path of a source path (below the root or not): its folders as they are, but empty
// steps and "." left out and ".." made a name, then the page's name.
std::string PageOf(std::string_view path, int number) {
    std::string page;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = path.find('/', from);
        const std::string_view step = path.substr(from, slash - from);
        if (slash == std::string_view::npos) {
            std::string name(step);
            // The number goes in before the name is fitted, so that it enters the hash of a
            // shortened name too: PagePaths counts up until the name is free. With 2, a.cls gives
            // a.cls.2.htm.
            if (number > 1) {
                name += '.';
                name += std::to_string(number);
            }
            page += FittingPageName(name + ".htm");
            return page;
        }
        if (!step.empty() && step != ".") {
            // A ".." kept as it is could lead the page out of the output folder: ../x//./a.cls
            // becomes __/x/a.cls.htm.
            page += step == ".." ? "__"sv : step;
            page += '/';
        }
        from = slash + 1;
    }
}

}  // namespace

std::string FittingPageName(std::string name) {
    constexpr std::size_t kMost = 255;
    if (name.size() <= kMost) {
        return name;
    }
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string tail = "-";
    for (int shift = 28; shift >= 0; shift -= 4) {
        tail += kHex[(hash >> shift) & 0xF];
    }
    tail += ".htm";
    // The tail takes 13 bytes, which leaves 242 for the start. name[keep] is the first byte
    // dropped, so the cut moves back until that byte begins a character.
    std::size_t keep = kMost - tail.size();
    // Not within a character of a UTF-8 name.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    name.resize(keep);
    return name + tail;
}

std::vector<std::string> PagePaths(const std::vector<std::string>& entries,
                                   const std::string& root) {
    const std::string_view cut = root == "/" ? std::string_view() : std::string_view(root);
    std::vector<std::string> pages(entries.size());
    std::vector<std::string> below(entries.size());
    std::vector<bool> inside(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        inside[i] = PathBelowRoot(entries[i], cut, below[i]);
    }
    // Pages by path, each with the source it is the page of.
    std::unordered_map<std::string, const std::string*> taken;
    taken.reserve(entries.size() * 2);
    // With the root /src, /src/lib/a.cls gets lib/a.cls.htm even when /lib/a.cls is listed before
    // it; the latter then gets lib/a.cls.2.htm.
    for (const bool insidePass : {true, false}) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (inside[i] != insidePass) {
                continue;
            }
            for (int number = 1;; ++number) {
                std::string page = PageOf(below[i], number);
                // A taken page keeps its first source. Sources are compared by their text, so a
                // repeated entry ends here with the same page instead of a number.
                const auto [it, added] = taken.emplace(page, &entries[i]);
                if (added || *it->second == entries[i]) {
                    pages[i] = std::move(page);
                    break;
                }
            }
        }
    }
    return pages;
}

std::string WayToTop(std::string_view pagePath) {
    std::string way;
    for (const char c : pagePath) {
        if (c == '/') {
            way += "../";
        }
    }
    return way;
}

// The list of page paths is held by reference and must outlive this object.
SiteWriteAhead::SiteWriteAhead(const std::vector<std::string>& pagePaths, std::string outputFolder)
    : pagePaths_(pagePaths), outputFolder_(std::move(outputFolder)) {
    // The empty text stands for the output folder itself; a page a/b/c.htm adds a and a/b.
    std::set<std::string> folders = {std::string()};
    for (const std::string& page : pagePaths_) {
        ++keyCounts_[AheadNameKey(page)];
        for (std::size_t slash = page.find('/'); slash != std::string::npos;
             slash = page.find('/', slash + 1)) {
            folders.insert(page.substr(0, slash));
        }
    }
    // A single page with an empty key turns writing ahead off for the whole run.
    allowed_ = keyCounts_.count("") == 0;
    for (auto it = folders.begin(); allowed_ && it != folders.end(); ++it) {
        // A folder the run is still to make holds none.
        allowed_ =
            !HoldsLinks(it->empty() ? outputFolder_ : OutputFile(outputFolder_, *it), !it->empty());
    }
}

std::string SiteWriteAhead::PathFor(std::size_t i) const {
    if (!allowed_) {
        return {};
    }
    // Two entries of one source have one page, which is written in its turn.
    const auto it = keyCounts_.find(AheadNameKey(pagePaths_[i]));
    if (it == keyCounts_.end() || it->second != 1) {
        return {};
    }
    return OutputFile(outputFolder_, pagePaths_[i]);
}

void PageFolders::MakeFor(std::string_view pagePath) {
    const std::size_t last = pagePath.rfind('/');
    if (last == std::string_view::npos) {
        return;
    }
    // Held while the folders are made, so a thread that finds a folder in the set can count on its
    // being there already.
    const std::lock_guard<std::mutex> lock(mutex_);
    // Folders are recorded from the outermost inwards, so the innermost one vouches for those
    // above it.
    if (made_.count(std::string(pagePath.substr(0, last))) != 0) {
        return;
    }
    for (std::size_t slash = pagePath.find('/'); slash != std::string_view::npos;
         slash = pagePath.find('/', slash + 1)) {
        std::string folder(pagePath.substr(0, slash));
        if (made_.count(folder) != 0) {
            continue;
        }
        // Any failure but an existing name leaves the folder unrecorded, and the next page in it
        // tries again.
        if (::mkdir(OutputFile(outputFolder_, folder).c_str(), 0777) != 0 && errno != EEXIST) {
            return;
        }
        made_.insert(std::move(folder));
    }
}

}  // namespace qm::site
