#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report/site/SitePage.h"

namespace qm::site {

// The index of a site and the search data beside it, built one file at a time in list order.
class SiteIndex {
  public:
    // The stored Header and Footer, as stored (UTF-8).
    SiteIndex(std::string header, std::string footer);

    // One file: the href of its page (relative, encoded), its path without the root (UTF-8,
    // escaped here), its file-level description (the author's HTML, as it is) and its
    // procedures.
    void Add(const std::string& href, const std::string& path, const std::string& description,
             const std::vector<SiteProcedure>& procedures);

    // index.htm: a complete document, the files in the order they were added.
    std::string Page() const;
    // search.js: the data of the search box, one entry per file (see the script).
    std::string SearchData() const;

  private:
    std::string header_;
    std::string footer_;
    std::string rows_;
    std::string data_;
    std::size_t files_ = 0;
};

// Appends the text as a JavaScript string literal, quotes included.
void AppendScriptString(std::string& out, const std::string& text);

}  // namespace qm::site
