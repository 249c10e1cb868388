#pragma once

#include <string>
#include <vector>

#include "core/model/Method.h"
#include "core/model/Methods.h"

namespace qm::site {

// One procedure of a page, as the search finds it.
struct SiteProcedure {
    std::string name;         // the name it declares
    std::string fragment;     // the href of its anchor, without "#"
    std::string description;  // as plain text, shortened
};

// What a page shows beyond the Methods of its file, all in UTF-8.
struct SitePageTexts {
    std::string fileName;  // the source's file name
    std::string path;      // the path the index shows: the entry without the root
    std::string header;    // the stored Header and Footer, as stored
    std::string footer;
};

struct SitePage {
    std::string html;
    std::vector<SiteProcedure> procedures;  // in page order
};

// The longest description, in bytes, that the search shows of a file or a procedure.
inline constexpr std::size_t kSearchTextLimit = 160;

// The page of one source: a complete HTML5 document in UTF-8, with the bar (the link to the
// index and the search box), the Header, the file's own section, the list of its procedures
// and a section for each, with an anchor of its own, then the Footer. Fields without text are
// left out. The comment texts are the author's HTML and go in as they are; the declarations
// and the names are escaped. Every text is UTF-8 already.
SitePage BuildSitePage(const SitePageTexts& texts, const Method& fileMethod,
                       const Methods& procedures);

// The start of every document of the site: doctype, head with `title` (escaped), stylesheet
// and script, then the bar and the Header.
void AppendDocumentHead(std::string& html, const std::string& title, const std::string& header);
// The end of every document: the Footer, and the closing tags.
void AppendDocumentTail(std::string& html, const std::string& footer);

}  // namespace qm::site
