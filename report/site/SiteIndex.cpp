#include "report/site/SiteIndex.h"

#include <string_view>
#include <utility>

#include "report/site/HtmlText.h"

namespace qm::site {

using namespace std::string_view_literals;

void AppendScriptString(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || c == '<') {
            // "<" too, so that no "</script>" or "<!--" can ever be read in the data.
            out += "\\u00"sv;
            out += kHex[b >> 4];
            out += kHex[b & 0x0f];
        } else if (b == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
                   (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            // The line and paragraph separators, which older engines take as line breaks.
            out += text[i + 2] == '\xA8' ? "\\u2028"sv : "\\u2029"sv;
            i += 2;
        } else {
            out += c;
        }
    }
    out += '"';
}

SiteIndex::SiteIndex(std::string header, std::string footer)
    : header_(std::move(header)), footer_(std::move(footer)) {}

void SiteIndex::Add(const std::string& href, const std::string& path,
                    const std::string& description, const std::vector<SiteProcedure>& procedures) {
    rows_ += "<tr><td><a href=\""sv;
    rows_ += href;  // encoded: nothing in it needs escaping
    rows_ += "\">"sv;
    AppendEscaped(rows_, path);
    rows_ += "</a></td><td>"sv;
    rows_ += description;
    rows_ += "</td><td class=\"qm-count\">"sv;
    rows_ += std::to_string(procedures.size());
    rows_ += "</td></tr>\n"sv;

    data_ += files_++ == 0 ? "\n["sv : ",\n["sv;
    AppendScriptString(data_, href);
    data_ += ',';
    AppendScriptString(data_, path);
    data_ += ',';
    AppendScriptString(data_, PlainText(description, kSearchTextLimit));
    data_ += ",["sv;
    bool first = true;
    for (const SiteProcedure& p : procedures) {
        data_ += first ? "["sv : ",["sv;
        first = false;
        AppendScriptString(data_, p.name);
        data_ += ',';
        AppendScriptString(data_, p.fragment);
        data_ += ',';
        AppendScriptString(data_, p.description);
        data_ += ']';
    }
    data_ += "]]"sv;
}

std::string SiteIndex::Page() const {
    std::string html;
    html.reserve(rows_.size() + header_.size() + footer_.size() + 2048);
    AppendDocumentHead(html, "File List", header_);
    html +=
        "<main>\n<h1>File List</h1>\n"
        "<table class=\"qm-files\"><thead><tr><th>File</th><th>Description</th>"
        "<th class=\"qm-count\">Procedures</th></tr></thead><tbody>\n"sv;
    html += rows_;
    html += "</tbody></table>\n</main>\n"sv;
    AppendDocumentTail(html, footer_);
    return html;
}

std::string SiteIndex::SearchData() const {
    std::string js =
        "// The search data of the site that quillmark-cli project --site wrote.\n"
        "window.quillmarkSearch = [";
    js += data_;
    js += "\n];\n"sv;
    return js;
}

}  // namespace qm::site
