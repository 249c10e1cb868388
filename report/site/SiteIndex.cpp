/*
 * Builds the list page of a site and its JavaScript search data from one entry per source file.
 * IndexEntry prepares the text without touching the index's state; Add then supplies the page's
 * URL, which completes the table row and the search record that the entry left open at the front.
 * Rows stay until Page wraps them in a document, while search records are drained by TakeFullPart
 * and at last by TakeSearchData. Output follows the order of the Add calls, and TakeSearchData
 * comes last because it writes the final part count.
 */
#include "report/site/SiteIndex.h"

#include <array>
#include <string_view>
#include <utility>

#include "report/site/CommentHtml.h"
#include "report/site/HtmlText.h"
#include "report/site/SitePage.h"

namespace qm::site {

using namespace std::string_view_literals;

namespace {

// The bytes written otherwise in a string literal: the quote, the backslash, the control
// characters, "<" (so that no "</script>" or "<!--" can be read in the data), and the first
// byte of the line and paragraph separators.
constexpr auto kEscaped = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 0x20; ++b) {
        t[static_cast<std::size_t>(b)] = true;
    }
    t['"'] = t['\\'] = t['<'] = t[0xE2] = true;
    return t;
}();

}  // namespace

void AppendScriptString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (!kEscaped[b]) {
            continue;
        }
        out.append(text, from, i - from);
        from = i + 1;
        if (b == 0xE2) {
            // The line and paragraph separators, which older engines take as line breaks.
            if (i + 2 < text.size() && text[i + 1] == '\x80' &&
                (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
                out += text[i + 2] == '\xA8' ? "\\u2028"sv : "\\u2029"sv;
                i += 2;
                from = i + 1;
            } else {
                // Other characters share this lead byte, such as the em dash (E2 80 94). The byte
                // goes out unchanged and the next run carries the rest, so the UTF-8 stays whole.
                out += text[i];
            }
        } else if (b == '"' || b == '\\') {
            out += '\\';
            out += text[i];
        } else {
            out += "\\u00"sv;
            out += kHex[b >> 4];
            out += kHex[b & 0x0f];
        }
    }
    out.append(text, from, std::string_view::npos);
    out += '"';
}

SiteIndexEntry IndexEntry(const std::string& path, const std::string& description,
                          const SitePage& page) {
    SiteIndexEntry e;
    // A path without the root's "/": the folder above the rows, the name in the row.
    std::string_view shown = path;
    while (!shown.empty() && shown.front() == '/') {
        shown.remove_prefix(1);
    }
    // For "/src/ui/Main.bas" the folder becomes "src/ui/" and the row shows "Main.bas"; without a
    // slash the folder stays empty.
    const std::size_t slash = shown.rfind('/');
    if (slash != std::string_view::npos) {
        e.folder = shown.substr(0, slash + 1);
        shown.remove_prefix(slash + 1);
    }
    const std::string contained = ContainedHtml(description);
    const std::string plain = PlainText(contained, kSentenceLimit);
    const std::string_view sentence = FirstSentence(plain);
    e.described = !sentence.empty();
    e.row.reserve(64 + path.size() + sentence.size());
    // Closes the href attribute that Add opens, so the row is valid only behind Add's opening text
    // and the URL.
    e.row += "\">"sv;
    AppendEscaped(e.row, shown);
    e.row += "</a></td><td class=\"qm-desc\">"sv;
    AppendEscaped(e.row, sentence);
    e.row += "</td><td class=\"qm-count\">"sv;
    e.row += std::to_string(page.procedures);
    e.row += "</td></tr>\n"sv;

    // [href, path, description, [procedure, ...]], each procedure as SitePage has it.
    std::string& d = e.data;
    d.reserve(16 + path.size() + kSearchTextLimit + page.search.size());
    d += ',';
    AppendScriptString(d, path);
    d += ',';
    AppendScriptString(d, PlainText(contained, kSearchTextLimit));
    d += ",["sv;
    d += page.search;
    d += "]]"sv;
    return e;
}

SiteIndex::SiteIndex(std::string header, std::string footer, std::size_t partBytes,
                     SiteLabels labels)
    : header_(std::move(header)),
      footer_(std::move(footer)),
      labels_(std::move(labels)),
      partBytes_(partBytes) {}

void SiteIndex::Add(const std::string& url, const SiteIndexEntry& entry) {
    if (entry.folder != folder_) {
        folder_ = entry.folder;
        // A path breaks after a "/" only, where it is read best.
        // The files beside the index after those of a folder come under "/".
        const std::string_view shown = folder_.empty() ? "/"sv : std::string_view(folder_);
        rows_ += "<tr class=\"qm-folder\"><th colspan=\"3\">"sv;
        std::size_t from = 0;
        // Relies on the text ending in "/": the last slash stops the loop, whereas a failed find
        // would give npos, which wraps to 0 when 1 is added and passes the test. "src/ui/" gives
        // "src/", a break, then "ui/" after the loop.
        for (std::size_t at = shown.find('/'); at + 1 < shown.size(); at = shown.find('/', from)) {
            AppendEscaped(rows_, shown.substr(from, at + 1 - from));
            rows_ += "<wbr>"sv;
            from = at + 1;
        }
        AppendEscaped(rows_, shown.substr(from));
        rows_ += "</th></tr>\n"sv;
    }
    described_ = described_ || entry.described;
    rows_ += "<tr><td class=\"qm-name\"><a href=\""sv;
    AppendEscaped(rows_, url);  // encoded: only an "&" is left to escape
    rows_ += entry.row;
    // An empty buffer means the first record of a part, which takes no comma.
    data_ += data_.empty() ? "\n["sv : ",\n["sv;
    AppendScriptString(data_, url);
    data_ += entry.data;
}

// The size is tested between records, so a record is never split and a part can exceed the limit
// by part of its last one. Numbers start at 1, and each part creates the shared array if needed,
// so the parts can load in any order.
std::optional<std::pair<std::string, std::string>> SiteIndex::TakeFullPart() {
    if (data_.size() < partBytes_) {
        return std::nullopt;
    }
    const std::string number = std::to_string(++parts_);
    std::string text = "// Part " + number +
                       " of the search data; search.js says how many there are.\n"
                       "(window.quillmarkSearchPart = window.quillmarkSearchPart || [])[" +
                       number + "] = [";
    text += data_;
    text += "\n];\n"sv;
    data_.clear();
    return std::make_pair("search-" + number + ".js", std::move(text));
}

std::string SiteIndex::Page(std::string_view after) const {
    std::string html;
    html.reserve(rows_.size() + header_.size() + footer_.size() + 2048);
    AppendDocumentHead(html, "File List", header_, labels_);
    html += "<main>\n<h1>"sv;
    AppendEscaped(html, labels_.title.empty() ? std::string_view("File List") : labels_.title);
    // Known only once the files are added, so the class is chosen here and not in the rows.
    html += described_ ? "</h1>\n<table class=\"qm-files\">"sv
                       : "</h1>\n<table class=\"qm-files qm-undescribed\">"sv;
    html +=
        "<thead><tr><th>File</th><th class=\"qm-desc\">Description</th>"
        "<th class=\"qm-count\">Procedures</th></tr></thead><tbody>\n"sv;
    html += rows_;
    html += "</tbody></table>\n"sv;
    html += after;
    html += "</main>\n"sv;
    AppendDocumentTail(html, footer_);
    return html;
}

std::string SiteIndex::TakeSearchData() {
    std::string js =
        "// The search data of the site that quillmark-cli project --site wrote: the files\n"
        "// after those of the parts search-1.js to search-N.js, N being quillmarkSearchParts.\n"
        "window.quillmarkSearchParts = " +
        std::to_string(parts_) + ";\nwindow.quillmarkSearch = [";
    js += data_;
    js += "\n];\n"sv;
    // A second call would give an empty list with the same part count.
    data_.clear();
    return js;
}

}  // namespace qm::site
