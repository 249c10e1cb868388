/*
 * Scans a page of HTML once, from left to right, and describes the first breach of a strict subset
 * of the markup rules, or gives an empty string when it finds none. HtmlFault does the walking and
 * keeps two pieces of state: a stack of elements still open and the set of ids seen so far. Text,
 * references, comments and tags are told apart by the byte at the cursor. Each start tag is
 * checked against the innermost open element through PlaceFault before it goes on the stack, and
 * each end tag must match the top of that stack.
 */
#include "tests/report/SiteHtmlCheck.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <vector>

namespace qm::test {

namespace {

bool In(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// These never go on the open stack, so an end tag such as </br> is reported as closing whatever
// element is around it.
bool IsVoid(std::string_view name) {
    return In(name, {"br", "hr", "meta", "link", "input", "img", "wbr"});
}

bool IsBlock(std::string_view name) {
    return In(name,
              {"div",  "p",  "ul", "ol", "dl", "table",   "pre", "blockquote", "h1",     "h2",
               "h3",   "h4", "h5", "h6", "hr", "section", "nav", "main",       "header", "footer",
               "form", "li", "dt", "dd", "tr", "td",      "th",  "thead",      "tbody",  "tfoot"});
}

bool HoldsTextOnly(std::string_view name) {
    return In(name, {"p", "h1",    "h2", "h3",     "h4",   "h5",  "h6",  "pre",  "dt",
                     "b", "i",     "em", "strong", "code", "u",   "sub", "sup",  "span",
                     "a", "small", "s",  "del",    "ins",  "kbd", "var", "samp", "title"});
}

// The caller still lets whitespace through here, so indented lists and tables pass.
bool HoldsNoText(std::string_view name) {
    return In(name, {"ul", "ol", "dl", "table", "thead", "tbody", "tfoot", "tr"});
}

// Whether `child` may stand in `parent` where the parser keeps it.
std::string PlaceFault(std::string_view parent, std::string_view child) {
    const auto fault = [&] {
        return "<" + std::string(child) + "> in <" + std::string(parent) + ">";
    };
    if (HoldsTextOnly(parent) && IsBlock(child)) {
        return fault();
    }
    // The inequality catches both directions at once: <div> in <ul> gives true != false, and <li>
    // in <div> gives false != true, while <li> in <ul> agrees and passes.
    if (In(parent, {"ul", "ol"}) != (child == "li")) {
        return fault();
    }
    if (In(parent, {"dl"}) != In(child, {"dt", "dd"})) {
        return fault();
    }
    if (parent == "table" && !In(child, {"tr", "thead", "tbody", "tfoot"})) {
        return fault();
    }
    if (In(parent, {"thead", "tbody", "tfoot"}) && child != "tr") {
        return fault();
    }
    if (child == "tr" && !In(parent, {"table", "thead", "tbody", "tfoot"})) {
        return fault();
    }
    if ((parent == "tr") != In(child, {"td", "th"})) {
        return fault();
    }
    return {};
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAlnum(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9');
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length of the reference at `i`, or 0.
std::size_t ReferenceLength(std::string_view s, std::size_t i) {
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '#') {
        ++j;
        const bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
        j += hex ? 1 : 0;
        const std::size_t from = j;
        while (j < s.size() && (hex ? IsHex(s[j]) : (s[j] >= '0' && s[j] <= '9'))) {
            ++j;
        }
        // Without j > from, a reference with no digits, such as "&#x;", would be accepted.
        return j > from && j < s.size() && s[j] == ';' ? j + 1 - i : 0;
    }
    if (j >= s.size() || !IsLetter(s[j])) {
        return 0;
    }
    while (j < s.size() && IsAlnum(s[j])) {
        ++j;
    }
    return j < s.size() && s[j] == ';' ? j + 1 - i : 0;
}

// Vertical tab is not in this set, so the text check reports it as control character 11.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

std::string HtmlFault(std::string_view html) {
    std::vector<std::string> open;
    std::set<std::string> ids;
    const auto at = [](std::size_t i) { return " at byte " + std::to_string(i); };
    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '&') {
            const std::size_t n = ReferenceLength(html, i);
            if (n == 0) {
                return "an \"&\" that starts no reference" + at(i);
            }
            i += n;
            continue;
        }
        if (c != '<') {
            // Plain char may be signed, and a UTF-8 byte above 0x7F would then be negative and
            // wrongly fall below 0x20.
            const auto b = static_cast<unsigned char>(c);
            if ((b < 0x20 && !IsSpace(c)) || b == 0x7F) {
                return "control character " + std::to_string(b) + at(i);
            }
            // In UTF-8 the code points U+0080 to U+009F are the byte 0xC2 followed by 0x80 to
            // 0x9F. The upper bound leaves out 0xC2 0xA0, the no-break space, which is allowed.
            if (b == 0xC2 && i + 1 < html.size() &&
                static_cast<unsigned char>(html[i + 1]) < 0xA0 &&
                static_cast<unsigned char>(html[i + 1]) >= 0x80) {
                return "a C1 control character" + at(i);
            }
            if (!IsSpace(c) && !open.empty() && HoldsNoText(open.back())) {
                return "text in <" + open.back() + ">" + at(i);
            }
            ++i;
            continue;
        }
        if (html.substr(i, 15) == "<!DOCTYPE html>") {
            i += 15;
            continue;
        }
        if (html.substr(i, 4) == "<!--") {
            const std::size_t close = html.find("-->", i + 4);
            if (close == std::string_view::npos) {
                return "a comment never closed" + at(i);
            }
            i = close + 3;
            continue;
        }
        const bool end = i + 1 < html.size() && html[i + 1] == '/';
        std::size_t j = i + 1 + (end ? 1 : 0);
        const std::size_t nameAt = j;
        while (j < html.size() && IsAlnum(html[j])) {
            ++j;
        }
        if (j == nameAt || !IsLetter(html[nameAt])) {
            return "a \"<\" that starts no tag" + at(i);
        }
        const std::string name(html.substr(nameAt, j - nameAt));
        if (std::any_of(name.begin(), name.end(), [](char n) { return n >= 'A' && n <= 'Z'; })) {
            return "<" + name + "> in upper case" + at(i);
        }
        // Inside an <svg>, its own elements: self-closed or closed, in any order of their own.
        const bool foreign =
            name == "svg" || std::find(open.begin(), open.end(), "svg") != open.end();
        bool selfClosed = false;
        // Each round ends the tag, returns a fault or consumes at least one attribute character,
        // so the loop always finishes. An attribute without a value is accepted, but a space
        // before the equals sign is not: the next round then starts on '=' and finds no name.
        for (;;) {
            while (j < html.size() && IsSpace(html[j])) {
                ++j;
            }
            if (j >= html.size()) {
                return "<" + name + " never ends" + at(i);
            }
            if (html[j] == '>') {
                ++j;
                break;
            }
            if (foreign && html.substr(j, 2) == "/>") {
                j += 2;
                selfClosed = true;
                break;
            }
            const std::size_t attrAt = j;
            while (j < html.size() &&
                   (IsAlnum(html[j]) || html[j] == '-' || (foreign && html[j] == ':'))) {
                ++j;
            }
            if (j == attrAt) {
                return "<" + name + "> with a broken attribute" + at(j);
            }
            const std::string attr(html.substr(attrAt, j - attrAt));
            if (j < html.size() && html[j] == '=') {
                if (j + 1 >= html.size() || html[j + 1] != '"') {
                    return "<" + name + "> with an unquoted " + attr + at(j);
                }
                const std::size_t close = html.find('"', j + 2);
                if (close == std::string_view::npos) {
                    return "<" + name + "> with a value never closed" + at(j);
                }
                // Here j is still on the equals sign, so the value starts at j + 2, and byte k of
                // it lies at j + 2 + k in the page.
                const std::string_view value = html.substr(j + 2, close - j - 2);
                for (std::size_t k = 0; k < value.size(); ++k) {
                    if (value[k] == '&' && ReferenceLength(value, k) == 0) {
                        return "an \"&\" in a value that starts no reference" + at(j + 2 + k);
                    }
                }
                // insert reports false in its second member when the id is already there, which
                // makes ids unique across the whole page, compared case-sensitively.
                if (attr == "id" && !ids.insert(std::string(value)).second) {
                    return "the id \"" + std::string(value) + "\" twice" + at(j);
                }
                j = close + 1;
            }
        }
        if (end) {
            // Elements must close in exact reverse order, with no end tag left out: "<b><i></b>"
            // inside a page yields "</b> closes <i>".
            if (open.empty() || open.back() != name) {
                return "</" + name + "> closes " +
                       (open.empty() ? "nothing" : "<" + open.back() + ">") + at(i);
            }
            open.pop_back();
        } else {
            if (!open.empty()) {
                // Unlike foreign above, this looks only at the ancestors, so the <svg> tag itself
                // must still fit its parent, while elements within it skip the placement rules.
                const bool inSvg = std::find(open.begin(), open.end(), "svg") != open.end();
                if (std::string fault = inSvg ? std::string() : PlaceFault(open.back(), name);
                    !fault.empty()) {
                    return fault + at(i);
                }
            } else if (name != "html") {
                return "<" + name + "> outside the document" + at(i);
            }
            // The whole stack is searched, not just its top, because a link nested deeper, as in
            // <a><span><a>, is a fault too.
            if (name == "a" && std::find(open.begin(), open.end(), "a") != open.end()) {
                return "a link in a link" + at(i);
            }
            if (!IsVoid(name) && !selfClosed) {
                open.push_back(name);
            }
        }
        i = j;
    }
    // Only the innermost open element is named, and without a byte offset, since the stack holds
    // names and not positions.
    if (!open.empty()) {
        return "<" + open.back() + "> never closed";
    }
    return {};
}

}  // namespace qm::test
