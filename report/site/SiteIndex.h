#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "report/site/SitePage.h"

namespace qm::site {

// What one file adds to the index and to the search data; made on any thread.
struct SiteIndexEntry {
    std::string row;   // of the index's table
    std::string data;  // of search.js
};

// The entry of one file: the href of its page (relative, encoded), its path without the root
// (UTF-8, escaped here), its file-level description (the author's HTML, as it is), and what
// its page found of its procedures.
SiteIndexEntry IndexEntry(const std::string& href, const std::string& path,
                          const std::string& description, const SitePage& page);

// The index of a site and the search data beside it, built one file at a time in list order.
class SiteIndex {
  public:
    // The stored Header and Footer, as stored (UTF-8).
    SiteIndex(std::string header, std::string footer);

    void Add(const SiteIndexEntry& entry);

    // index.htm: a complete document, the files in the order they were added.
    std::string Page() const;
    // search.js: the data of the search box, one entry per file (see the script); taken once.
    std::string TakeSearchData();

  private:
    std::string header_;
    std::string footer_;
    std::string rows_;
    std::string data_;
    bool first_ = true;
};

// Appends the text as a JavaScript string literal, quotes included.
void AppendScriptString(std::string& out, std::string_view text);

}  // namespace qm::site
