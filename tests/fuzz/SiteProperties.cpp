/*
 * Puts arbitrary bytes through the site's own steps and returns the first fault as a text, empty
 * when there is none. The bytes become text once; that text is then a whole source, scanned and
 * built into a page in both readings, and after that one comment text contained on its own.
 * HtmlFault judges the pages, and the contained pieces inside a small document. The checks stop at
 * the first fault, so a later one runs only when the earlier ones hold.
 */
#include "tests/fuzz/SiteProperties.h"

#include <string_view>
#include <vector>

#include "core/base/Prompts.h"
#include "core/model/Methods.h"
#include "core/scan/Quillmark.h"
#include "report/site/CommentHtml.h"
#include "report/site/SitePage.h"
#include "report/site/SourceEncoding.h"
#include "tests/report/SiteHtmlCheck.h"

namespace qm::fuzz {

namespace {

class QuietPrompts : public Prompts {
  public:
    void ShowMessage(const std::string&, MessageIcon) override {}
    bool AskRetry(const std::string&) override { return false; }
};

// The text as the site reads a source: UTF-8 as it is, anything else decoded.
std::string SiteText(const std::string& bytes) {
    // ASCII written in UTF-16 is valid UTF-8 too, with a zero byte beside each letter, so IsUtf8
    // alone does not settle it.
    if (site::IsUtf8(bytes) && !site::LooksWide(bytes)) {
        return bytes;
    }
    return site::DecodeToUtf8(bytes, "").text;
}

std::string PageFault(const std::string& text, Reading reading) {
    QuietPrompts prompts;
    Quillmark scanner(prompts, reading);
    scanner.ReadTextIntoCollection(std::string(text));
    Methods fileMethods;
    std::string name = "/fuzz/source.bas";
    scanner.getFileComments(name, fileMethods);
    site::SitePageTexts texts;
    texts.fileName = "source.bas";
    texts.path = "/fuzz/source.bas";
    // The builder is given the file's own Method, so getFileComments has to run before this;
    // GetFunctions then hands it the procedures.
    site::SitePageBuilder builder(texts, fileMethods.Item(1), text.size());
    scanner.GetFunctions(builder);
    const site::SitePage page = builder.Finish();
    return test::HtmlFault(page.html);
}

std::string InDocument(std::string_view open, const std::string& html, std::string_view close) {
    std::string doc = "<html><body>";
    doc += open;
    doc += html;
    doc += close;
    doc += "</body></html>";
    return doc;
}

// The text with every heading made the lowest: containing demotes headings again each time.
std::string HeadingsLevelled(std::string html) {
    // "<h4>" becomes "<h6>", while "<h3>", "<hr>" and a heading with attributes stay. The length
    // never changes, so the search can go on in place.
    for (std::size_t at = html.find("<h"); at != std::string::npos; at = html.find("<h", at + 1)) {
        if (at + 3 < html.size() && html[at + 2] >= '4' && html[at + 2] <= '6' &&
            html[at + 3] == '>') {
            html[at + 2] = '6';
        }
    }
    for (std::size_t at = html.find("</h"); at != std::string::npos;
         at = html.find("</h", at + 1)) {
        if (at + 4 < html.size() && html[at + 3] >= '4' && html[at + 3] <= '6' &&
            html[at + 4] == '>') {
            html[at + 3] = '6';
        }
    }
    return html;
}

}  // namespace

std::string CheckSiteProperties(const std::string& bytes) {
    const std::string text = SiteText(bytes);
    for (const Reading reading : {Reading::kDefault, Reading::kExtended}) {
        if (std::string fault = PageFault(text, reading); !fault.empty()) {
            return std::string(reading == Reading::kDefault ? "default" : "extended") +
                   " page: " + fault;
        }
    }
    const std::string flow = site::ContainedHtml(text);
    if (std::string fault = test::HtmlFault(InDocument("<div>", flow, "</div>")); !fault.empty()) {
        return "contained in a block: " + fault;
    }
    // A parser closes an open p at a block element, so one left in the line shows up as a fault
    // here.
    const std::string line = site::ContainedHtml(text, site::HtmlContext::kPhrasing);
    if (std::string fault = test::HtmlFault(InDocument("<p><code>", line, "</code></p>"));
        !fault.empty()) {
        return "contained in a line: " + fault;
    }
    // If the second pass turns an h4 into an h5, both sides read h6 and compare equal.
    if (HeadingsLevelled(site::ContainedHtml(flow)) != HeadingsLevelled(flow)) {
        return "containing a contained text again changes more than its headings' levels";
    }
    return {};
}

}  // namespace qm::fuzz
