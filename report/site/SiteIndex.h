#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "report/site/SitePage.h"

namespace qm::site {

// What one file adds to the index and to the search data, made on any thread: all but the
// href of its page, whose name is given in the file's turn.
struct SiteIndexEntry {
    std::string folder;      // the folder of its path, listed above its row when it changes
    std::string row;         // of the index's table, after the href
    std::string data;        // of the search data, after the href
    bool described = false;  // its row shows a description
};

// The entry of one file: its path without the root (UTF-8, escaped here; the row shows its
// name under its folder), its file-level description (the author's HTML: the row shows its
// first sentence), and what its page found of its procedures.
SiteIndexEntry IndexEntry(const std::string& path, const std::string& description,
                          const SitePage& page);

// The index of a site and the search data beside it, built one file at a time in list order.
// The search data of a large project goes into parts (search-1.js, search-2.js, ...), each
// given out to be written as soon as it is full, so that the data is written while the pages
// are still being built; search.js, written last, holds the rest and the number of parts.
class SiteIndex {
  public:
    // The stored Header and Footer, as stored (UTF-8); the size at which a part is full.
    SiteIndex(std::string header, std::string footer, std::size_t partBytes = kPartBytes,
              SiteLabels labels = {});

    // The file whose page has the URL (relative, encoded; see RelativeUrl).
    void Add(const std::string& url, const SiteIndexEntry& entry);

    // A full part of the search data, to be written now: its file name and its text; or
    // nothing.
    std::optional<std::pair<std::string, std::string>> TakeFullPart();
    // index.htm: a complete document, the files in the order they were added, a folder's name
    // above each run of files in it; the Description column hidden when no file has one.
    // `after`, HTML, follows the list.
    std::string Page(std::string_view after = {}) const;
    // search.js: the rest of the search data and the number of parts before it; taken once.
    std::string TakeSearchData();

    static constexpr std::size_t kPartBytes = std::size_t(4) << 20;

  private:
    std::string header_;
    std::string footer_;
    SiteLabels labels_;
    std::string rows_;
    std::string folder_;      // of the last row
    bool described_ = false;  // some row shows a description
    std::string data_;        // of the part being filled
    std::size_t partBytes_;
    int parts_ = 0;
};

// Appends the text as a JavaScript string literal, quotes included.
void AppendScriptString(std::string& out, std::string_view text);

}  // namespace qm::site
