/*
 * Writes the links and lists that one page of a report site needs, appending HTML to strings the
 * caller owns. Each PageLinks works for one file of a name table: names are looked up and hrefs
 * are made as seen from that file. Names found in declarations, See Also texts and old page links
 * become anchors, while a name looked up in vain keeps its text and is counted as left. Procedures
 * are reached by their fragment through an index built at construction, which leads on to their
 * calls and callers. The lists of declarations and the search entries instead walk the file's
 * range of symbols, and rely on an Enum standing before its members there.
 */
#include "report/site/CrossLinks.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/base/Ascii.h"
#include "core/scan/Grammar.h"
#include "report/site/CommentHtml.h"
#include "report/site/HtmlText.h"
#include "report/site/SiteIndex.h"

namespace qm::site {

using namespace std::string_view_literals;

namespace {

// The most procedures a list of calls or callers shows; the rest are counted.
constexpr std::size_t kCallsShown = 200;

// A term of a list of links, when there are any: its title, then the links that `append`
// writes, separated by commas, the first kCallsShown of them, the rest counted.
template <class Append>
void AppendTerm(std::string& html, std::string_view title, const std::vector<std::uint32_t>& items,
                Append append) {
    if (items.empty()) {
        return;
    }
    html += "<dt>"sv;
    html += title;
    html += "</dt><dd>"sv;
    for (std::size_t shown = 0; shown < items.size(); ++shown) {
        // The test comes before the link is written, so a list of exactly 200 ends without a
        // count, while one of 203 shows 200 links and then ", and 3 more".
        if (shown == kCallsShown) {
            html += ", and "sv;
            html += std::to_string(items.size() - shown);
            html += " more"sv;
            break;
        }
        html += shown == 0 ? ""sv : ", "sv;
        append(items[shown]);
    }
    html += "</dd>\n"sv;
}
// The most members of an Enum its row of the summary names.
constexpr std::size_t kMembersShown = 12;

// The types of the language itself, which no page documents.
bool IsIntrinsicType(std::string_view name) {
    for (const std::string_view t : {"Boolean"sv, "Byte"sv, "Integer"sv, "Long"sv, "LongLong"sv,
                                     "LongPtr"sv, "Single"sv, "Double"sv, "Currency"sv, "Decimal"sv,
                                     "Date"sv, "String"sv, "Object"sv, "Variant"sv, "Any"sv}) {
        if (EqualsIgnoringCase(name, t)) {
            return true;
        }
    }
    return false;
}

// A type name at the front of a text: "Name" or "Q.Name"; empty when none begins there.
std::string_view TypeNameAt(std::string_view text) {
    const std::string_view first = NameAt(text);
    // A bracketed name is taken alone and never as a qualifier. A bracketed second part is left
    // out below as well, so "Q.[Name]" gives "Q".
    if (first.empty() || first.front() == '[') {
        return first;
    }
    // At least one byte has to follow the dot, so a text that ends in "Q." gives "Q".
    if (first.size() + 1 < text.size() && text[first.size()] == '.') {
        const std::string_view second = NameAt(text.substr(first.size() + 1));
        if (!second.empty() && second.front() != '[') {
            return text.substr(0, first.size() + 1 + second.size());
        }
    }
    return first;
}

// Whether a See Also entry reads as one name: "Name", "#Name", "Module.Name",
// "Module#Name", "Module.Get.Name", with "()" after it or not.
std::string NameOfEntry(std::string_view entry) {
    // The result is the entry in the dotted form that the table is asked for, or empty when the
    // entry is no single name. Both "#" and "." become a dot, so "Module#Name()" gives
    // "Module.Name", and "see Name" gives nothing because of its space.
    if (entry.size() > 2 && entry.substr(entry.size() - 2) == "()"sv) {
        entry.remove_suffix(2);
    }
    if (!entry.empty() && entry.front() == '#') {
        entry.remove_prefix(1);
    }
    std::string name;
    for (const char c : entry) {
        if (c == '#' || c == '.') {
            // A dot needs a part before it, which turns down "A..B", ".A" and "A.#B".
            if (name.empty() || name.back() == '.') {
                return {};
            }
            name += '.';
        } else if (IsNameByte(c)) {
            name += c;
        } else {
            return {};
        }
    }
    // A dot at the end is found only here, once the loop is over. The first byte is tested on its
    // own because some bytes may stand inside a name but not begin one.
    if (name.empty() || name.back() == '.' || !BeginsName(name.front())) {
        return {};
    }
    return name;
}

}  // namespace

PageLinks::PageLinks(const NameTable& table, std::uint32_t file, LinkCounts& counts,
                     std::string picture)
    : table_(table), file_(file), counts_(counts), picture_(std::move(picture)) {
    // The file's symbols are the range from first up to, but not including, end. Only procedures
    // that have a fragment enter the index, so SymbolOf answers kNone for a symbol of any other
    // kind.
    const NameTable::File& f = table_.FileAt(file_);
    for (std::uint32_t s = f.first; s < f.end; ++s) {
        if (IsProcedureKind(table_.SymbolAt(s).kind) && !table_.FragmentOf(s).empty()) {
            byFragment_.emplace(table_.FragmentOf(s), s);
        }
    }
}

std::uint32_t PageLinks::SymbolOf(std::string_view fragment) const {
    const auto at = byFragment_.find(fragment);
    return at == byFragment_.end() ? NameTable::kNone : at->second;
}

void PageLinks::AppendLink(std::string& html, NameTable::Target to, std::string_view text) const {
    html += "<a class=\"qm-ref\" href=\""sv;
    AppendEscaped(html, table_.Href(file_, to));
    html += "\">"sv;
    AppendEscaped(html, text);
    html += "</a>"sv;
}

// Goes through the declaration once, with two pieces of state. Text before `copied` is already in
// html, and the rest is written, escaped, only when a link interrupts it or the end is reached.
// `typeNext` says that the next name stands where a type is expected. In "x As Foo, y" the text "x
// As " is written first, then the link for Foo, then ", y".
void PageLinks::AppendDeclaration(std::string& html, std::string_view declaration) const {
    std::size_t copied = 0;
    bool typeNext = false;
    for (std::size_t i = 0; i < declaration.size();) {
        const char c = declaration[i];
        // A string literal is stepped over whole, so that an "As" inside it starts no type. A
        // doubled quote needs no case of its own: it ends one literal and at once begins another.
        // A literal left open runs to the end of the declaration.
        if (c == '"') {
            const std::size_t close = declaration.find('"', i + 1);
            i = close == std::string_view::npos ? declaration.size() : close + 1;
            typeNext = false;
            continue;
        }
        // A name is read only from its first byte. A letter that follows another name byte, as
        // after a digit, is passed over so that the tail of a word is not taken for a keyword or
        // type.
        if (!BeginsName(c) || (i > 0 && IsNameByte(declaration[i - 1]))) {
            i += 1;
            continue;
        }
        const std::string_view word = NameAt(declaration.substr(i));
        // In "As New Foo" the word after "As" is "New", which is no type. It falls through to the
        // keyword test at the end of the loop, which sets `typeNext` again for Foo.
        if (typeNext && !EqualsIgnoringCase(word, "New")) {
            typeNext = false;
            const std::string_view type = TypeNameAt(declaration.substr(i));
            const std::string bare(BareName(type));
            // A type of the language is passed over before the lookup, so it counts neither as
            // linked nor as left.
            if (IsIntrinsicType(bare)) {
                i += type.size();
                continue;
            }
            const NameTable::Target to = table_.Find(file_, bare, NameTable::Want::kType);
            if (!to) {
                ++counts_.typesLeft;
                i += type.size();
                continue;
            }
            ++counts_.typesLinked;
            AppendEscaped(html, declaration.substr(copied, i - copied));
            // The lookup used the bare name, but the link shows the type as written, qualifier
            // included.
            AppendLink(html, to, type);
            i += type.size();
            copied = i;
            continue;
        }
        typeNext = EqualsIgnoringCase(word, "As") || EqualsIgnoringCase(word, "New") ||
                   EqualsIgnoringCase(word, "Implements");
        i += word.size();
    }
    AppendEscaped(html, declaration.substr(copied));
}

void PageLinks::AppendSeeAlso(std::string& html, std::string_view text,
                              std::string_view contained) const {
    // A text with markup or character references can't be cut at commas and semicolons without
    // breaking them, a ";" being the end of a reference. It goes out whole in its contained form,
    // and nothing in it is counted.
    if (text.find('<') != std::string_view::npos || text.find('&') != std::string_view::npos) {
        html += contained;
        return;
    }
    char separator = 0;  // of the entry before, written before the next
    std::size_t start = 0;
    // The loop runs one step past the last byte, so that the end of the text closes the final
    // entry as a separator would.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ',' && text[i] != ';') {
            continue;
        }
        std::string_view entry = text.substr(start, i - start);
        const std::size_t lead = entry.find_first_not_of(" \t\r\n");
        entry = lead == std::string_view::npos ? std::string_view() : entry.substr(lead);
        // When the entry is empty, find_last_not_of gives npos, and adding 1 wraps it to 0, which
        // leaves the entry empty.
        entry = entry.substr(0, entry.find_last_not_of(" \t\r\n") + 1);
        start = i + 1;
        // An empty entry leaves before `separator` is set, so the one after the last real entry is
        // kept: "A;, B" comes out as "A; B".
        if (entry.empty()) {
            continue;
        }
        if (separator != 0) {
            html += separator;
            html += ' ';
        }
        separator = i < text.size() ? text[i] : ',';
        const std::string name = NameOfEntry(entry);
        const NameTable::Target to =
            name.empty() ? NameTable::Target{} : table_.Find(file_, name, NameTable::Want::kAny);
        if (to) {
            ++counts_.seeAlsoLinked;
            AppendLink(html, to, entry);
        } else {
            ++counts_.seeAlsoLeft;
            AppendEscaped(html, entry);
        }
    }
}

NameTable::Target PageLinks::OldTarget(std::string_view href) const {
    std::string_view fragment;
    if (const std::size_t hash = href.find('#'); hash != std::string_view::npos) {
        fragment = href.substr(hash + 1);
        href = href.substr(0, hash);
    }
    // Only a plain page name is mapped, ending in .html or .htm in any case and with something
    // before the ending. A path or a percent-encoded name gives an empty target.
    std::string_view stem;
    if (href.size() > 5 && EqualsIgnoringCase(href.substr(href.size() - 5), ".html")) {
        stem = href.substr(0, href.size() - 5);
    } else if (href.size() > 4 && EqualsIgnoringCase(href.substr(href.size() - 4), ".htm")) {
        stem = href.substr(0, href.size() - 4);
    } else {
        return {};
    }
    if (stem.find('/') != std::string_view::npos || stem.find('%') != std::string_view::npos) {
        return {};
    }
    // Name.bas.htm and the like: the module of that file.
    if (const std::size_t dot = stem.rfind('.'); dot != std::string_view::npos) {
        const std::string_view ext = stem.substr(dot + 1);
        for (const std::string_view e : {"bas"sv, "cls"sv, "frm"sv, "ctl"sv, "asp"sv, "inc"sv}) {
            // The extension counts only when its dot is the sole one in the stem. "Utils.bas.htm"
            // asks for the module Utils, and a miss ends the search there, whereas
            // "Utils.Open.htm" goes on to the lookup of "Utils.Open".
            if (EqualsIgnoringCase(ext, e) && stem.find('.') == dot) {
                const std::uint32_t m = table_.ModuleNamed(file_, stem.substr(0, dot));
                return m == NameTable::kNone ? NameTable::Target{} : NameTable::Target{m};
            }
        }
    }
    std::string name(stem);
    // The fragment becomes the last part of a dotted name, so "Utils.htm#Open" is looked up as
    // "Utils.Open".
    if (!fragment.empty()) {
        name += '.';
        name += fragment;
    }
    // A name without a dot is tried as a module first, so a module wins over another symbol of the
    // same name.
    if (name.find('.') == std::string::npos) {
        const std::uint32_t m = table_.ModuleNamed(file_, name);
        if (m != NameTable::kNone) {
            return {m};
        }
    }
    return table_.Find(file_, name, NameTable::Want::kAny);
}

// Where the next link of the authors' starts in the page from `from` on, or npos: found with
// the C library's search for a text, as most of a page holds none.
static std::size_t NextLink(const std::string& html, std::size_t from) {
    static constexpr std::string_view kOpen = "<a href=\"";
    // Without this test the subtraction below would wrap around when `from` lies past the end.
    if (from >= html.size()) {
        return std::string::npos;
    }
    const void* at = memmem(html.data() + from, html.size() - from, kOpen.data(), kOpen.size());
    return at == nullptr ? std::string::npos
                         : static_cast<std::size_t>(static_cast<const char*>(at) - html.data());
}

// Rewrites hrefs in place, from `from` on. The text searched for has href right after "<a ", so
// the links that AppendLink writes, with their class first, are not matched and are never mapped
// twice. Going on from `at + 1` stays right after a replacement, because the changed bytes all lie
// behind the "<" just handled.
void PageLinks::MapOldLinks(std::string& html, std::size_t from) const {
    static constexpr std::string_view kOpen = "<a href=\"";
    for (std::size_t at = NextLink(html, from); at != std::string::npos;
         at = NextLink(html, at + 1)) {
        const std::size_t value = at + kOpen.size();
        const std::size_t close = html.find('"', value);
        if (close == std::string::npos) {
            return;
        }
        const std::string_view href(html.data() + value, close - value);
        // An href with a colon names a scheme, and one that begins with "#" stays on its own page.
        // Neither is an old page link, so neither is counted.
        if (href.find(':') != std::string_view::npos || href.empty() || href.front() == '#') {
            continue;
        }
        const bool old = href.find(".htm") != std::string_view::npos ||
                         href.find(".HTM") != std::string_view::npos;
        if (!old) {
            continue;
        }
        const NameTable::Target to = OldTarget(href);
        if (!to) {
            ++counts_.oldLeft;
            continue;
        }
        ++counts_.oldLinked;
        // The new href is built in full before the replacement, as `href` points into html and
        // can't be used once html changes.
        std::string mapped;
        AppendEscaped(mapped, table_.Href(file_, to));
        html.replace(value, close - value, mapped);
    }
}

void PageLinks::AppendSymbolList(std::string& html, std::string_view title,
                                 const std::vector<std::uint32_t>& symbols) const {
    AppendTerm(html, title, symbols, [&](std::uint32_t s) {
        const NameTable::Symbol& symbol = table_.SymbolAt(s);
        std::string text;
        // A procedure of another file is shown with its module before it, as "Module.Name", and
        // one of this file by its name alone.
        if (symbol.file != file_) {
            text = table_.FileAt(symbol.file).module;
            text += '.';
        }
        text += table_.NameOf(s);
        AppendLink(html, {symbol.file, s}, text);
    });
}

void PageLinks::AppendCalls(std::string& html, std::string_view fragment) const {
    const std::uint32_t s = SymbolOf(fragment);
    if (s == NameTable::kNone) {
        return;
    }
    const std::vector<std::uint32_t> calls = table_.Calls(s);
    const std::vector<std::uint32_t> callers = table_.Callers(s);
    // With both lists empty nothing is written, as AppendTerm would leave a dl element without a
    // single term.
    if (calls.empty() && callers.empty()) {
        return;
    }
    html += "<dl class=\"qm-fields qm-calls\">\n"sv;
    AppendSymbolList(html, "Calls", calls);
    AppendSymbolList(html, "Called by", callers);
    html += "</dl>\n"sv;
}

void PageLinks::AppendFileList(std::string& html, std::string_view title,
                               const std::vector<std::uint32_t>& files) const {
    AppendTerm(html, title, files,
               [&](std::uint32_t f) { AppendLink(html, {f}, table_.FileAt(f).module); });
}

void PageLinks::AppendNeighbours(std::string& html) const {
    const NameTable::File& f = table_.FileAt(file_);
    if (f.uses.empty() && f.usedBy.empty()) {
        return;
    }
    html += "<section class=\"qm-neighbours\" id=\"qm-neighbours\">\n<dl class=\"qm-fields\">\n"sv;
    AppendFileList(html, "Uses", f.uses);
    AppendFileList(html, "Used by", f.usedBy);
    html += "</dl>\n"sv;
    // The picture goes in unescaped, so it has to be finished markup when it is given to the
    // constructor. It shows only along with the lists: a file with no neighbours has returned
    // above.
    if (!picture_.empty()) {
        html += "<figure class=\"qm-graph\">"sv;
        html += picture_;
        html += "</figure>\n"sv;
    }
    html += "</section>\n"sv;
}

bool PageLinks::HasDeclarations() const {
    const NameTable::File& f = table_.FileAt(file_);
    for (std::uint32_t s = f.first; s < f.end; ++s) {
        // Any kind that is not a procedure counts here, while AppendDeclarationRows writes rows
        // just for the kinds in its table. A new kind of declaration has to be added there too.
        if (!IsProcedureKind(table_.SymbolAt(s).kind)) {
            return true;
        }
    }
    return false;
}

void PageLinks::AppendDeclarationRow(std::string& toc, std::uint32_t s) const {
    const NameTable::File& f = table_.FileAt(file_);
    const NameTable::Symbol& symbol = table_.SymbolAt(s);
    toc += "<tr id=\""sv;
    toc += table_.FragmentOf(s);  // ASCII, made of name bytes, "_", "." and "-"
    toc += "\"><td class=\"qm-scope\">"sv;
    toc += symbol.isPublic ? "Public"sv : "Private"sv;
    toc += "</td><td class=\"qm-member\"><code>"sv;
    AppendEscaped(toc, table_.NameOf(s));
    toc += "</code></td><td class=\"qm-summary\">"sv;
    // An Enum's row names its members.
    std::size_t members = 0;
    // Members are taken to follow their Enum directly, so the walk stops at the first symbol of
    // another kind or at the file's end. For a row that is no Enum the condition fails at once and
    // the cell stays empty.
    for (std::uint32_t m = s + 1; symbol.kind == SymbolKind::kEnum && m < f.end &&
                                  table_.SymbolAt(m).kind == SymbolKind::kEnumMember;
         ++m) {
        // Reached with 12 names written and a further member at hand, so an Enum of 12 shows them
        // all and one of 13 shows 12 and the ellipsis.
        if (members == kMembersShown) {
            toc += ", \xE2\x80\xA6"sv;  // an ellipsis
            break;
        }
        toc += members++ == 0 ? ""sv : ", "sv;
        AppendEscaped(toc, table_.NameOf(m));
    }
    toc += "</td></tr>\n"sv;
}

void PageLinks::AppendDeclarationRows(std::string& toc) const {
    const NameTable::File& f = table_.FileAt(file_);
    static constexpr std::pair<SymbolKind, std::string_view> kGroups[] = {
        {SymbolKind::kType, "Types"},
        {SymbolKind::kEnum, "Enums"},
        {SymbolKind::kConst, "Constants"}};
    // The file's symbols are gone through once for each group, which gives the groups a fixed
    // order and keeps the table's order within each. The heading waits for the first match, so a
    // group without symbols leaves no empty table.
    for (const auto& [kind, title] : kGroups) {
        bool open = false;
        for (std::uint32_t s = f.first; s < f.end; ++s) {
            if (table_.SymbolAt(s).kind != kind) {
                continue;
            }
            if (!open) {
                toc += "<h3>"sv;
                toc += title;
                toc += "</h3>\n<table class=\"qm-members\"><tbody>\n"sv;
                open = true;
            }
            AppendDeclarationRow(toc, s);
        }
        if (open) {
            toc += "</tbody></table>\n"sv;
        }
    }
}

void PageLinks::AppendSearch(std::string& search) const {
    const NameTable::File& f = table_.FileAt(file_);
    std::string_view enumName;
    for (std::uint32_t s = f.first; s < f.end; ++s) {
        const NameTable::Symbol& symbol = table_.SymbolAt(s);
        std::string what;
        switch (symbol.kind) {
            case SymbolKind::kType:
                what = "Type";
                break;
            case SymbolKind::kEnum:
                what = "Enum";
                // Kept for the members that come next, whose entries name their Enum.
                enumName = table_.NameOf(s);
                break;
            case SymbolKind::kEnumMember:
                what = "Member of the Enum " + std::string(enumName);
                break;
            case SymbolKind::kConst:
                what = "Const";
                break;
            default:
                continue;
        }
        // Each entry is an array of name, description and fragment. The comma depends on `search`
        // being empty, so entries can be added to those already there, but an opening bracket of
        // the whole list must not be in the string yet.
        search += search.empty() ? "["sv : ",["sv;
        AppendScriptString(search, table_.NameOf(s));
        search += ',';
        AppendScriptString(search, what);
        search += ',';
        AppendScriptString(search, table_.FragmentOf(s));
        search += ']';
    }
}

}  // namespace qm::site
