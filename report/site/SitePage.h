#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/model/Method.h"
#include "core/scan/CommentWalker.h"
#include "core/scan/TagParser.h"
#include "report/site/HtmlText.h"

namespace qm::site {

// What a page shows beyond what the scanner reads, all in UTF-8.
struct SitePageTexts {
    std::string fileName;  // the source's file name
    std::string path;      // the path the index shows: the entry without the root
    std::string header;    // the stored Header and Footer, as stored
    std::string footer;
};

struct SitePage {
    std::string html;
    std::size_t procedures = 0;
    // What the search finds of the procedures, in page order: for each, a JavaScript array of
    // its name, its description as plain text, shortened, and the fragment of its anchor when
    // that is not the name itself, as it mostly is; the arrays separated by commas.
    std::string search;
};

// The longest description, in bytes, that the search shows of a file or a procedure.
inline constexpr std::size_t kSearchTextLimit = 120;

// The page of one source: a complete HTML5 document in UTF-8, with the bar (the link to the
// index and the search box), the Header, the file's own section, the list of its procedures
// and a section for each, with an anchor of its own, then the Footer. Fields without text are
// left out. The comment texts are the author's HTML and go in as they are (as the default
// pages keep them); the declarations and the names are escaped. Every text is UTF-8 already.
//
// The procedures come as the scanner's walk finds them: give the builder to
// Quillmark::GetFunctions, then take the page.
class SitePageBuilder : public CommentWalker::Sink {
  public:
    // `sourceSize`: the size of the source, for the room of the page.
    SitePageBuilder(const SitePageTexts& texts, const Method& fileMethod, std::size_t sourceSize);

    void Procedure(std::string& declaration, TagValues& values) override;
    SitePage Finish();

  private:
    // Texts of a procedure, in room used again for the next.
    struct Texts {
        std::string declaration;  // on one line
        std::string description;  // as its Method would keep it
        std::string plain;        // the description as the search shows it
    };

    const SitePageTexts& texts_;
    const Method& fileMethod_;
    SitePage page_;
    std::string toc_;  // the list of the procedures, put in at tocAt_ at the end
    std::size_t tocAt_ = 0;
    AnchorIds anchors_;
    Texts scratch_;
};

// The start of every document of the site: doctype, head with `title` (escaped), stylesheet
// and script, then the bar and the Header.
void AppendDocumentHead(std::string& html, const std::string& title, const std::string& header);
// The end of every document: the Footer, and the closing tags.
void AppendDocumentTail(std::string& html, const std::string& footer);

}  // namespace qm::site
