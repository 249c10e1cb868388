#include "report/site/SitePage.h"

#include <algorithm>
#include <string_view>

#include "report/page/IndexLinks.h"
#include "report/site/SiteAssets.h"
#include "report/site/SiteIndex.h"

namespace qm::site {

using namespace std::string_view_literals;

namespace {

// Whether a tag text as the walk hands it over shows nothing: its apostrophes become line
// breaks on the page.
bool IsBlankTagText(std::string_view raw) {
    return std::all_of(raw.begin(), raw.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\'';
    });
}

// A tag text, as its Method would keep it, in an element of the class, when it shows anything.
void AppendTagText(std::string& html, std::string_view className, std::string_view raw) {
    if (IsBlankTagText(raw)) {
        return;
    }
    html += "<div class=\""sv;
    html += className;
    html += "\">"sv;
    AppendWithLineBreaks(html, raw);
    html += "</div>\n"sv;
}

// A comment text in an element of the class, when it shows anything.
void AppendText(std::string& html, std::string_view className, const std::string& text) {
    if (IsBlank(text)) {
        return;
    }
    html += "<div class=\""sv;
    html += className;
    html += "\">"sv;
    html += text;
    html += "</div>\n"sv;
}

// The parameter table, its head written with the first row that shows anything.
class ParameterTable {
  public:
    explicit ParameterTable(std::string& html) : html_(html) {}
    ~ParameterTable() {
        if (open_) {
            html_ += "</tbody></table>\n"sv;
        }
    }
    ParameterTable(const ParameterTable&) = delete;
    ParameterTable& operator=(const ParameterTable&) = delete;

    void Add(const std::string& name, const std::string& description) {
        if (IsBlank(name) && IsBlank(description)) {
            return;
        }
        Open();
        html_ += name;
        html_ += "</code></td><td>"sv;
        html_ += description;
        html_ += "</td></tr>\n"sv;
    }
    // A @param text as the walk hands it over.
    void AddTagText(std::string_view raw) {
        const auto [name, description] = SplitParameter(raw);
        if (IsBlankTagText(name) && IsBlankTagText(description)) {
            return;
        }
        Open();
        AppendParameterText(html_, name);
        html_ += "</code></td><td>"sv;
        AppendParameterText(html_, description);
        html_ += "</td></tr>\n"sv;
    }

  private:
    void Open() {
        if (!open_) {
            html_ +=
                "<h3>Parameters</h3>\n<table class=\"qm-params\"><thead><tr><th>Parameter"
                "</th><th>Description</th></tr></thead><tbody>\n"sv;
            open_ = true;
        }
        html_ += "<tr><td><code>"sv;
    }

    std::string& html_;
    bool open_ = false;
};

// The short fields of a section as one list of terms, those with text only.
class Fields {
  public:
    explicit Fields(std::string& html) : html_(html) {}
    ~Fields() {
        if (open_) {
            html_ += "</dl>\n"sv;
        }
    }
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    void Add(std::string_view term, const std::string& text) {
        if (IsBlank(text)) {
            return;
        }
        Open(term);
        html_ += text;
        html_ += "</dd>\n"sv;
    }
    // A tag text as the walk hands it over.
    void AddTagText(std::string_view term, std::string_view raw) {
        if (IsBlankTagText(raw)) {
            return;
        }
        Open(term);
        AppendWithLineBreaks(html_, raw);
        html_ += "</dd>\n"sv;
    }

  private:
    void Open(std::string_view term) {
        if (!open_) {
            html_ += "<dl class=\"qm-fields\">\n"sv;
            open_ = true;
        }
        html_ += "<dt>"sv;
        html_ += term;
        html_ += "</dt><dd>"sv;
    }

    std::string& html_;
    bool open_ = false;
};

void AppendExample(std::string& html, const std::string& example) {
    if (IsBlank(example)) {
        return;
    }
    html += "<h3>Example</h3>\n"sv;
    AppendText(html, "qm-text qm-example", example);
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
    AppendText(html, "qm-text", m.Description());
    if (m.Parameters()) {
        ParameterTable table(html);
        for (const Parameter& p : *m.Parameters()) {
            table.Add(p.ParameterName(), p.ParameterDescription());
        }
    }
    {
        Fields fields(html);
        fields.Add("Return Value", m.ReturnValue());
        fields.Add("Author", m.Author());
        fields.Add("Version", m.Version());
        fields.Add("See Also", m.SeeAlso());
    }
    AppendExample(html, m.Example());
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
    // The extended reading makes a description from more than the @desc entry.
    t.description.clear();
    if (values.Made()) {
        t.description = values.MadeDescription();
    } else {
        AppendWithLineBreaks(t.description, values.Field(kDescTag));
    }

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
    AppendText(html, "qm-text", t.description);
    {
        ParameterTable table(html);
        for (const std::string_view text : values.ParameterTexts()) {
            table.AddTagText(text);
        }
    }
    {
        Fields fields(html);
        fields.AddTagText("Return Value", values.Field(kReturnTag));
        fields.AddTagText("Since", values.Field(kSinceTag));
        fields.AddTagText("Usage", values.Field(kUsageTag));
        // Only the extended reading has a See Also text.
        fields.Add("See Also", values.SeeAlso());
    }
    if (!IsBlankTagText(values.Field(kExampleTag))) {
        html += "<h3>Example</h3>\n"sv;
        AppendTagText(html, "qm-text qm-example", values.Field(kExampleTag));
    }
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
