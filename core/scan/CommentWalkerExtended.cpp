#include "core/scan/CommentWalker.h"

#include <algorithm>
#include <array>

#include "core/base/Ascii.h"
#include "core/scan/CommentLine.h"
#include "core/scan/DeclarationFinder.h"
#include "core/scan/Grammar.h"

namespace qm {

namespace {

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}

// The text after "Attribute" and blanks, when the line, without its leading LF, blanks and
// tabs, begins with them.
std::optional<std::string_view> AfterAttribute(std::string_view line) {
    std::size_t b = 0;
    if (b < line.size() && line[b] == '\n') {
        ++b;
    }
    while (b < line.size() && IsBlankByte(line[b])) {
        ++b;
    }
    static constexpr std::string_view kWord = "attribute";
    if (line.size() - b <= kWord.size() || !IsBlankByte(line[b + kWord.size()]) ||
        !StartsWithIgnoringCase(line.substr(b), kWord)) {
        return std::nullopt;
    }
    b += kWord.size();
    while (b < line.size() && IsBlankByte(line[b])) {
        ++b;
    }
    return line.substr(b);
}

// TEXT of NAME.VB_Description = "TEXT", blanks after the closing quote allowed.
std::optional<std::string> VbDescriptionOf(std::string_view rest) {
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos ||
        std::any_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dot), IsBlankByte)) {
        return std::nullopt;
    }
    std::string_view s = rest.substr(dot + 1);
    static constexpr std::string_view kKey = "vb_description";
    if (!StartsWithIgnoringCase(s, kKey)) {
        return std::nullopt;
    }
    s.remove_prefix(kKey.size());
    while (!s.empty() && IsBlankByte(s.front())) {
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() != '=') {
        return std::nullopt;
    }
    s.remove_prefix(1);
    while (!s.empty() && IsBlankByte(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlankByte(s.back())) {
        s.remove_suffix(1);
    }
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
        return std::nullopt;
    }
    return Unquoted(s.substr(1, s.size() - 2));
}

bool SameLowerWord(std::string_view word, std::string_view lower) {
    return EqualsIgnoringCase(word, lower);
}

bool BeginsLowerWord(std::string_view text, std::string_view lower) {
    return StartsWithIgnoringCase(text, lower);
}

// The text without its leading LF, blanks and tabs (and a UTF-8 byte order mark, which
// pages saved by some editors carry on a line that include files were pasted before).
std::string_view Unindented(std::string_view line) {
    std::size_t b = 0;
    if (b < line.size() && line[b] == '\n') {
        ++b;
    }
    if (line.substr(b).starts_with("\xEF\xBB\xBF")) {
        b += 3;
    }
    while (b < line.size() && IsBlankByte(line[b])) {
        ++b;
    }
    return line.substr(b);
}

// Whether the text begins with the lower-case word, then a blank or its end.
bool BeginsWithWord(std::string_view text, std::string_view word) {
    return BeginsLowerWord(text, word) &&
           (text.size() == word.size() || IsBlankByte(text[word.size()]) ||
            text[word.size()] == '\r');
}

// A conditional compilation line: #If, #ElseIf, #Else, #End If.
enum class Directive : unsigned char { kNone, kIf, kElse, kEnd };

Directive DirectiveOf(std::string_view line) {
    const std::string_view t = Unindented(line);
    if (t.empty() || t[0] != '#') {
        return Directive::kNone;
    }
    const std::string_view w = t.substr(1);
    if (BeginsWithWord(w, "if")) {
        return Directive::kIf;
    }
    if (BeginsWithWord(w, "elseif") || BeginsWithWord(w, "else")) {
        return Directive::kElse;
    }
    if (BeginsWithWord(w, "end") || BeginsWithWord(w, "endif")) {
        return Directive::kEnd;
    }
    return Directive::kNone;
}

// Whether the lower-case word occurs in the text, ignoring the case of ASCII letters.
bool ContainsLowerWord(std::string_view text, std::string_view lower) {
    for (std::size_t i = 0; i + lower.size() <= text.size(); ++i) {
        if (ToLowerAscii(text[i]) == lower[0] &&
            SameLowerWord(text.substr(i, lower.size()), lower)) {
            return true;
        }
    }
    return false;
}

// The line that holds position `pos` of the stored text.
long LineOfPosition(const LineStore& lines, std::size_t pos) {
    long lo = 1;
    long hi = lines.Count();
    while (lo < hi) {
        const long mid = lo + (hi - lo) / 2;
        if (lines.BreakOf(mid) < pos) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// The part of a name before its last "_", or nothing.
std::string_view OwnerOf(std::string_view name) {
    const std::size_t u = name.rfind('_');
    return u == std::string_view::npos || u == 0 ? std::string_view{} : name.substr(0, u);
}

// The lines a module's code begins with, after which its own comment block may come:
// Option, Implements, Class NAME and the Def<type> statements.
bool IsModuleLine(std::string_view t) {
    if (BeginsWithWord(t, "option") || BeginsWithWord(t, "implements") ||
        BeginsWithWord(t, "class")) {
        return true;
    }
    static constexpr std::array<std::string_view, 12> kDefs = {
        "defbool", "defbyte", "defcur", "defdate", "defdbl", "defdec",
        "defint",  "deflng",  "defobj", "defsng",  "defstr", "defvar"};
    return std::any_of(kDefs.begin(), kDefs.end(),
                       [&](std::string_view d) { return BeginsWithWord(t, d); });
}

// A line of a module's head that the file's block may lie after: VERSION, the Begin ... End
// blocks of a form or a class (`depth` counts them), Object =, Option, Implements, Class,
// the Def<type> lines, and in a page its HTML and script delimiters.
bool IsHeadLine(std::string_view line, int& depth) {
    const std::string_view t = Unindented(line);
    if (BeginsWithWord(t, "begin") || BeginsWithWord(t, "beginproperty")) {
        ++depth;
        return true;
    }
    if (BeginsWithWord(t, "end") || BeginsWithWord(t, "endproperty")) {
        depth = std::max(0, depth - 1);
        return true;
    }
    if (depth > 0) {
        return true;
    }
    if (!t.empty() && t[0] == '<') {
        return true;
    }
    return BeginsWithWord(t, "version") || BeginsLowerWord(t, "object ") ||
           BeginsLowerWord(t, "object=") || IsModuleLine(t) || BeginsLowerWord(t, "%>");
}

// The lines of a page that lie in JavaScript: the whole page when its directive names
// JScript, else its <script> blocks in another language than VBScript. Found from the page's
// "<" bytes, passing over its <% ... %> blocks.
class ScriptLines {
  public:
    explicit ScriptLines(const LineStore& lines)
        : lines_(lines), text_(lines.Stored()), count_(lines.Count()) {}

    // 1 for each line in JavaScript, by line number; empty for none.
    std::vector<unsigned char> Find() {
        // Only a page has script blocks: a Visual Basic module may name them in its strings.
        if (text_.find("<%") == std::string_view::npos) {
            return {};
        }
        for (std::size_t pos = 0; pos < text_.size();) {
            const std::size_t q = text_.find('<', pos);
            if (q == std::string_view::npos) {
                break;
            }
            const std::string_view at = text_.substr(q);
            if (at.size() >= 2 && at[1] == '%') {
                if (IsJScriptDirective(at)) {
                    Mark(1, count_);
                    break;
                }
                pos = AfterAspBlock(q);
            } else if (IsScriptTag(at)) {
                pos = AfterScriptBlock(q);
            } else {
                pos = q + 1;
            }
        }
        return std::move(on_);
    }

  private:
    // The page's directive names its language.
    static bool IsJScriptDirective(std::string_view at) {
        if (at.size() < 3 || at[2] != '@') {
            return false;
        }
        const std::string_view directive = at.substr(0, at.find("%>"));
        return ContainsLowerWord(directive, "language") &&
               (ContainsLowerWord(directive, "jscript") ||
                ContainsLowerWord(directive, "javascript"));
    }

    static bool IsScriptTag(std::string_view at) {
        return BeginsLowerWord(at, "<script") && at.size() > 7 &&
               (IsBlankByte(at[7]) || at[7] == '>' || at[7] == '\r' || at[7] == '\n');
    }

    // Where the reading goes on after the "<%" at q: after its "%>" (npos: nowhere).
    std::size_t AfterAspBlock(std::size_t q) const {
        const std::size_t close = text_.find("%>", q + 2);
        return close == std::string_view::npos ? close : close + 2;
    }

    // Where the reading goes on after the <script> tag at q and its block, marked unless it
    // is in VBScript (npos: nowhere).
    std::size_t AfterScriptBlock(std::size_t q) {
        const std::size_t tagEnd = text_.find('>', q);
        if (tagEnd == std::string_view::npos) {
            return tagEnd;
        }
        const std::size_t close = CloseOf(tagEnd);
        if (!ContainsLowerWord(text_.substr(q, tagEnd - q), "vbscript")) {
            Mark(LineOfPosition(lines_, q),
                 close < text_.size() ? LineOfPosition(lines_, close) : count_);
        }
        return close + 1;
    }

    // Where the case-insensitive "</script" is from `from` on.
    std::size_t CloseOf(std::size_t from) const {
        for (std::size_t q = text_.find('<', from); q != std::string_view::npos;
             q = text_.find('<', q + 1)) {
            if (BeginsLowerWord(text_.substr(q), "</script")) {
                return q;
            }
        }
        return text_.size();
    }

    void Mark(long from, long to) {
        if (on_.empty()) {
            on_.assign(static_cast<std::size_t>(count_) + 2, 0);
        }
        for (long i = from; i <= to; ++i) {
            on_[static_cast<std::size_t>(i)] = 1;
        }
    }

    const LineStore& lines_;
    std::string_view text_;
    long count_;
    std::vector<unsigned char> on_;
};

// The module's name, from its Attribute VB_Name = "Name" line among the lines of its head.
std::string VbNameOf(const LineStore& lines) {
    std::string module;
    int depth = 0;
    for (long j = 1; j <= lines.Count(); ++j) {
        const std::string_view line = lines.LineView(j);
        const std::optional<std::string_view> rest = AfterAttribute(line);
        if (!rest) {
            // Among the lines of the module's head: a form's holds its controls.
            if (ClassifyExtended(line, false).kind == LineKind::kCode &&
                (!IsHeadLine(line, depth) || IsModuleLine(Unindented(line)))) {
                break;
            }
            continue;
        }
        if (!module.empty()) {
            continue;
        }
        if (!BeginsLowerWord(*rest, "vb_name")) {
            continue;
        }
        const std::size_t open = rest->find('"');
        const std::size_t close = open == std::string_view::npos ? open : rest->find('"', open + 1);
        if (close != std::string_view::npos) {
            module.assign(rest->substr(open + 1, close - open - 1));
        }
    }
    return module;
}

// The names of the module's Implements lines, among the lines before its first declaration,
// without what precedes a dot, each followed by a blank.
std::string InterfacesOf(const LineStore& lines) {
    std::string interfaces;
    for (long j = 1; j <= lines.Count(); ++j) {
        const std::string_view t = Unindented(lines.LineView(j));
        if (BeginsWithWord(t, "implements")) {
            std::string_view name = t.substr(10);
            while (!name.empty() && IsBlankByte(name.front())) {
                name.remove_prefix(1);
            }
            const std::size_t dot = name.rfind('.');
            name = dot == std::string_view::npos ? name : name.substr(dot + 1);
            interfaces.append(NameAt(name));
            interfaces += ' ';
        } else if (!t.empty() && BeginsName(t.front()) && IsDeclarationLine(t)) {
            break;
        }
    }
    return interfaces;
}

// A conditional compilation line and where it lies.
struct DirectiveLine {
    long line;
    Directive directive;
};

// The conditional compilation lines, found from their "#": few lines hold one.
std::vector<DirectiveLine> DirectiveLinesOf(const LineStore& lines) {
    std::vector<DirectiveLine> directives;
    const std::string_view text = lines.Stored();
    for (std::size_t p = text.find('#'); p != std::string_view::npos; p = text.find('#', p + 1)) {
        std::size_t b = p;
        while (b > 0 && IsBlankByte(text[b - 1])) {
            --b;
        }
        if (b > 0 && text[b - 1] != '\n') {
            continue;  // not the first byte of its line
        }
        const long line = LineOfPosition(lines, p);
        const Directive directive = DirectiveOf(lines.LineView(line));
        if (directive != Directive::kNone) {
            directives.push_back({line, directive});
        }
    }
    return directives;
}

// The declarations of each open #If: those of the branches above the one at hand, and
// those of that branch.
class OpenBranches {
  public:
    void Read(Directive directive) {
        switch (directive) {
            case Directive::kIf:
                open_.emplace_back();
                break;
            case Directive::kElse:
                if (!open_.empty()) {
                    Branches& b = open_.back();
                    b.above.insert(b.above.end(), b.current.begin(), b.current.end());
                    b.current.clear();
                }
                break;
            case Directive::kEnd:
                if (!open_.empty()) {
                    open_.pop_back();
                }
                break;
            case Directive::kNone:
                break;
        }
    }

    bool Any() const { return !open_.empty(); }

    // Whether a branch above the one at hand of the innermost #If declares `key` (what a
    // declaration declares, see Declared); if none does, the one at hand does from now on.
    bool Repeats(const std::string& key) {
        Branches& b = open_.back();
        if (std::find(b.above.begin(), b.above.end(), key) != b.above.end()) {
            return true;
        }
        b.current.push_back(key);
        return false;
    }

  private:
    struct Branches {
        std::vector<std::string> above;
        std::vector<std::string> current;
    };
    std::vector<Branches> open_;
};

// JavaScript: a brace in the declaration, or on the next line that is not blank.
bool ReadsAsJavaScript(const LineStore& lines, const Declaration& d) {
    const long last = LastLineOf(lines, d);
    bool brace = false;
    for (long j = d.line; j <= last && !brace; ++j) {
        brace = lines.LineView(j).find('{') != std::string_view::npos;
    }
    for (long j = last + 1; j <= lines.Count() && !brace; ++j) {
        const std::string_view t = Unindented(lines.LineView(j));
        if (!t.empty()) {
            brace = t.front() == '{';
            break;
        }
    }
    return brace;
}

}  // namespace

// What a declaration declares: its kind words (those of its head but the scope, Default,
// Static and PtrSafe), lower case, a blank after each, and its name as written ("property get ",
// "Name").
struct CommentWalker::Declared {
    std::string kind;
    std::string_view name;
};

CommentWalker::Declared CommentWalker::DeclaredBy(std::string_view text) {
    const DeclarationForm form = ReadDeclaration(text);
    Declared d;
    for (std::size_t i = 0; i < form.count; ++i) {
        const std::string_view w = form.words[i];
        if (EqualsIgnoringCase(w, "public") || EqualsIgnoringCase(w, "private") ||
            EqualsIgnoringCase(w, "friend") || EqualsIgnoringCase(w, "default") ||
            EqualsIgnoringCase(w, "static") || EqualsIgnoringCase(w, "ptrsafe")) {
            continue;
        }
        d.kind += ToLowerAscii(w);
        d.kind += ' ';
    }
    d.name = form.name;
    return d;
}

ExtendedLine CommentWalker::See(long j, bool up) const {
    if (InScript(j)) {
        return {LineKind::kCode};
    }
    return ClassifyExtended(lines_.LineView(j), up);
}

bool CommentWalker::InScript(long j) const {
    if (!scripts_) {
        scripts_ = ScriptLines(lines_).Find();
    }
    return !scripts_->empty() && (*scripts_)[static_cast<std::size_t>(j)] != 0;
}

std::string_view CommentWalker::ModuleName() const {
    if (!module_) {
        module_ = VbNameOf(lines_);
        interfaces_ = InterfacesOf(lines_);
    }
    return *module_;
}

void CommentWalker::WalkUp(long k, std::vector<Gathered>& out) const {
    out.clear();
    bool gap = false;
    for (long j = std::min(k - 1, lines_.Count()); j >= 1; --j) {
        const ExtendedLine e = See(j, true);
        if (e.kind == LineKind::kCode) {
            break;
        }
        if (e.kind == LineKind::kBlank) {
            gap = true;
            continue;
        }
        if (!out.empty()) {
            out.back().gapBefore = gap;
        }
        out.push_back({j, e.pos, e.size, false});
        gap = false;
    }
    std::reverse(out.begin(), out.end());
}

void CommentWalker::WalkDown(long k, bool deep, std::vector<Gathered>& out, long& stop) const {
    out.clear();
    bool gap = false;
    int depth = 0;
    const long count = lines_.Count();
    long j = std::max(k + 1, 1L);
    for (; j <= count; ++j) {
        const std::string_view line = lines_.LineView(j);
        const ExtendedLine e = See(j, false);
        if (e.kind == LineKind::kCode) {
            // The file's block lies after the module's head only: a comment after other code
            // is about that code.
            if (!deep || !out.empty() || IsDeclarationLine(line) || !IsHeadLine(line, depth) ||
                InScript(j)) {
                break;
            }
            continue;
        }
        if (e.kind == LineKind::kBlank) {
            gap = !out.empty();
            continue;
        }
        out.push_back({j, e.pos, e.size, gap});
        gap = false;
    }
    stop = j;
}

void CommentWalker::Join(const std::vector<Gathered>& gathered, bool up, std::string& text) const {
    bool first = true;
    for (const Gathered& g : gathered) {
        if (up && !first) {
            text += ' ';
        }
        first = false;
        AppendCleaned(text, lines_.LineView(g.line).substr(g.pos, g.size), up);
        if (!up) {
            text += ' ';
        }
    }
    if (up && !gathered.empty()) {
        text.append(gathered.size() + 1, ' ');
    }
}

Lead CommentWalker::LeadOf(const std::vector<Gathered>& gathered,
                           std::string_view declaration) const {
    std::vector<LeadLine> lead;
    for (const Gathered& g : gathered) {
        const std::string_view line = lines_.LineView(g.line);
        if (HoldsMarker(line.substr(g.pos, g.size))) {
            break;
        }
        lead.push_back({LeadLineText(line), g.gapBefore});
    }
    if (lead.empty()) {
        return {};  // most documented code begins its block with a tag
    }
    const std::string_view name =
        declaration.empty() ? std::string_view{} : DeclaredBy(declaration).name;
    ModuleName();
    return ReadLead(lead, {OwnerOf(name), name, *module_, *interfaces_});
}

std::optional<std::string> CommentWalker::Annotation(const std::vector<Gathered>& gathered,
                                                     std::string_view word) const {
    for (auto it = gathered.rbegin(); it != gathered.rend(); ++it) {
        if (std::optional<std::string> text =
                AnnotationText(LeadLineText(lines_.LineView(it->line)), word)) {
            return text;
        }
    }
    return std::nullopt;
}

std::string CommentWalker::VbDescription(long last) const {
    for (long j = last + 1; j <= lines_.Count(); ++j) {
        const std::optional<std::string_view> rest = AfterAttribute(lines_.LineView(j));
        if (!rest) {
            break;
        }
        if (std::optional<std::string> text = VbDescriptionOf(*rest)) {
            return std::move(*text);
        }
    }
    return {};
}

std::vector<Declaration> CommentWalker::ListedDeclarations() const {
    std::vector<Declaration> listed;
    const std::vector<Declaration> found = FindDeclarations(lines_, Reading::kExtended);
    if (found.empty()) {
        return listed;
    }
    listed.reserve(found.size());
    const std::vector<DirectiveLine> directives = DirectiveLinesOf(lines_);
    OpenBranches open;
    std::size_t next = 0;  // the first directive not yet read
    std::string key;
    for (const Declaration& d : found) {
        for (; next < directives.size() && directives[next].line < d.line; ++next) {
            open.Read(directives[next].directive);
        }
        if (InScript(d.line) || ReadsAsJavaScript(lines_, d)) {
            continue;
        }
        if (open.Any()) {
            const Declared what = DeclaredBy(lines_.LineView(d.line).substr(d.pos, d.size));
            key = what.kind;
            key += ToLowerAscii(what.name);
            if (open.Repeats(key)) {
                continue;
            }
        }
        listed.push_back(d);
    }
    return listed;
}

struct CommentWalker::Work {
    std::vector<Gathered> up;
    std::vector<Gathered> down;
    std::string text;
    std::string declaration;
    std::vector<std::string_view> remarks;
    std::vector<std::string_view> seeAlso;
    Lead lead;
    Site site;
};

void CommentWalker::Describe(const Declaration& d, Work& w, TagValues& values) const {
    DeclarationText(lines_, d, w.declaration);
    const long last = LastLineOf(lines_, d);
    WalkUp(d.line, w.up);
    w.down.clear();
    long stop = last + 1;
    // A Declare, an Event and a procedure written on one line have no body to comment.
    if (!d.bodyless && !EndsItsBody(lines_.LineView(last))) {
        WalkDown(last, false, w.down, stop);
    }
    w.text.clear();
    Join(w.up, true, w.text);
    Join(w.down, false, w.text);
    w.remarks.clear();
    w.seeAlso.clear();
    ParseExtendedTags(w.text, values, w.remarks, w.seeAlso);
    w.lead = LeadOf(w.up, lines_.LineView(d.line).substr(d.pos, d.size));
    std::string fallback;
    if (values.Field(kDescTag).empty()) {
        std::optional<std::string> annotation = Annotation(w.down, "@description(");
        if (!annotation) {
            annotation = Annotation(w.up, "@description(");
        }
        if (annotation) {
            fallback = std::move(*annotation);
        }
        if (fallback.empty()) {
            fallback = w.lead.purpose;
        }
        if (fallback.empty()) {
            fallback = w.lead.description;
        }
        if (fallback.empty()) {
            fallback = VbDescription(last);
        }
    }
    if (values.Field(kAuthorTag).empty() && !w.lead.author.empty()) {
        values.Take(kAuthorTag, w.lead.author);
    }
    if (values.Field(kReturnTag).empty() && !w.lead.returns.empty()) {
        values.Take(kReturnTag, w.lead.returns);
    }
    MakeExtended(values, fallback, w.remarks, w.seeAlso);
    w.site = {d, w.up.empty() ? d.line : w.up.front().line, last, stop};
}

void CommentWalker::GetFunctionsExtended(Sink& sink) {
    const std::vector<Declaration> listed = ListedDeclarations();
    // A Property Let or Set without a description shows its Get's: found by name, read when
    // asked for. Only a property's declaration is read for its kind and name.
    std::vector<Declared> declared(listed.size());
    std::vector<std::string> gets;
    std::vector<std::size_t> getAt;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string_view text =
            lines_.LineView(listed[i].line).substr(listed[i].pos, listed[i].size);
        if (ContainsLowerWord(text.substr(0, std::min<std::size_t>(text.size(), 48)), "property")) {
            declared[i] = DeclaredBy(text);
            if (declared[i].kind == "property get ") {
                gets.push_back(ToLowerAscii(declared[i].name));
                getAt.push_back(i);
            }
        }
    }
    Work work;
    TagValues values;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const Declaration& d = listed[i];
        Describe(d, work, values);
        const bool setter =
            declared[i].kind == "property let " || declared[i].kind == "property set ";
        if (setter && values.MadeDescription().empty() && !gets.empty()) {
            const auto it = std::find(gets.begin(), gets.end(), ToLowerAscii(declared[i].name));
            if (it != gets.end()) {
                Work other;
                TagValues got;
                Describe(listed[getAt[static_cast<std::size_t>(it - gets.begin())]], other, got);
                if (!got.MadeDescription().empty()) {
                    values.SetMade(got.MadeDescription(), values.SeeAlso());
                }
            }
        }
        sink.Found(work.site);
        sink.Procedure(work.declaration, values);
        values.Clear();
    }
}

void CommentWalker::FileLead(std::vector<Gathered>& block, long& stop, Lead& lead) const {
    block.clear();
    stop = 0;
    lead = {};
    // The walk starts at line 2; a declaration on line 1 leaves nothing to the file.
    if (lines_.Count() < 1 || IsDeclarationLine(lines_.LineView(1))) {
        return;
    }
    WalkDown(1, true, block, stop);
    lead = LeadOf(block, {});
    // A block of licence and headings only, ended by a line of the module's head (Option
    // Explicit, say), is followed by the one after that line, unless that one lies directly
    // above a line of code, which it is about.
    std::vector<Gathered> next;
    const auto tagged = [&](const std::vector<Gathered>& lines) {
        return std::any_of(lines.begin(), lines.end(), [&](const Gathered& g) {
            return HoldsMarker(lines_.LineView(g.line).substr(g.pos, g.size));
        });
    };
    while (lead.description.empty() && lead.purpose.empty() && !tagged(block) &&
           stop <= lines_.Count() && IsModuleLine(Unindented(lines_.LineView(stop))) &&
           !InScript(stop)) {
        long after = 0;
        WalkDown(stop, true, next, after);
        if (next.empty() || (after <= lines_.Count() && after - 1 == next.back().line &&
                             !IsDeclarationLine(lines_.LineView(after)))) {
            break;
        }
        block.swap(next);
        stop = after;
        lead = LeadOf(block, {});
    }
    // The comment lines directly above the line of code that ends the block, after a blank
    // line, are about that code, not the file: unless a rule closes them, as it closes a
    // file's header box.
    if (!block.empty() && stop <= lines_.Count() && block.back().line == stop - 1 &&
        !IsDecorationText(LeadLineText(lines_.LineView(block.back().line)))) {
        const std::string_view line = lines_.LineView(stop);
        std::size_t keep = block.size();
        while (keep > 0 && !block[keep - 1].gapBefore) {
            --keep;
        }
        if (keep > 0 && !IsDeclarationLine(line) && !IsModuleLine(Unindented(line))) {
            block.resize(keep - 1);
            lead = LeadOf(block, {});
        }
    }
}

void CommentWalker::FileBlock(std::vector<Gathered>& block, long& stop) const {
    Lead lead;
    FileLead(block, stop, lead);
}

void CommentWalker::FileComments(std::string& cFileName, Methods& oFileMethods) {
    if (reading_ == Reading::kDefault) {
        // Not walked here: the default reading gathers the file's text as a whole.
        return;
    }
    std::vector<Gathered> block;
    long stop = 0;
    Lead lead;
    FileLead(block, stop, lead);
    std::string text;
    Join(block, false, text);
    TagValues values;
    std::vector<std::string_view> remarks;
    std::vector<std::string_view> seeAlso;
    ParseExtendedTags(text, values, remarks, seeAlso);
    std::string fallback;
    if (values.Field(kDescTag).empty()) {
        if (std::optional<std::string> annotation = Annotation(block, "@moduledescription(")) {
            fallback = std::move(*annotation);
        }
        if (fallback.empty()) {
            fallback = lead.purpose;
        }
        if (fallback.empty()) {
            // A block that runs on to the first declaration, with nothing but blank lines
            // between, is that procedure's too: its last part is the procedure's, and the
            // file keeps the first only when there is another after it.
            const bool runsOn = !block.empty() && stop <= lines_.Count() &&
                                IsDeclarationLine(lines_.LineView(stop));
            if (!runsOn) {
                fallback = std::move(lead.description);
            } else if (lead.parts >= 2) {
                fallback = std::move(lead.first);
            }
        }
    }
    if (values.Field(kAuthorTag).empty() && !lead.author.empty()) {
        values.Take(kAuthorTag, lead.author);
    }
    if (values.Field(kReturnTag).empty() && !lead.returns.empty()) {
        values.Take(kReturnTag, lead.returns);
    }
    MakeExtended(values, fallback, remarks, seeAlso);
    values.AddTo(cFileName, oFileMethods);
}

}  // namespace qm
