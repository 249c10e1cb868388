#include "report/site/SitePage.h"

#include <string_view>

#include "report/page/IndexLinks.h"
#include "report/site/HtmlText.h"
#include "report/site/SiteAssets.h"

namespace qm::site {

using namespace std::string_view_literals;

namespace {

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

void AppendParameters(std::string& html, const Method& m) {
    if (!m.Parameters()) {
        return;
    }
    bool any = false;
    for (const Parameter& p : *m.Parameters()) {
        if (IsBlank(p.ParameterName()) && IsBlank(p.ParameterDescription())) {
            continue;
        }
        if (!any) {
            html +=
                "<h3>Parameters</h3>\n<table class=\"qm-params\"><thead><tr><th>Parameter"
                "</th><th>Description</th></tr></thead><tbody>\n"sv;
            any = true;
        }
        html += "<tr><td><code>"sv;
        html += p.ParameterName();
        html += "</code></td><td>"sv;
        html += p.ParameterDescription();
        html += "</td></tr>\n"sv;
    }
    if (any) {
        html += "</tbody></table>\n"sv;
    }
}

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
        if (!open_) {
            html_ += "<dl class=\"qm-fields\">\n"sv;
            open_ = true;
        }
        html_ += "<dt>"sv;
        html_ += term;
        html_ += "</dt><dd>"sv;
        html_ += text;
        html_ += "</dd>\n"sv;
    }

  private:
    std::string& html_;
    bool open_ = false;
};

void AppendExample(std::string& html, const Method& m) {
    if (IsBlank(m.Example())) {
        return;
    }
    html += "<h3>Example</h3>\n"sv;
    AppendText(html, "qm-text qm-example", m.Example());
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
    AppendParameters(html, m);
    {
        Fields fields(html);
        fields.Add("Return Value", m.ReturnValue());
        fields.Add("Author", m.Author());
        fields.Add("Version", m.Version());
    }
    AppendExample(html, m);
    html += "</section>\n"sv;
}

void AppendProcedureSection(std::string& html, const SiteProcedure& p, const Method& m,
                            const std::string& declaration, const std::string& id) {
    html += "<section class=\"qm-proc\" id=\""sv;
    html += id;  // made of name bytes, "_", "." and "-" only
    html += "\">\n<h2>"sv;
    AppendEscaped(html, p.name);
    html += "</h2>\n<pre class=\"qm-decl\"><code>"sv;
    AppendEscaped(html, declaration);
    html += "</code></pre>\n"sv;
    AppendText(html, "qm-text", m.Description());
    AppendParameters(html, m);
    {
        Fields fields(html);
        fields.Add("Return Value", m.ReturnValue());
        fields.Add("Since", m.Since());
        fields.Add("Usage", m.Usage());
    }
    AppendExample(html, m);
    html += "</section>\n"sv;
}

}  // namespace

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

SitePage BuildSitePage(const SitePageTexts& texts, const Method& fileMethod,
                       const Methods& procedures) {
    SitePage page;
    std::vector<std::string> declarations;
    std::vector<std::string> ids;
    AnchorIds anchors;
    std::size_t size = 2048 + texts.header.size() + texts.footer.size();
    for (const Method& m : procedures) {
        declarations.push_back(JoinedDeclaration(m.MethodName()));
        SiteProcedure p;
        p.name = ProcedureName(declarations.back());
        ids.push_back(anchors.Next(p.name));
        if (p.name.empty()) {
            p.name = declarations.back();
        }
        p.fragment = RelativeHref(ids.back());
        p.description = PlainText(m.Description(), kSearchTextLimit);
        size += 512 + 2 * declarations.back().size() + m.Description().size() + m.Example().size() +
                m.ReturnValue().size() + m.Since().size() + m.Usage().size();
        page.procedures.push_back(std::move(p));
    }

    std::string& html = page.html;
    html.reserve(size);
    AppendDocumentHead(html, texts.fileName, texts.header);
    html += "<main>\n"sv;
    AppendFileSection(html, texts, fileMethod);
    if (!page.procedures.empty()) {
        html += "<nav class=\"qm-toc\" aria-label=\"Procedures\">\n<h2>Procedures</h2>\n<ul>\n"sv;
        for (const SiteProcedure& p : page.procedures) {
            html += "<li><a href=\"#"sv;
            html += p.fragment;
            html += "\">"sv;
            AppendEscaped(html, p.name);
            html += "</a></li>\n"sv;
        }
        html += "</ul>\n</nav>\n"sv;
    }
    std::size_t i = 0;
    for (const Method& m : procedures) {
        AppendProcedureSection(html, page.procedures[i], m, declarations[i], ids[i]);
        ++i;
    }
    html += "</main>\n"sv;
    AppendDocumentTail(html, texts.footer);
    return page;
}

}  // namespace qm::site
