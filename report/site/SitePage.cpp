#include "report/site/SitePage.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "core/scan/FieldView.h"
#include "report/page/IndexLinks.h"
#include "report/site/CommentHtml.h"
#include "report/site/SiteAssets.h"
#include "report/site/SiteIndex.h"

namespace qm::site {

using namespace std::string_view_literals;

namespace {

// A comment text, contained: the author's HTML reaches no further than its field.
void AppendComment(std::string& html, const FieldText& text,
                   HtmlContext context = HtmlContext::kFlow) {
    // Room used again: pages are built on several threads, each with its own.
    thread_local std::string scratch;
    scratch.clear();
    text.AppendTo(scratch);
    AppendContainedHtml(html, scratch, context);
}

// A comment text in an element of the class, when it shows anything.
void AppendText(std::string& html, std::string_view className, const FieldText& text) {
    if (text.ShowsNothing()) {
        return;
    }
    html += "<div class=\""sv;
    html += className;
    html += "\">"sv;
    AppendComment(html, text);
    html += "</div>\n"sv;
}

// The parameter table, its head written with the first row that shows anything.
class ParameterTable {
  public:
    ParameterTable(std::string& html, std::string_view caption) : html_(html), caption_(caption) {}
    ~ParameterTable() {
        if (open_) {
            html_ += "</tbody></table>\n"sv;
        }
    }
    ParameterTable(const ParameterTable&) = delete;
    ParameterTable& operator=(const ParameterTable&) = delete;

    void Add(const ParameterRow& row) {
        if (row.name.ShowsNothing() && row.description.ShowsNothing()) {
            return;
        }
        if (!open_) {
            html_ += "<h3>"sv;
            html_ += caption_;
            html_ +=
                "</h3>\n<table class=\"qm-params\"><thead><tr><th>Parameter"
                "</th><th>Description</th></tr></thead><tbody>\n"sv;
            open_ = true;
        }
        html_ += "<tr><td><code>"sv;
        AppendComment(html_, row.name, HtmlContext::kPhrasing);
        html_ += "</code></td><td>"sv;
        AppendComment(html_, row.description);
        html_ += "</td></tr>\n"sv;
    }

  private:
    std::string& html_;
    const std::string_view caption_;
    bool open_ = false;
};

// The short fields of a section as one list of terms, those with text only.
class TermList {
  public:
    explicit TermList(std::string& html) : html_(html) {}
    ~TermList() { Close(); }
    TermList(const TermList&) = delete;
    TermList& operator=(const TermList&) = delete;

    void Add(std::string_view term, const FieldText& text) {
        if (text.ShowsNothing()) {
            return;
        }
        if (!open_) {
            html_ += "<dl class=\"qm-fields\">\n"sv;
            open_ = true;
        }
        html_ += "<dt>"sv;
        html_ += term;
        html_ += "</dt><dd>"sv;
        AppendComment(html_, text);
        html_ += "</dd>\n"sv;
    }
    void Close() {
        if (open_) {
            html_ += "</dl>\n"sv;
            open_ = false;
        }
    }

  private:
    std::string& html_;
    bool open_ = false;
};

// A section's fields that show anything: the description (given, as the search also takes
// it), the parameter table, the short fields as one list, and the example.
void AppendFields(std::string& html, const FieldView& texts, std::span<const Field> fields,
                  const FieldText& description) {
    TermList terms(html);
    for (const Field& field : fields) {
        switch (field.tag) {
            case kDescTag:
                AppendText(html, "qm-text", description);
                break;
            case kParamTag: {
                ParameterTable table(html, field.caption);
                for (std::size_t i = 0, count = texts.ParameterCount(); i < count; ++i) {
                    table.Add(texts.Parameter(i));
                }
                break;
            }
            case kExampleTag: {
                terms.Close();
                const FieldText example = texts.Text(field.tag);
                if (!example.ShowsNothing()) {
                    html += "<h3>"sv;
                    html += field.caption;
                    html += "</h3>\n"sv;
                    AppendText(html, "qm-text qm-example", example);
                }
                break;
            }
            default:
                terms.Add(field.caption, texts.Text(field.tag));
                break;
        }
    }
}

void AppendFileSection(std::string& html, const SitePageTexts& texts, const Method& m) {
    html += "<section class=\"qm-file\" id=\"qm-file\">\n<h1>"sv;
    AppendEscaped(html, texts.fileName);
    html += "</h1>\n"sv;
    if (!texts.path.empty() && texts.path != texts.fileName) {
        html += "<p class=\"qm-path\">"sv;
        AppendEscaped(html, texts.path);
        html += "</p>\n"sv;
    }
    const FieldView fields(m);
    AppendFields(html, fields, kFileFields, fields.Text(kDescTag));
    html += "</section>\n"sv;
}
}  // namespace

SitePageBuilder::SitePageBuilder(const SitePageTexts& texts, const Method& fileMethod,
                                 std::size_t sourceSize)
    : texts_(texts), fileMethod_(fileMethod) {
    // The page is written in one room, as large as the source (most pages are not larger):
    // the head and the file's section, then the procedures' sections as they come; the list
    // of the procedures goes between the two at the end.
    std::string& html = page_.html;
    html.reserve(sourceSize + texts.header.size() + texts.footer.size() + 4096);
    AppendDocumentHead(html, texts_.fileName, texts_.header);
    html += "<main>\n"sv;
    AppendFileSection(html, texts_, fileMethod_);
    tocAt_ = html.size();
}

void SitePageBuilder::Procedure(std::string& declaration, TagValues& values) {
    Texts& t = scratch_;
    t.declaration.clear();
    AppendJoinedDeclaration(t.declaration, declaration);
    const FieldView fields(values);
    t.description.clear();
    fields.Text(kDescTag).AppendTo(t.description);

    std::string_view name = ProcedureName(t.declaration);
    const std::string id = anchors_.Next(name);
    if (name.empty()) {
        name = t.declaration;
    }
    // An id holds name bytes, "_", "." and "-" only: nothing but the bytes beyond ASCII needs
    // encoding in its href.
    const bool ascii = std::all_of(id.begin(), id.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string encoded = ascii ? std::string() : RelativeHref(id);
    const std::string_view fragment = ascii ? std::string_view(id) : std::string_view(encoded);

    toc_ += "<li><a href=\"#"sv;
    toc_ += fragment;
    toc_ += "\">"sv;
    AppendEscaped(toc_, name);
    toc_ += "</a></li>\n"sv;

    std::string& search = page_.search;
    search += page_.procedures++ == 0 ? "["sv : ",["sv;
    AppendScriptString(search, name);
    search += ',';
    PlainTextInto(t.plain, t.description, kSearchTextLimit);
    AppendScriptString(search, t.plain);
    if (fragment != name) {
        search += ',';
        AppendScriptString(search, fragment);
    }
    search += ']';

    std::string& html = page_.html;
    html += "<section class=\"qm-proc\" id=\""sv;
    html += id;  // made of name bytes, "_", "." and "-" only
    html += "\">\n<h2>"sv;
    AppendEscaped(html, name);
    html += "</h2>\n<pre class=\"qm-decl\"><code>"sv;
    AppendEscaped(html, t.declaration);
    html += "</code></pre>\n"sv;
    AppendFields(html, fields, kProcedureFields, FieldText(t.description, FieldText::Form::kKept));
    html += "</section>\n"sv;
}

SitePage SitePageBuilder::Finish() {
    std::string& html = page_.html;
    if (page_.procedures > 0) {
        toc_.insert(
            0, "<nav class=\"qm-toc\" aria-label=\"Procedures\">\n<h2>Procedures</h2>\n<ul>\n"sv);
        toc_ += "</ul>\n</nav>\n"sv;
        html.insert(tocAt_, toc_);
    }
    html += "</main>\n"sv;
    AppendDocumentTail(html, texts_.footer);
    return std::move(page_);
}

void AppendDocumentHead(std::string& html, const std::string& title, const std::string& header) {
    html +=
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"sv;
    AppendEscaped(html, title);
    html += "</title>\n<link rel=\"stylesheet\" href=\""sv;
    html += kStylesheetName;
    html += "\">\n<script src=\""sv;
    html += kScriptName;
    html +=
        "\" defer></script>\n</head>\n<body>\n"
        "<header class=\"qm-bar\"><a class=\"qm-home\" href=\"index.htm\">File List</a>"
        "<form class=\"qm-search\" role=\"search\" action=\"index.htm\">"
        "<input type=\"search\" name=\"q\" placeholder=\"Search procedures and files\" "
        "aria-label=\"Search procedures and files\" autocomplete=\"off\"></form></header>\n"sv;
    if (!IsBlank(header)) {
        html += "<div class=\"qm-header\">"sv;
        html += header;
        html += "</div>\n"sv;
    }
}

void AppendDocumentTail(std::string& html, const std::string& footer) {
    if (!IsBlank(footer)) {
        html += "<footer class=\"qm-footer\">"sv;
        html += footer;
        html += "</footer>\n"sv;
    }
    html += "</body>\n</html>\n"sv;
}

}  // namespace qm::site
