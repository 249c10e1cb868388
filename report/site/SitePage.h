#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/Method.h"
#include "core/scan/CommentWalker.h"
#include "core/scan/TagParser.h"
#include "report/site/HtmlText.h"

namespace qm::site {

class PageLinks;

// What every document of a site shows of the project, in UTF-8.
struct SiteLabels {
    std::string title;        // the project's, after each document's own title; or empty
    std::string lang = "en";  // the language of the documents
    // The link to a procedure's source line: {path} (the path the index shows, without its
    // leading "/") and {line} filled in; or empty, for none.
    std::string sourceUrl;
};

// What a page shows beyond what the scanner reads, all in UTF-8.
struct SitePageTexts {
    std::string fileName;  // the source's file name
    std::string path;      // the path the index shows: the entry without the root
    std::string top;       // the way from the page to the index's folder: "../" per folder
    std::string header;    // the stored Header and Footer, as stored
    std::string footer;
    SiteLabels labels;
    // The cross-references of the page, or none.
    const PageLinks* links = nullptr;
};

struct SitePage {
    std::string html;
    std::size_t procedures = 0;
    // What the search finds of the procedures, in page order: for each, a JavaScript array of
    // its name, its description as plain text, shortened, and the fragment of its anchor when
    // that is not the name itself, as it mostly is; the arrays separated by commas.
    std::string search;
};

// The most of a description, in bytes of plain text, that the search looks in for a file or a
// procedure (it shows the start of it): all of nearly every description.
inline constexpr std::size_t kSearchTextLimit = 2000;
// The most of a description, in bytes, read for its first sentence.
inline constexpr std::size_t kSentenceLimit = 400;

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

    void Found(const CommentWalker::Site& site) override;
    void Procedure(std::string& declaration, TagValues& values) override;
    SitePage Finish();

  private:
    // One row of the page's summary of its members.
    struct Member {
        int kind;              // the group it is listed in
        std::string scope;     // Public, Private, Friend, or empty
        std::string name;      // as shown
        std::string key;       // the name in lower case, which joins a property's parts
        std::string accessor;  // Get, Let or Set of a property, or empty
        std::string fragment;  // of its anchor
        std::string sentence;  // the first of its description, plain
    };

    // Texts of a procedure, in room used again for the next.
    struct Texts {
        std::string declaration;  // on one line
        std::string description;  // as its Method would keep it
        std::string contained;    // the description as the page shows it
        std::string plain;        // the description as plain text
    };

    // The summary of the members, by kind, each with its scope and first sentence.
    std::string Summary() const;
    static void AppendMemberRow(std::string& toc, const Member& m,
                                const std::vector<const Member*>* parts);

    const SitePageTexts& texts_;
    const Method& fileMethod_;
    SitePage page_;
    std::vector<Member> members_;  // listed at tocAt_ at the end
    std::size_t tocAt_ = 0;
    std::size_t mapped_ = 0;  // the authors' old links are mapped up to here
    long line_ = 0;           // of the declaration handed over next
    AnchorIds anchors_;
    Texts scratch_;
};

// The start of every document of the site: doctype, head with `title` (escaped, with the
// project's title after it), stylesheet and script, then the bar and the Header; `top` is the
// way from the document to the index's folder ("../" for each folder between).
void AppendDocumentHead(std::string& html, const std::string& title, const std::string& header,
                        const SiteLabels& labels, std::string_view top = {});
// The end of every document: the Footer, and the closing tags.
void AppendDocumentTail(std::string& html, const std::string& footer);

}  // namespace qm::site
