#include "report/site/CommentHtml.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/Ascii.h"
#include "report/site/HtmlText.h"

namespace qm::site {

using namespace std::string_view_literals;

namespace {

// How an element takes part in the nesting that the page's HTML allows.
enum class Kind : unsigned char {
    kPhrase,     // text-level: b, code, a, ...
    kBreak,      // br
    kRule,       // hr
    kTextBlock,  // a block that holds text only: p, h1-h6, pre, dt
    kFlowBlock,  // a block that holds blocks: div, blockquote, li, dd, td, th
    kList,       // ul, ol: li only
    kItem,       // li
    kTerms,      // dl: dt and dd only
    kTerm,       // dt, dd
    kTable,
    kRowGroup,  // thead, tbody, tfoot
    kRow,       // tr
    kCell,      // td, th
    kDropped,   // the tag goes, its text stays
    kHidden,    // the element goes with everything in it
};

struct Element {
    std::string_view name;  // in lower case, as the source may write it in any case
    Kind kind;
    std::string_view shown;  // the name written, when it is not the name itself
};

constexpr Element kElements[] = {
    {"a", Kind::kPhrase, {}},
    {"b", Kind::kPhrase, {}},
    {"blockquote", Kind::kFlowBlock, {}},
    {"br", Kind::kBreak, {}},
    {"code", Kind::kPhrase, {}},
    {"dd", Kind::kTerm, {}},
    {"del", Kind::kPhrase, {}},
    {"div", Kind::kFlowBlock, {}},
    {"dl", Kind::kTerms, {}},
    {"dt", Kind::kTerm, {}},
    {"em", Kind::kPhrase, {}},
    {"h1", Kind::kTextBlock, "h4"},
    {"h2", Kind::kTextBlock, "h5"},
    {"h3", Kind::kTextBlock, "h6"},
    {"h4", Kind::kTextBlock, "h6"},
    {"h5", Kind::kTextBlock, "h6"},
    {"h6", Kind::kTextBlock, "h6"},
    {"hr", Kind::kRule, {}},
    {"i", Kind::kPhrase, {}},
    {"ins", Kind::kPhrase, {}},
    {"kbd", Kind::kPhrase, {}},
    {"li", Kind::kItem, {}},
    {"ol", Kind::kList, {}},
    {"p", Kind::kTextBlock, {}},
    {"pre", Kind::kTextBlock, {}},
    {"s", Kind::kPhrase, {}},
    {"samp", Kind::kPhrase, {}},
    {"small", Kind::kPhrase, {}},
    {"span", Kind::kPhrase, {}},
    {"strike", Kind::kPhrase, "s"},
    {"strong", Kind::kPhrase, {}},
    {"sub", Kind::kPhrase, {}},
    {"sup", Kind::kPhrase, {}},
    {"table", Kind::kTable, {}},
    {"tbody", Kind::kRowGroup, {}},
    {"td", Kind::kCell, {}},
    {"tfoot", Kind::kRowGroup, {}},
    {"th", Kind::kCell, {}},
    {"thead", Kind::kRowGroup, {}},
    {"tr", Kind::kRow, {}},
    {"tt", Kind::kPhrase, "code"},
    {"u", Kind::kPhrase, {}},
    {"ul", Kind::kList, {}},
    {"var", Kind::kPhrase, {}},
    // Known elements that a comment text has no business putting on the page.
    {"abbr", Kind::kDropped, {}},
    {"acronym", Kind::kDropped, {}},
    {"address", Kind::kDropped, {}},
    {"applet", Kind::kHidden, {}},
    {"area", Kind::kDropped, {}},
    {"article", Kind::kDropped, {}},
    {"aside", Kind::kDropped, {}},
    {"audio", Kind::kHidden, {}},
    {"base", Kind::kDropped, {}},
    {"basefont", Kind::kDropped, {}},
    {"big", Kind::kDropped, {}},
    {"blink", Kind::kDropped, {}},
    {"body", Kind::kDropped, {}},
    {"button", Kind::kDropped, {}},
    {"canvas", Kind::kHidden, {}},
    {"caption", Kind::kDropped, {}},
    {"center", Kind::kDropped, {}},
    {"cite", Kind::kDropped, {}},
    {"col", Kind::kDropped, {}},
    {"colgroup", Kind::kDropped, {}},
    {"details", Kind::kDropped, {}},
    {"dfn", Kind::kDropped, {}},
    {"dialog", Kind::kDropped, {}},
    {"embed", Kind::kDropped, {}},
    {"fieldset", Kind::kDropped, {}},
    {"figcaption", Kind::kDropped, {}},
    {"figure", Kind::kDropped, {}},
    {"font", Kind::kDropped, {}},
    {"footer", Kind::kDropped, {}},
    {"form", Kind::kDropped, {}},
    {"frame", Kind::kDropped, {}},
    {"frameset", Kind::kDropped, {}},
    {"head", Kind::kDropped, {}},
    {"header", Kind::kDropped, {}},
    {"html", Kind::kDropped, {}},
    {"iframe", Kind::kHidden, {}},
    {"img", Kind::kDropped, {}},
    {"input", Kind::kDropped, {}},
    {"label", Kind::kDropped, {}},
    {"legend", Kind::kDropped, {}},
    {"link", Kind::kDropped, {}},
    {"main", Kind::kDropped, {}},
    {"map", Kind::kDropped, {}},
    {"mark", Kind::kDropped, {}},
    {"marquee", Kind::kDropped, {}},
    {"math", Kind::kHidden, {}},
    {"menu", Kind::kDropped, {}},
    {"meta", Kind::kDropped, {}},
    {"nav", Kind::kDropped, {}},
    {"nobr", Kind::kDropped, {}},
    {"noembed", Kind::kHidden, {}},
    {"noframes", Kind::kHidden, {}},
    {"noscript", Kind::kHidden, {}},
    {"object", Kind::kHidden, {}},
    {"option", Kind::kDropped, {}},
    {"param", Kind::kDropped, {}},
    {"picture", Kind::kDropped, {}},
    {"plaintext", Kind::kHidden, {}},
    {"q", Kind::kDropped, {}},
    {"script", Kind::kHidden, {}},
    {"section", Kind::kDropped, {}},
    {"select", Kind::kHidden, {}},
    {"source", Kind::kDropped, {}},
    {"style", Kind::kHidden, {}},
    {"summary", Kind::kDropped, {}},
    {"svg", Kind::kHidden, {}},
    {"template", Kind::kHidden, {}},
    {"textarea", Kind::kHidden, {}},
    {"time", Kind::kDropped, {}},
    {"title", Kind::kHidden, {}},
    {"video", Kind::kHidden, {}},
    {"wbr", Kind::kDropped, {}},
    {"xmp", Kind::kHidden, {}},
};

const Element* FindElement(std::string_view name) {
    for (const Element& e : kElements) {
        if (EqualsIgnoringCase(name, e.name)) {
            return &e;
        }
    }
    return nullptr;
}

std::string_view Shown(const Element& e) {
    return e.shown.empty() ? e.name : e.shown;
}

// The attributes HTML knows; a "<" followed by a known name and anything else ("a<b holds")
// is text, not a tag.
bool IsKnownAttribute(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "align",   "alt",  "bgcolor", "border",  "cellpadding", "cellspacing", "class",    "clear",
        "color",   "cols", "colspan", "compact", "dir",         "face",        "height",   "href",
        "hspace",  "id",   "lang",    "name",    "noshade",     "nowrap",      "rel",      "rows",
        "rowspan", "size", "src",     "start",   "style",       "summary",     "tabindex", "target",
        "title",   "type", "valign",  "value",   "vspace",      "width",       "xmlns"};
    for (const std::string_view k : kNames) {
        if (EqualsIgnoringCase(name, k)) {
            return true;
        }
    }
    const auto startsWith = [&](std::string_view prefix) {
        return name.size() > prefix.size() &&
               EqualsIgnoringCase(name.substr(0, prefix.size()), prefix);
    };
    return startsWith("on") || startsWith("data-") || startsWith("aria-") || startsWith("xml:") ||
           startsWith("xmlns:");
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiAlnum(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9');
}

bool IsHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

constexpr std::string_view kEntities[] = {
    "AElig",  "Aacute", "Acirc",  "Agrave", "Aring",  "Atilde", "Auml",   "Ccedil", "Eacute",
    "Ecirc",  "Egrave", "Euml",   "Iacute", "Icirc",  "Igrave", "Iuml",   "Ntilde", "Oacute",
    "Ocirc",  "Ograve", "Oslash", "Otilde", "Ouml",   "Uacute", "Ucirc",  "Ugrave", "Uuml",
    "Yacute", "aacute", "acirc",  "acute",  "aelig",  "agrave", "amp",    "apos",   "aring",
    "atilde", "auml",   "brvbar", "bull",   "ccedil", "cedil",  "cent",   "copy",   "curren",
    "dagger", "darr",   "deg",    "divide", "eacute", "ecirc",  "egrave", "euml",   "euro",
    "frac12", "frac14", "frac34", "ge",     "gt",     "harr",   "hellip", "iacute", "icirc",
    "iexcl",  "igrave", "infin",  "iquest", "iuml",   "laquo",  "larr",   "ldquo",  "le",
    "lsaquo", "lsquo",  "lt",     "macr",   "mdash",  "micro",  "middot", "nbsp",   "ndash",
    "ne",     "not",    "ntilde", "oacute", "ocirc",  "ograve", "ordf",   "ordm",   "oslash",
    "otilde", "ouml",   "para",   "permil", "plusmn", "pound",  "quot",   "raquo",  "rarr",
    "rdquo",  "reg",    "rsaquo", "rsquo",  "sect",   "shy",    "sup1",   "sup2",   "sup3",
    "szlig",  "thorn",  "times",  "trade",  "uacute", "uarr",   "ucirc",  "ugrave", "uml",
    "uuml",   "yacute", "yen",    "yuml"};
static_assert(std::is_sorted(std::begin(kEntities), std::end(kEntities)));

// The named character references a comment text may use; any other "&name;" shows as
// written, as a page may not hold a reference that HTML does not know.
bool IsKnownEntity(std::string_view name) {
    return std::binary_search(std::begin(kEntities), std::end(kEntities), name);
}

// Whether the code point may stand in a page as a reference.
bool IsAllowedCodePoint(std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\f') || (cp >= 0x7F && cp <= 0x9F)) {
        return false;
    }
    return !((cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE);
}

// The value of a digit of a character reference, or -1 when `c` is none.
int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The length of the numeric reference at `i` ("&#233;", "&#xE9;"), or 0 when it is none that
// HTML takes.
std::size_t NumericReferenceLength(std::string_view text, std::size_t i) {
    std::size_t j = i + 2;
    const bool hex = j < text.size() && (text[j] == 'x' || text[j] == 'X');
    j += hex ? 1 : 0;
    const std::size_t digits = j;
    std::uint32_t cp = 0;
    while (j < text.size() && j - digits < 8) {
        const int v = DigitValue(text[j], hex);
        if (v < 0) {
            break;
        }
        cp = cp * (hex ? 16u : 10u) + static_cast<std::uint32_t>(v);
        ++j;
    }
    if (j == digits || j >= text.size() || text[j] != ';' || !IsAllowedCodePoint(cp)) {
        return 0;
    }
    return j + 1 - i;
}

// The length of the character reference at `i` ("&amp;", "&#233;", "&#xE9;"), or 0 when
// there is none that HTML knows.
std::size_t ReferenceLength(std::string_view text, std::size_t i) {
    if (i + 1 < text.size() && text[i + 1] == '#') {
        return NumericReferenceLength(text, i);
    }
    std::size_t j = i + 1;
    while (j < text.size() && j - i <= 8 && IsAsciiAlnum(text[j])) {
        ++j;
    }
    if (j >= text.size() || text[j] != ';' || !IsKnownEntity(text.substr(i + 1, j - i - 1))) {
        return 0;
    }
    return j + 1 - i;
}

// The code point of a numeric reference that ReferenceLength took ("&#233;", "&#xE9;").
std::uint32_t NumericReferenceValue(std::string_view ref) {
    const bool hex = ref[2] == 'x' || ref[2] == 'X';
    std::uint32_t cp = 0;
    for (const char c : ref.substr(hex ? 3 : 2, ref.size() - (hex ? 4 : 3))) {
        cp = cp * (hex ? 16u : 10u) + static_cast<std::uint32_t>(DigitValue(c, hex));
    }
    return cp;
}

// The text an attribute's value stands for: its references read, those that HTML knows.
std::string DecodedValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::size_t n = value[i] == '&' ? ReferenceLength(value, i) : 0;
        if (n == 0) {
            out += value[i];
            continue;
        }
        const std::string_view ref = value.substr(i, n);
        if (ref[1] == '#') {
            // Only what could hide a scheme matters here: anything beyond ASCII is kept
            // as a mark that no scheme holds.
            const std::uint32_t cp = NumericReferenceValue(ref);
            out += cp < 0x80 ? static_cast<char>(cp) : '\x80';
        } else if (ref == "&amp;") {
            out += '&';
        } else {
            out += '\x80';
        }
        i += n - 1;
    }
    return out;
}

// The href a link may keep, as the value of the attribute: http, https, mailto or a relative
// one; empty when none. Its references stay as written (containing it again changes nothing).
std::string SafeHref(std::string_view value) {
    // A browser takes tabs and line breaks out of a URL, and blanks off its ends.
    std::string url;
    for (const char c : value) {
        if (c != '\t' && c != '\n' && c != '\r') {
            url += c;
        }
    }
    const auto first = url.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    url.erase(0, first);
    url.erase(url.find_last_not_of(' ') + 1);
    const std::string plain = DecodedValue(url);
    const std::size_t colon = plain.find(':');
    if (colon != std::string::npos && colon < plain.find_first_of("/?#")) {
        const std::string scheme = ToLowerAscii(plain.substr(0, colon));
        if (scheme != "http" && scheme != "https" && scheme != "mailto") {
            return {};
        }
    }
    std::string href;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        const auto b = static_cast<unsigned char>(c);
        const bool c1 = b == 0xC2 && i + 1 < url.size() &&
                        static_cast<unsigned char>(url[i + 1]) <= 0x9F;  // a C1 control
        if (b <= 0x20 || b == 0x7F || c1 || (i > 0 && url[i - 1] == '\xC2' && b <= 0x9F)) {
            href += '%';
            href += kHex[b >> 4];
            href += kHex[b & 0x0F];
        } else if (c == '&') {
            const std::size_t n = ReferenceLength(url, i);
            if (n == 0) {
                href += "&amp;"sv;
            } else {
                href.append(url, i, n);
                i += n - 1;
            }
        } else if (c == '"' || c == '<' || c == '>' || c == '\'') {
            AppendEscaped(href, std::string_view(&url[i], 1));
        } else {
            href += c;
        }
    }
    return href;
}

// A tag as read at a "<".
struct Tag {
    const Element* element = nullptr;
    bool end = false;
    std::size_t next = 0;  // after the tag
    std::string href;      // of a start tag "a", kept when safe
};

std::size_t SkipHtmlSpace(std::string_view text, std::size_t j) {
    while (j < text.size() && IsHtmlSpace(text[j])) {
        ++j;
    }
    return j;
}

// Reads the value of an attribute at `j` (after its "=" and blanks), quoted or not, into
// `value`, `j` moved past it. False when a quote is left open.
bool ReadAttributeValue(std::string_view text, std::size_t& j, std::string_view& value) {
    if (text[j] == '"' || text[j] == '\'') {
        const std::size_t close = text.find(text[j], j + 1);
        if (close == std::string_view::npos) {
            return false;
        }
        value = text.substr(j + 1, close - j - 1);
        j = close + 1;
        return true;
    }
    const std::size_t from = j;
    while (j < text.size() && !IsHtmlSpace(text[j]) && text[j] != '>') {
        ++j;
    }
    value = text.substr(from, j - from);
    return true;
}

// Reads the element's name of the tag at `i` ("<" there) into `tag`, and returns where its
// attributes begin, or 0 when it names no known element.
std::size_t ReadTagName(std::string_view text, std::size_t i, Tag& tag) {
    std::size_t j = i + 1;
    tag.end = j < text.size() && text[j] == '/';
    j += tag.end ? 1 : 0;
    const std::size_t nameAt = j;
    if (j >= text.size() || !IsAsciiLetter(text[j])) {
        return 0;
    }
    while (j < text.size() && IsAsciiAlnum(text[j])) {
        ++j;
    }
    tag.element = FindElement(text.substr(nameAt, j - nameAt));
    if (tag.element == nullptr || j >= text.size() ||
        !(IsHtmlSpace(text[j]) || text[j] == '/' || text[j] == '>')) {
        return 0;
    }
    return j;
}

// Reads the tag at `i` ("<" there). False when the "<" starts no tag of a known element with
// known attributes, complete before the text's end.
bool ReadTag(std::string_view text, std::size_t i, Tag& tag) {
    std::size_t j = ReadTagName(text, i, tag);
    if (j == 0) {
        return false;
    }
    const bool link = !tag.end && tag.element->name == "a";
    for (;;) {
        while (j < text.size() && (IsHtmlSpace(text[j]) || text[j] == '/')) {
            ++j;
        }
        if (j >= text.size()) {
            return false;
        }
        if (text[j] == '>') {
            tag.next = j + 1;
            return true;
        }
        const std::size_t attrAt = j;
        while (j < text.size() && !IsHtmlSpace(text[j]) && text[j] != '/' && text[j] != '>' &&
               text[j] != '=') {
            ++j;
        }
        const std::string_view attr = text.substr(attrAt, j - attrAt);
        if (!IsKnownAttribute(attr)) {
            return false;
        }
        j = SkipHtmlSpace(text, j);
        if (j >= text.size() || text[j] != '=') {
            continue;
        }
        j = SkipHtmlSpace(text, j + 1);
        std::string_view value;
        if (j >= text.size() || !ReadAttributeValue(text, j, value)) {
            return false;
        }
        if (link && EqualsIgnoringCase(attr, "href")) {
            tag.href = SafeHref(value);
        }
    }
}

// Where the markup at `i` ("<" there) that shows nothing ends (a comment, "<!DOCTYPE ...>",
// "<?...?>"), or 0 when there is none there.
std::size_t SkippedMarkupEnd(std::string_view text, std::size_t i) {
    if (text.substr(i, 4) == "<!--"sv) {
        const std::size_t close = text.find("-->"sv, i + 4);
        return close == std::string_view::npos ? 0 : close + 3;
    }
    if (i + 1 < text.size() && (text[i + 1] == '!' || text[i + 1] == '?')) {
        const std::size_t close = text.find('>', i + 2);
        return close == std::string_view::npos ? 0 : close + 1;
    }
    return 0;
}

// Where the content of a hidden element that starts at `from` ends, after its end tag; or
// `from` itself when it is never closed (then only its tag goes).
std::size_t HiddenEnd(std::string_view text, std::size_t from, std::string_view name) {
    for (std::size_t at = text.find("</"sv, from); at != std::string_view::npos;
         at = text.find("</"sv, at + 2)) {
        const std::size_t after = at + 2 + name.size();
        if (after <= text.size() && EqualsIgnoringCase(text.substr(at + 2, name.size()), name) &&
            (after == text.size() || !IsAsciiAlnum(text[after]))) {
            const std::size_t close = text.find('>', after);
            return close == std::string_view::npos ? text.size() : close + 1;
        }
    }
    return from;
}

// The bytes of a text that need a look: markup, references, and what a page may not hold.
constexpr auto kSpecial = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 0x20; ++b) {
        t[static_cast<std::size_t>(b)] = b != '\t' && b != '\n' && b != '\r' && b != '\f';
    }
    t['<'] = t['&'] = t[0x7F] = t[0xC2] = t[0xEF] = true;
    return t;
}();

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The bytes of a character at `i` that a page may not hold (a C1 control, a noncharacter of
// the Basic Multilingual Plane), or 0.
std::size_t ForbiddenCharacterLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) {
        return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
    };
    const unsigned b = at(i);
    if (b < 0x80) {
        return 1;  // a control character: kSpecial sent only those here
    }
    if (b == 0xC2) {
        return at(i + 1) >= 0x80 && at(i + 1) <= 0x9F ? 2 : 0;
    }
    // U+FDD0 to U+FDEF, U+FFFE and U+FFFF.
    if ((at(i + 1) == 0xB7 && at(i + 2) >= 0x90 && at(i + 2) <= 0xAF) ||
        (at(i + 1) == 0xBF && (at(i + 2) == 0xBE || at(i + 2) == 0xBF))) {
        return 3;
    }
    return 0;
}

class Container {
  public:
    Container(std::string& out, HtmlContext context) : out_(out), context_(context) {}

    void Run(std::string_view text) {
        std::size_t from = 0;
        std::size_t i = 0;
        bool shown = false;  // the run from `from` holds more than white space
        while (i < text.size()) {
            const char c = text[i];
            if (!kSpecial[static_cast<unsigned char>(c)]) {
                shown = shown || !IsHtmlSpace(c);
                ++i;
                continue;
            }
            Flush(text.substr(from, i - from), shown);
            shown = false;
            i = Special(text, i);
            from = i;
        }
        Flush(text.substr(from), shown);
        while (!open_.empty()) {
            Pop();
        }
    }

  private:
    // Handles the byte at `i`, which needs a look; returns where the text goes on.
    std::size_t Special(std::string_view text, std::size_t i) {
        const char c = text[i];
        if (c == '&') {
            const std::size_t n = ReferenceLength(text, i);
            PrepareText();
            if (n == 0) {
                out_ += "&amp;"sv;
                return i + 1;
            }
            out_.append(text, i, n);
            return i + n;
        }
        if (c == '<') {
            if (const std::size_t end = SkippedMarkupEnd(text, i); end != 0) {
                return end;
            }
            Tag tag;
            if (ReadTag(text, i, tag)) {
                return Apply(text, tag);
            }
            PrepareText();
            out_ += "&lt;"sv;
            return i + 1;
        }
        const std::size_t n = ForbiddenCharacterLength(text, i);
        if (n == 0) {
            // A character beyond ASCII that a page may hold.
            PrepareText();
            out_ += c;
            return i + 1;
        }
        PrepareText();
        out_ += kReplacement;
        return i + n;
    }

    void Flush(std::string_view run, bool shown) {
        if (run.empty()) {
            return;
        }
        if (shown) {
            PrepareText();
        }
        out_.append(run);
    }

    Kind TopKind() const { return open_.empty() ? Kind::kFlowBlock : open_.back()->kind; }

    void Push(const Element& e) {
        out_ += '<';
        out_ += Shown(e);
        out_ += '>';
        open_.push_back(&e);
    }
    void Pop() {
        out_ += "</"sv;
        out_ += Shown(*open_.back());
        out_ += '>';
        open_.pop_back();
    }
    // Closes the open elements above the one at `index` of the open ones.
    void PopAbove(std::size_t index) {
        while (open_.size() > index + 1) {
            Pop();
        }
    }

    // The index of the nearest open element that `match` takes, looking no further than one
    // that `stop` takes; or none.
    template <class Match, class Stop>
    std::ptrdiff_t FindOpen(Match match, Stop stop) const {
        for (std::size_t k = open_.size(); k-- > 0;) {
            if (match(*open_[k])) {
                return static_cast<std::ptrdiff_t>(k);
            }
            if (stop(*open_[k])) {
                return -1;
            }
        }
        return -1;
    }

    // Before text or a text-level element: a list gets an item, terms a description, and a
    // table that text would fall out of is closed.
    void PrepareText() {
        for (;;) {
            switch (TopKind()) {
                case Kind::kList:
                    Push(Item("li"));
                    return;
                case Kind::kTerms:
                    Push(Item("dd"));
                    return;
                case Kind::kTable:
                case Kind::kRowGroup:
                case Kind::kRow:
                    Pop();
                    break;
                default:
                    return;
            }
        }
    }

    static const Element& Item(std::string_view name) { return *FindElement(name); }

    // Before a block: closes what cannot hold one, up to a block that can.
    void CloseForBlock() {
        while (!open_.empty()) {
            const Element& top = *open_.back();
            if (top.kind == Kind::kFlowBlock || top.kind == Kind::kItem ||
                top.kind == Kind::kCell || (top.kind == Kind::kTerm && top.name == "dd")) {
                return;
            }
            Pop();
        }
    }

    std::size_t Apply(std::string_view text, const Tag& tag) {
        const Element& e = *tag.element;
        if (e.kind == Kind::kHidden) {
            return tag.end ? tag.next : HiddenEnd(text, tag.next, e.name);
        }
        if (e.kind == Kind::kDropped) {
            return tag.next;
        }
        if (tag.end) {
            End(e);
        } else {
            Start(e, tag.href);
        }
        return tag.next;
    }

    void End(const Element& e) {
        if (e.kind == Kind::kBreak || e.kind == Kind::kRule) {
            return;
        }
        const bool heading = e.kind == Kind::kTextBlock && e.name[0] == 'h';
        const std::ptrdiff_t k = FindOpen(
            [&](const Element& open) {
                return &open == &e ||
                       (heading && open.kind == Kind::kTextBlock && open.name[0] == 'h');
            },
            [](const Element&) { return false; });
        if (k >= 0) {
            PopAbove(static_cast<std::size_t>(k));
            Pop();
        }
    }

    void Start(const Element& e, const std::string& href) {
        if (e.kind == Kind::kPhrase) {
            StartPhrase(e, href);
            return;
        }
        if (e.kind == Kind::kBreak) {
            PrepareText();
            out_ += "<br>"sv;
            return;
        }
        if (context_ == HtmlContext::kPhrasing) {
            return;  // a block has no place in a line
        }
        switch (e.kind) {
            case Kind::kRule:
                CloseForBlock();
                out_ += "<hr>"sv;
                return;
            case Kind::kItem:
                StartWithin(
                    e, [](const Element& o) { return o.kind == Kind::kList; }, "ul");
                return;
            case Kind::kTerm:
                StartWithin(
                    e, [](const Element& o) { return o.kind == Kind::kTerms; }, "dl");
                return;
            case Kind::kRowGroup:
            case Kind::kRow:
            case Kind::kCell:
                StartTablePart(e);
                return;
            default:
                CloseForBlock();
                Push(e);
                return;
        }
    }

    void StartPhrase(const Element& e, const std::string& href) {
        if (e.name == "a") {
            // A link never holds another.
            const std::ptrdiff_t k = FindOpen([&](const Element& open) { return &open == &e; },
                                              [](const Element&) { return false; });
            if (k >= 0) {
                PopAbove(static_cast<std::size_t>(k));
                Pop();
            }
        }
        PrepareText();
        if (e.name == "a" && !href.empty()) {
            out_ += "<a href=\""sv;
            out_ += href;  // written as an attribute's value already
            out_ += "\">"sv;
            open_.push_back(&e);
        } else {
            Push(e);
        }
    }

    // A row group, row or cell: within the nearest open table (and row, for a cell, which
    // gets one when it has none); nowhere when no table is open.
    void StartTablePart(const Element& e) {
        const std::ptrdiff_t k = FindOpen(
            [&](const Element& o) {
                return o.kind == Kind::kTable ||
                       (e.kind != Kind::kRowGroup &&
                        (o.kind == Kind::kRowGroup ||
                         (e.kind == Kind::kCell && o.kind == Kind::kRow)));
            },
            [](const Element&) { return false; });
        if (k < 0) {
            return;
        }
        PopAbove(static_cast<std::size_t>(k));
        if (e.kind == Kind::kCell && open_.back()->kind != Kind::kRow) {
            Push(Item("tr"));
        }
        Push(e);
    }

    // Starts an item of a list (or a term of terms): within the nearest open one, or in a new
    // one of `container`.
    template <class IsContainer>
    void StartWithin(const Element& e, IsContainer isContainer, std::string_view container) {
        const std::ptrdiff_t k = FindOpen(isContainer, [](const Element& o) {
            return o.kind == Kind::kCell || o.kind == Kind::kTable;
        });
        if (k >= 0) {
            PopAbove(static_cast<std::size_t>(k));
        } else {
            CloseForBlock();
            Push(Item(container));
        }
        Push(e);
    }

    std::string& out_;
    const HtmlContext context_;
    std::vector<const Element*> open_;
};

}  // namespace

void AppendContainedHtml(std::string& out, std::string_view html, HtmlContext context) {
    Container(out, context).Run(html);
}

std::string ContainedHtml(std::string_view html, HtmlContext context) {
    std::string out;
    out.reserve(html.size() + 16);
    AppendContainedHtml(out, html, context);
    return out;
}

}  // namespace qm::site
