#include "report/site/SitePage.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/Ascii.h"
#include "core/scan/FieldView.h"
#include "core/scan/Grammar.h"
#include "report/page/IndexLinks.h"
#include "report/site/CommentHtml.h"
#include "report/site/CrossLinks.h"
#include "report/site/SiteAssets.h"
#include "report/site/SiteIndex.h"

namespace qm::site {

using namespace std::string_view_literals;
using namespace std::string_literals;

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
        OpenTerm(term);
        AppendComment(html_, text);
        html_ += "</dd>\n"sv;
    }
    // A term whose text is made already.
    void AddMade(std::string_view term, std::string_view made) {
        OpenTerm(term);
        html_ += made;
        html_ += "</dd>\n"sv;
    }
    void Close() {
        if (open_) {
            html_ += "</dl>\n"sv;
            open_ = false;
        }
    }

  private:
    // The list, opened with the first term, and the term, up to its text.
    void OpenTerm(std::string_view term) {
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

// A section's fields that show anything: the description (given, as the search also takes
// it), the parameter table, the short fields as one list, and the example.
void AppendFields(std::string& html, const FieldView& texts, std::span<const Field> fields,
                  const FieldText& description, const PageLinks* links = nullptr) {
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
            case kSeeTag:
                if (links != nullptr && !texts.Text(field.tag).ShowsNothing()) {
                    std::string see;
                    texts.Text(field.tag).AppendTo(see);
                    std::string made;
                    links->AppendSeeAlso(made, see, ContainedHtml(see));
                    terms.AddMade(field.caption, made);
                    break;
                }
                terms.Add(field.caption, texts.Text(field.tag));
                break;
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
    AppendFields(html, fields, kFileFields, fields.Text(kDescTag), texts.links);
    html += "</section>\n"sv;
}
// The groups of a page's summary, in the order it lists them.
enum MemberKind : int { kEvents, kProperties, kRoutines, kApi, kKinds };
constexpr std::string_view kKindTitles[kKinds] = {"Events", "Properties", "Functions and Subs",
                                                  "API declarations"};

// What a declaration declares, and its scope and the accessor of a property, as written.
struct MemberForm {
    int kind = kRoutines;
    std::string_view scope;
    std::string_view accessor;
};

MemberForm FormOf(std::string_view declaration) {
    const DeclarationForm form = ReadDeclaration(declaration);
    MemberForm m;
    for (std::size_t k = 0; k < form.count; ++k) {
        const std::string_view w = form.words[k];
        if (EqualsIgnoringCase(w, "Public") || EqualsIgnoringCase(w, "Private") ||
            EqualsIgnoringCase(w, "Friend")) {
            m.scope = w;
        } else if (EqualsIgnoringCase(w, "Event")) {
            m.kind = kEvents;
        } else if (EqualsIgnoringCase(w, "Declare")) {
            m.kind = kApi;
        } else if (EqualsIgnoringCase(w, "Property")) {
            m.kind = kProperties;
        } else if (m.kind == kProperties &&
                   (EqualsIgnoringCase(w, "Get") || EqualsIgnoringCase(w, "Let") ||
                    EqualsIgnoringCase(w, "Set"))) {
            m.accessor = w;
        }
    }
    return m;
}

// The link of a source line: the template with {path} and {line} filled in, the path
// percent-encoded as a URL's path is.
std::string SourceLink(std::string_view templ, std::string_view path, long line) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encodedPath;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || c == '"' || c == '#' || c == '%' || c == '?' || c == '<' ||
            c == '>' || c == '\\') {
            encodedPath += '%';
            encodedPath += kHex[b >> 4];
            encodedPath += kHex[b & 0x0F];
        } else {
            encodedPath += c;
        }
    }
    std::string url;
    for (std::size_t i = 0; i < templ.size();) {
        if (templ.substr(i, 6) == "{path}"sv) {
            url += encodedPath;
            i += 6;
        } else if (templ.substr(i, 6) == "{line}"sv) {
            url += std::to_string(line);
            i += 6;
        } else {
            url += templ[i++];
        }
    }
    return url;
}

// A declaration, escaped, its types linked when the page has cross-references.
void AppendDeclarationCode(std::string& html, std::string_view declaration,
                           const PageLinks* links) {
    if (links != nullptr) {
        links->AppendDeclaration(html, declaration);
    } else {
        AppendEscaped(html, declaration);
    }
}

// The end of a procedure's section: its calls and callers, and the authors' old links mapped
// in all that came since `mapped` (moved on), when the page has cross-references.
void EndProcedureSection(std::string& html, std::string_view fragment, const PageLinks* links,
                         std::size_t& mapped) {
    if (links != nullptr) {
        links->AppendCalls(html, fragment);
        links->MapOldLinks(html, mapped);
        mapped = html.size();
    }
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
    AppendDocumentHead(html, texts_.fileName, texts_.header, texts_.labels, texts_.top);
    html += "<main>\n"sv;
    const std::size_t fileAt = html.size();
    AppendFileSection(html, texts_, fileMethod_);
    if (texts_.links != nullptr) {
        texts_.links->MapOldLinks(html, fileAt);
        texts_.links->AppendNeighbours(html);
    }
    tocAt_ = mapped_ = html.size();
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

    const MemberForm form = FormOf(t.declaration);
    // The description once contained: the search and the summary read it as it shows.
    t.contained.clear();
    AppendContainedHtml(t.contained, t.description);
    PlainTextInto(t.plain, t.contained, kSentenceLimit);
    Member& member = members_.emplace_back();
    member.kind = form.kind;
    member.scope = form.scope;
    member.name = name;
    member.key = ToLowerAscii(name);
    member.accessor = form.accessor;
    member.fragment = fragment;
    member.sentence = FirstSentence(t.plain);

    std::string& search = page_.search;
    search += page_.procedures++ == 0 ? "["sv : ",["sv;
    AppendScriptString(search, name);
    search += ',';
    PlainTextInto(t.plain, t.contained, kSearchTextLimit);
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
    AppendDeclarationCode(html, t.declaration, texts_.links);
    html += "</code></pre>\n"sv;
    if (line_ > 0) {
        html += "<p class=\"qm-source\">"sv;
        const std::string_view shownPath = texts_.path.empty() ? texts_.fileName : texts_.path;
        if (!texts_.labels.sourceUrl.empty()) {
            std::string_view repoPath = shownPath;
            while (!repoPath.empty() && repoPath.front() == '/') {
                repoPath.remove_prefix(1);
            }
            html += "<a href=\""sv;
            AppendEscaped(html, SourceLink(texts_.labels.sourceUrl, repoPath, line_));
            html += "\">"sv;
        }
        html += "line "sv;
        html += std::to_string(line_);
        html += " of "sv;
        AppendEscaped(html, shownPath);
        if (!texts_.labels.sourceUrl.empty()) {
            html += "</a>"sv;
        }
        html += "</p>\n"sv;
        line_ = 0;
    }
    AppendFields(html, fields, kProcedureFields, FieldText(t.description, FieldText::Form::kKept),
                 texts_.links);
    EndProcedureSection(html, fragment, texts_.links, mapped_);
}

void SitePageBuilder::Found(const CommentWalker::Site& site) {
    line_ = site.declaration.line;
}

SitePage SitePageBuilder::Finish() {
    std::string& html = page_.html;
    const PageLinks* links = texts_.links;
    if (!members_.empty() || (links != nullptr && links->HasDeclarations())) {
        std::string toc = Summary();
        if (links != nullptr) {
            std::string rows;
            links->AppendDeclarationRows(rows);
            toc.insert(toc.size() - "</nav>\n"sv.size(), rows);
        }
        html.insert(tocAt_, toc);
    }
    if (texts_.links != nullptr) {
        texts_.links->AppendSearch(page_.search);
    }
    html += "</main>\n"sv;
    AppendDocumentTail(html, texts_.footer);
    return std::move(page_);
}

// One row of the summary: the member's scope, its name and, for a property, the links to its
// parts, then the first sentence of its description (of its first part that has one).
void SitePageBuilder::AppendMemberRow(std::string& toc, const Member& m,
                                      const std::vector<const Member*>* parts) {
    toc += "<tr><td class=\"qm-scope\">"sv;
    AppendEscaped(toc, m.scope);
    toc += "</td><td class=\"qm-member\"><a href=\"#"sv;
    toc += m.fragment;
    toc += "\">"sv;
    AppendEscaped(toc, m.name);
    toc += "</a>"sv;
    std::string_view sentence = m.sentence;
    if (parts != nullptr) {
        toc += " <span class=\"qm-accessors\">"sv;
        bool first = true;
        for (const Member* part : *parts) {
            if (part->accessor.empty()) {
                continue;
            }
            toc += first ? ""sv : " "sv;
            first = false;
            toc += "<a href=\"#"sv;
            toc += part->fragment;
            toc += "\">"sv;
            AppendEscaped(toc, part->accessor);
            toc += "</a>"sv;
            if (sentence.empty()) {
                sentence = part->sentence;
            }
        }
        toc += "</span>"sv;
    }
    toc += "</td><td class=\"qm-summary\">"sv;
    AppendEscaped(toc, sentence);
    toc += "</td></tr>\n"sv;
}

std::string SitePageBuilder::Summary() const {
    // The parts of one property (Get, Let, Set) are one row, where its first part stands.
    std::unordered_map<std::string_view, std::vector<const Member*>> parts;
    for (const Member& m : members_) {
        if (m.kind == kProperties) {
            parts[m.key].push_back(&m);
        }
    }
    std::string toc = "<nav class=\"qm-toc\" aria-label=\"Members\">\n<h2>Members</h2>\n"s;
    for (int kind = 0; kind < kKinds; ++kind) {
        bool open = false;
        for (const Member& m : members_) {
            if (m.kind != kind) {
                continue;
            }
            const std::vector<const Member*>* joined = nullptr;
            if (kind == kProperties) {
                joined = &parts[m.key];
                if (joined->front() != &m) {
                    continue;  // listed with the first part
                }
            }
            if (!open) {
                toc += "<h3>"sv;
                toc += kKindTitles[kind];
                toc += "</h3>\n<table class=\"qm-members\"><tbody>\n"sv;
                open = true;
            }
            AppendMemberRow(toc, m, joined);
        }
        if (open) {
            toc += "</tbody></table>\n"sv;
        }
    }
    toc += "</nav>\n"sv;
    return toc;
}

void AppendDocumentHead(std::string& html, const std::string& title, const std::string& header,
                        const SiteLabels& labels, std::string_view top) {
    html += "<!DOCTYPE html>\n<html lang=\""sv;
    AppendEscaped(html, labels.lang);
    html +=
        "\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"sv;
    AppendEscaped(html, title);
    if (!labels.title.empty()) {
        html += " \xE2\x80\x94 "sv;  // an em dash
        AppendEscaped(html, labels.title);
    }
    // `top` is "../" steps only: nothing in it needs escaping.
    html += "</title>\n<link rel=\"stylesheet\" href=\""sv;
    html += top;
    html += kStylesheetName;
    html += "\">\n<script src=\""sv;
    html += top;
    html += kScriptName;
    html +=
        "\" defer></script>\n</head>\n<body>\n<header class=\"qm-bar\"><a class=\"qm-home\" href=\""sv;
    html += top;
    html += "index.htm\">File List</a><form class=\"qm-search\" role=\"search\" action=\""sv;
    html += top;
    html +=
        "index.htm\">"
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
