#include "report/site/HtmlText.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/base/Ascii.h"
#include "core/scan/Grammar.h"

namespace qm::site {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

// Whether the tag (the text between "<" and ">") is one of those that end a line of text.
bool BreaksLine(std::string_view tag) {
    static constexpr std::string_view kBreaking[] = {
        "br", "p",     "div", "li", "ul", "ol", "dl", "dt", "dd",  "tr", "td",
        "th", "table", "h1",  "h2", "h3", "h4", "h5", "h6", "pre", "hr", "blockquote"};
    if (!tag.empty() && tag[0] == '/') {
        tag.remove_prefix(1);
    }
    std::size_t end = 0;
    while (end < tag.size() &&
           ((tag[end] >= 'a' && tag[end] <= 'z') || (tag[end] >= 'A' && tag[end] <= 'Z') ||
            (tag[end] >= '0' && tag[end] <= '9'))) {
        ++end;
    }
    const std::string_view name = tag.substr(0, end);
    for (const std::string_view b : kBreaking) {
        if (EqualsIgnoringCase(name, b)) {
            return true;
        }
    }
    return false;
}

std::size_t Utf8Start(std::string_view text, std::size_t at) {
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
    // Pages are mostly text that needs nothing: it goes in runs.
    static constexpr auto kMarkup = [] {
        std::array<bool, 256> t{};
        for (const char c : {'&', '<', '>', '"', '\''}) {
            t[static_cast<unsigned char>(c)] = true;
        }
        // The control characters that a page may not hold (NUL among them).
        for (int b = 0; b < 0x20; ++b) {
            t[static_cast<std::size_t>(b)] = b != '\t' && b != '\n' && b != '\r' && b != '\f';
        }
        t[0x7F] = true;
        t[0xC2] = true;  // the first byte of the C1 controls, U+0080 to U+009F
        return t;
    }();
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!kMarkup[static_cast<unsigned char>(c)]) {
            continue;
        }
        out.append(text, from, i - from);
        from = i + 1;
        if (c == '\xC2') {
            const bool control = i + 1 < text.size() &&
                                 static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                                 static_cast<unsigned char>(text[i + 1]) <= 0x9F;
            if (control) {
                out += "\xEF\xBF\xBD";  // U+FFFD
                ++i;
                from = i + 1;
            } else {
                out += c;
            }
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += "\xEF\xBF\xBD";  // U+FFFD
                break;
        }
    }
    out.append(text, from, std::string_view::npos);
}

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

// Joins the line that starts at `next` (after a continuation mark and its line break) to
// `out`: the blanks on either side go, and one blank stands between the two unless a bracket
// or a comma makes it needless. Returns where the joined line's text starts.
std::size_t JoinContinuation(std::string& out, std::string_view declaration, std::size_t next) {
    while (!out.empty() && IsBlankOrTab(out.back())) {
        out.pop_back();
    }
    while (next < declaration.size() && IsBlankOrTab(declaration[next])) {
        ++next;
    }
    const char first = next < declaration.size() ? declaration[next] : ')';
    if (!out.empty() && out.back() != '(' && first != ')' && first != ',') {
        out += ' ';
    }
    return next;
}

std::string JoinedDeclaration(std::string_view declaration) {
    std::string out;
    AppendJoinedDeclaration(out, declaration);
    return out;
}

void AppendJoinedDeclaration(std::string& out, std::string_view declaration) {
    // Runs of the text go as they are, up to each line break or tab.
    const auto special = [](char c) { return c == '\r' || c == '\n' || c == '\t'; };
    std::size_t i = 0;
    while (i < declaration.size()) {
        const auto at = std::find_if(declaration.begin() + static_cast<std::ptrdiff_t>(i),
                                     declaration.end(), special);
        const auto j = static_cast<std::size_t>(at - declaration.begin());
        out.append(declaration, i, j - i);
        if (j == declaration.size()) {
            return;
        }
        const char c = declaration[j];
        const bool beforeLf = j + 1 < declaration.size() && declaration[j + 1] == '\n';
        if (c == '\r' && beforeLf) {
            out += '\'';
            i = j + 2;
        } else if (c == '\n' && j > 0 && declaration[j - 1] == '_') {
            out.pop_back();  // the continuation mark
            i = JoinContinuation(out, declaration, j + 1);
        } else {
            out += ' ';
            i = j + 1;
        }
    }
}

std::string_view ProcedureName(std::string_view declaration) {
    // The word after the head's words, as far as they go: the name of a head, and for a line
    // the pages take that declares nothing ("Public Subtotal As Long") the word after its scope.
    return BareName(ReadDeclaration(declaration).name);
}

bool IsBlank(std::string_view text) {
    for (const char c : text) {
        if (!IsSpace(c)) {
            return false;
        }
    }
    return true;
}

namespace {

// 1: white space, 2: what may start markup or a reference; anything else is plain text.
constexpr auto kTextKind = [] {
    std::array<unsigned char, 256> t{};
    for (const char c : {' ', '\t', '\r', '\n'}) {
        t[static_cast<unsigned char>(c)] = 1;
    }
    t['<'] = 2;
    t['&'] = 2;
    return t;
}();

unsigned char KindOf(char c) {
    return kTextKind[static_cast<unsigned char>(c)];
}

// The end of the plain text from `i`: a run goes on over single blanks between words, as
// prose has them.
std::size_t PlainRunEnd(std::string_view html, std::size_t i) {
    std::size_t run = i;
    while (run < html.size()) {
        if (KindOf(html[run]) == 0 ||
            (html[run] == ' ' && run > i && run + 1 < html.size() && KindOf(html[run + 1]) == 0)) {
            ++run;
        } else {
            break;
        }
    }
    return run;
}

// What the character at `i` stands for as text, and where the text after it starts: a tag
// that breaks the line (<br>, <p>) is a blank and one inside a line (<b>, <code>) nothing;
// a common reference is its character. A "<" that closes nothing is itself.
std::pair<char, std::size_t> TextAt(std::string_view html, std::size_t i) {
    static constexpr struct {
        std::string_view ref;
        char c;
    } kRefs[] = {{"&amp;", '&'},  {"&lt;", '<'},    {"&gt;", '>'},  {"&quot;", '"'},
                 {"&#39;", '\''}, {"&apos;", '\''}, {"&nbsp;", ' '}};
    const char c = html[i];
    if (c == '<') {
        const std::size_t close = html.find('>', i);
        if (close != std::string_view::npos) {
            const bool breaks = BreaksLine(html.substr(i + 1, close - i - 1));
            return {breaks ? ' ' : '\0', close + 1};
        }
    } else if (c == '&') {
        for (const auto& r : kRefs) {
            if (html.substr(i, r.ref.size()) == r.ref) {
                return {r.c, i + r.ref.size()};
            }
        }
    }
    return {c, i + 1};
}

}  // namespace

std::string PlainText(std::string_view html, std::size_t limit) {
    std::string out;
    PlainTextInto(out, html, limit);
    return out;
}

void PlainTextInto(std::string& out, std::string_view html, std::size_t limit) {
    out.clear();
    bool blank = true;  // drops leading white space and folds runs of it
    std::size_t i = 0;
    while (i < html.size() && out.size() <= limit) {
        const std::size_t run = PlainRunEnd(html, i);
        if (run > i) {
            out.append(html, i, run - i);
            blank = false;
            i = run;
            continue;
        }
        const auto [c, next] = TextAt(html, i);
        i = next;
        if (c == '\0') {
            continue;
        }
        if (KindOf(c) == 1) {
            if (!blank) {
                out += ' ';
            }
            blank = true;
        } else {
            out += c;
            blank = false;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    if (out.size() > limit) {
        out.erase(Utf8Start(out, limit));
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        out += "\xE2\x80\xA6";
    }
}

std::string_view FirstSentence(std::string_view plain) {
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        if ((c == '.' || c == '!' || c == '?') && (i + 1 == plain.size() || plain[i + 1] == ' ')) {
            // An abbreviation or an initial ends no sentence: "e.g.", "i.e.", "J. Smith".
            std::size_t word = i;
            while (word > 0 && plain[word - 1] != ' ') {
                --word;
            }
            const std::string_view before = plain.substr(word, i - word);
            if (c == '.' && i + 1 < plain.size() &&
                (before.size() == 1 || EqualsIgnoringCase(before, "e.g") ||
                 EqualsIgnoringCase(before, "i.e") || EqualsIgnoringCase(before, "etc") ||
                 EqualsIgnoringCase(before, "vs"))) {
                continue;
            }
            return plain.substr(0, i + 1);
        }
        // U+3002, the ideographic full stop.
        if (c == '\xE3' && plain.substr(i, 3) == "\xE3\x80\x82") {
            return plain.substr(0, i + 3);
        }
    }
    return plain;
}

std::string AnchorIds::Next(std::string_view name) {
    std::string id;
    id.reserve(name.size());
    for (const char c : name) {
        id += IsNameByte(c) || c == '.' ? c : '_';
    }
    // A C1 control (of a Windows-1252 byte that has no character) may not stand in a page.
    for (std::size_t at = id.find('\xC2'); at != std::string::npos; at = id.find('\xC2', at + 1)) {
        if (at + 1 < id.size() && static_cast<unsigned char>(id[at + 1]) <= 0x9F) {
            id.replace(at, 2, "_");
        }
    }
    if (id.empty()) {
        id = "procedure";
    }
    // No id made of a name holds "-": the n-th id of a name, "NAME-n", is always free, and is
    // found by counting, however many procedures share the name.
    const std::size_t n = ++seen_[ToLowerAscii(id)];
    if (n > 1) {
        id += '-';
        id += std::to_string(n);
    }
    return id;
}

}  // namespace qm::site
