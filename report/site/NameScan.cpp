#include "report/site/NameScan.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/base/Ascii.h"
#include "core/fs/SourceText.h"
#include "core/scan/CommentWalker.h"
#include "core/scan/DeclarationFinder.h"
#include "core/scan/Grammar.h"
#include "core/scan/LineStore.h"
#include "report/page/IndexLinks.h"
#include "report/site/HtmlText.h"

namespace qm::site {

using namespace std::string_view_literals;

namespace {

constexpr bool IsBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlankByte(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlankByte(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The first word of a text and the rest after it, its blanks skipped.
std::string_view TakeWord(std::string_view& s) {
    s = Trimmed(s);
    const std::string_view word = NameAt(s);
    s.remove_prefix(word.size());
    s = Trimmed(s);
    return word;
}

bool IsWord(std::string_view word, std::string_view keyword) {
    return EqualsIgnoringCase(word, keyword);
}

// The parts of a list split at its commas, none inside a string or parentheses.
std::vector<std::string_view> SplitList(std::string_view list) {
    std::vector<std::string_view> parts;
    int depth = 0;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            depth = std::max(0, depth - 1);
        } else if (c == ',' && depth == 0) {
            parts.push_back(Trimmed(list.substr(start, i - start)));
            start = i + 1;
        }
    }
    parts.push_back(Trimmed(list.substr(start)));
    return parts;
}

// A name of the code, as a word of a statement.
struct Token {
    std::string_view name;  // without brackets
    std::size_t end = 0;    // where it ends in the statement, its type character included
    bool member = false;    // after "." or "!": a member of something before it
    bool named = false;     // a named argument, before ":="
};

// Where the literal or number at i ends, or i itself when none begins there: a string, a
// hexadecimal or octal number, a number, a date.
std::size_t SkipLiteral(std::string_view s, std::size_t i) {
    const char c = s[i];
    const auto past = [&](char close) {
        const std::size_t at = s.find(close, i + 1);
        return at == std::string_view::npos ? s.size() : at + 1;
    };
    if (c == '"') {
        return past('"');
    }
    if (c == '#' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
        return past('#');
    }
    std::size_t j = i;
    if (c == '&' && i + 1 < s.size() &&
        (s[i + 1] == 'H' || s[i + 1] == 'h' || s[i + 1] == 'O' || s[i + 1] == 'o')) {
        j += 2;
    } else if (!(c >= '0' && c <= '9')) {
        return i;
    }
    while (j < s.size() && (IsNameByte(s[j]) || s[j] == '.')) {
        ++j;
    }
    return j;
}

// A type character after a name: String, Integer, Long, Single, Double, Currency.
constexpr bool IsTypeCharacter(char c) {
    return c == '$' || c == '%' || c == '&' || c == '!' || c == '#' || c == '@';
}

// The name that begins at i, with what follows it.
Token NameToken(std::string_view s, std::size_t i, char before) {
    std::size_t n = i;
    if (s[i] != '[') {
        while (n < s.size() && IsNameByte(s[n])) {
            ++n;
        }
    }
    const std::string_view word = s[i] == '[' ? NameAt(s.substr(i)) : s.substr(i, n - i);
    Token t;
    t.name = BareName(word);
    t.member = before == '.' || before == '!';
    i += word.size();
    if (i < s.size() && IsTypeCharacter(s[i]) && !(i + 1 < s.size() && BeginsName(s[i + 1]))) {
        ++i;  // a type character
    }
    t.end = i;
    while (i < s.size() && IsBlankByte(s[i])) {
        ++i;
    }
    t.named = s.substr(i, 2) == ":="sv;
    return t;
}

// The names of a statement outside its strings, in order; numbers, dates and operators left
// out. In `tokens`, whose room is used again.
void TokensOf(std::string_view s, std::vector<Token>& tokens) {
    tokens.clear();
    char before = ' ';  // the last byte that is no blank, before the name
    for (std::size_t i = 0; i < s.size();) {
        if (const std::size_t past = SkipLiteral(s, i); past != i) {
            i = past;
            before = '0';
        } else if (BeginsName(s[i])) {
            tokens.push_back(NameToken(s, i, before));
            i = tokens.back().end;
            before = 'a';
        } else {
            if (!IsBlankByte(s[i])) {
                before = s[i];
            }
            ++i;
        }
    }
}

// A type named after As or New, as keys: (0, name), or (qualifier, name) when it is written
// "Q.Name"; (0, 0) when no name begins the text.
std::pair<std::uint64_t, std::uint64_t> TypeNamed(std::string_view s) {
    const std::string_view first = NameAt(s);
    if (first.empty()) {
        return {};
    }
    s.remove_prefix(first.size());
    if (!s.empty() && s.front() == '.') {
        const std::string_view second = NameAt(s.substr(1));
        if (!second.empty()) {
            return {NameKey(BareName(first)), NameKey(BareName(second))};
        }
    }
    return {0, NameKey(BareName(first))};
}

// The name and the type of one item of a declaration list ("a() As Long", "ByVal b As T = 1",
// "C As New D"); the type empty when none is named.
struct Declared {
    std::string_view name;
    std::pair<std::uint64_t, std::uint64_t> type;
};

Declared ReadDeclared(std::string_view item) {
    Declared d;
    for (;;) {
        std::string_view rest = item;
        const std::string_view word = TakeWord(rest);
        if (IsWord(word, "Optional") || IsWord(word, "ByVal") || IsWord(word, "ByRef") ||
            IsWord(word, "ParamArray") || IsWord(word, "WithEvents")) {
            item = rest;
            continue;
        }
        break;
    }
    item = Trimmed(item);
    d.name = BareName(NameAt(item));
    for (std::size_t at = 0; at + 4 <= item.size(); ++at) {
        if (IsBlankByte(item[at]) && StartsWithIgnoringCase(item.substr(at + 1), "As") &&
            at + 3 < item.size() && IsBlankByte(item[at + 3])) {
            std::string_view rest = item.substr(at + 4);
            rest = Trimmed(rest);
            if (StartsWithIgnoringCase(rest, "New") && rest.size() > 3 && IsBlankByte(rest[3])) {
                rest = Trimmed(rest.substr(3));
            }
            d.type = TypeNamed(rest);
            break;
        }
    }
    return d;
}

// The words no procedure may be named, which a body holds most: left out of the calls.
bool IsKeyword(std::uint64_t key) {
    static const std::unordered_set<std::uint64_t> kKeywords = [] {
        std::unordered_set<std::uint64_t> keys;
        for (const std::string_view word :
             {"if",        "then",    "else",    "elseif",   "end",      "dim",      "as",
              "set",       "call",    "for",     "to",       "next",     "each",     "in",
              "do",        "loop",    "while",   "wend",     "until",    "with",     "select",
              "case",      "exit",    "sub",     "function", "property", "not",      "and",
              "or",        "xor",     "mod",     "is",       "nothing",  "true",     "false",
              "new",       "let",     "get",     "byval",    "byref",    "optional", "on",
              "error",     "resume",  "goto",    "me",       "redim",    "preserve", "static",
              "const",     "empty",   "null",    "step",     "string",   "long",     "integer",
              "boolean",   "double",  "variant", "object",   "byte",     "single",   "currency",
              "date",      "private", "public",  "friend",   "return",   "typeof",   "raiseevent",
              "addressof", "like",    "eqv",     "imp",      "gosub",    "option",   "explicit"}) {
            keys.insert(NameKey(word));
        }
        return keys;
    }();
    return kKeywords.count(key) != 0;
}

// A procedure being read: what shadows names in it, and what it uses.
struct OpenProcedure {
    std::size_t symbol = 0;
    std::unordered_map<std::uint64_t, std::uint64_t> locals;  // name: its type, or 0
    std::vector<std::uint64_t> used;                          // in order, repeated
    std::vector<std::pair<std::uint64_t, std::uint64_t>> qualified;
};

// Reads the statements of a source one by one.
class NameReader {
  public:
    NameReader(FileScan& scan, std::string_view fileName) : scan_(scan) {
        std::string_view base = fileName;
        const std::size_t dot = base.rfind('.');
        if (dot != std::string_view::npos && dot > 0) {
            base = base.substr(0, dot);
        }
        scan_.module = base;
        scan_.kind = ModuleKindOf(fileName);
        page_ = scan_.kind == ModuleKind::kPage;
    }

    void Read(const LineStore& lines);
    // The names the module's own variables give: they shadow those of other modules.
    void Finish();

  private:
    void Logical(std::string_view code, long line);
    // One statement of a logical line, `at` where it starts in the line when a colon ends it
    // (npos for the last); false when the rest of the line is a comment.
    bool Statements(std::string_view part, long line, std::size_t at);
    void Statement(std::string_view s, long line);
    void InProcedure(std::string_view s);
    void Outside(std::string_view s, long line);
    struct Scope {
        bool scoped = false;  // Public, Global, Private or Friend written
        bool isPublic = true;
    };
    void Declarations(std::string_view s, long line);
    // A declaration of the code outside procedures: `word` Type, Enum, Const, Dim or Static,
    // `rest` what follows it.
    void Declare(std::string_view word, std::string_view rest, Scope scope, long line);
    // What a qualifier stands for: the module of Me, the type of a variable, or itself.
    std::uint64_t QualifierOf(std::uint64_t key, std::string_view name) const;
    void StartProcedure(std::string_view s, long line, Head head);
    void EndProcedure();
    void AddSymbol(SymbolKind kind, bool isPublic, std::string_view name, long line);
    void AddTypeRef(std::pair<std::uint64_t, std::uint64_t> type);
    void ReadLocals(std::string_view list);
    void Use(std::string_view s);
    // The type named after the word of token k (As, New, TypeOf) of the statement: its token,
    // which the calls pass over.
    std::size_t UseType(std::string_view s, std::size_t k);
    // The code parts of a line of an ASP source, added to `code`, as far as they go.
    void AspCode(std::string_view line, std::string& code);

    FileScan& scan_;
    bool page_ = false;
    bool inCode_ = false;    // ASP: inside "<%" or a server script
    bool inScript_ = false;  // ASP: inside a server script block
    enum class Block : unsigned char { kNone, kType, kEnum } block_ = Block::kNone;
    bool enumPublic_ = true;  // the scope of the Enum being read, which its members share
    bool inProcedure_ = false;
    OpenProcedure open_;
    std::unordered_map<std::uint64_t, std::uint64_t> moduleVariables_;  // name: type, or 0
    std::unordered_set<std::uint64_t> typeRefSeen_;
    std::vector<Token> tokens_;  // of the statement at hand
};

// Where the code of a server script block that a tag at the front of `rest` opens begins,
// or npos when the tag opens none (a script in JavaScript is no code of the pages).
std::size_t ServerScriptAt(std::string_view rest) {
    if (!StartsWithIgnoringCase(rest, "<script")) {
        return std::string_view::npos;
    }
    const std::size_t close = rest.find('>');
    const std::string tag = ToLowerAscii(rest.substr(0, close));
    if (tag.find("runat") == std::string::npos || tag.find("javascript") != std::string::npos ||
        tag.find("jscript") != std::string::npos) {
        return std::string_view::npos;
    }
    return close == std::string_view::npos ? rest.size() : close + 1;
}

// Where the code after the HTML from i on begins (inside "<%", "<%=" or a server script),
// and whether in a script; npos when none begins in the line.
std::pair<std::size_t, bool> CodeStart(std::string_view line, std::size_t i) {
    const std::size_t open = line.find("<%", i);
    for (std::size_t s = line.find('<', i); s != std::string_view::npos && s < open;
         s = line.find('<', s + 1)) {
        if (const std::size_t script = ServerScriptAt(line.substr(s));
            script != std::string_view::npos) {
            return {s + script, true};
        }
    }
    if (open == std::string_view::npos) {
        return {std::string_view::npos, false};
    }
    std::size_t at = open + 2;
    if (at < line.size() && (line[at] == '=' || line[at] == '@')) {
        ++at;
    }
    return {at, false};
}

void NameReader::AspCode(std::string_view line, std::string& code) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (!inCode_) {
            const auto [at, script] = CodeStart(line, i);
            if (at == std::string_view::npos) {
                return;
            }
            inCode_ = true;
            inScript_ = script;
            i = at;
            code += ':';
            continue;
        }
        const std::size_t close =
            inScript_ ? ToLowerAscii(line).find("</script", i) : line.find("%>", i);
        if (close == std::string_view::npos) {
            code.append(line.substr(i));
            return;
        }
        code.append(line.substr(i, close - i));
        code += ':';
        inCode_ = inScript_ = false;
        i = close + 2;
    }
}

// The code of a line without its comment: from an apostrophe outside strings on.
std::string_view WithoutComment(std::string_view code) {
    // Most lines of code hold no apostrophe: found at once.
    if (code.find('\'') == std::string_view::npos) {
        return code;
    }
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '"') {
            quoted = !quoted;
        } else if (code[i] == '\'' && !quoted) {
            return code.substr(0, i);
        }
    }
    return code;
}

void NameReader::Read(const LineStore& lines) {
    std::string logical;
    std::string code;
    long start = 0;
    for (long i = 1, count = lines.Count(); i <= count; ++i) {
        std::string_view line = lines.LineView(i);
        if (!line.empty() && line.front() == '\n') {
            line.remove_prefix(1);
        }
        if (page_) {
            code.clear();
            AspCode(line, code);
            line = code;
        }
        const std::string_view part = Trimmed(WithoutComment(line));
        if (logical.empty()) {
            start = i;
        }
        if (part == "_"sv ||
            (part.size() >= 2 && part.back() == '_' && IsBlankByte(part[part.size() - 2]))) {
            logical.append(part.substr(0, part.size() - 1));
            logical += ' ';
            continue;
        }
        if (logical.empty()) {
            Logical(part, start);  // the common case: a line of its own
            continue;
        }
        logical.append(part);
        Logical(logical, start);
        logical.clear();
    }
    if (!logical.empty()) {
        Logical(logical, start);
    }
    if (inProcedure_) {
        EndProcedure();
    }
}

void NameReader::Logical(std::string_view code, long line) {
    // Most lines hold one statement: no colon to look at.
    if (code.find(':') == std::string_view::npos) {
        Statements(code, line, std::string_view::npos);
        return;
    }
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && code[i] == ':' && !(i + 1 < code.size() && code[i + 1] == '=')) {
            if (!Statements(code.substr(start, i - start), line, start)) {
                return;
            }
            start = i + 1;
        }
    }
    Statements(code.substr(start), line, std::string_view::npos);
}

bool NameReader::Statements(std::string_view part, long line, std::size_t at) {
    const std::string_view s = Trimmed(part);
    // A label at the start of a line ("Done:") is no statement.
    if (at == 0 && !s.empty() && NameAt(s).size() == s.size()) {
        return true;
    }
    if (StartsWithIgnoringCase(s, "Rem") && (s.size() == 3 || IsBlankByte(s[3]))) {
        return false;  // the rest of the line is a comment
    }
    if (!s.empty()) {
        Statement(s, line);
    }
    return true;
}

void NameReader::Statement(std::string_view s, long line) {
    if (s.front() == '#') {
        return;  // conditional compilation: both branches are read
    }
    if (inProcedure_) {
        InProcedure(s);
    } else {
        Outside(s, line);
    }
}

bool IsEndOf(std::string_view s, std::initializer_list<std::string_view> kinds) {
    std::string_view rest = s;
    if (!IsWord(TakeWord(rest), "End")) {
        return false;
    }
    const std::string_view kind = TakeWord(rest);
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](std::string_view k) { return IsWord(kind, k); });
}

void NameReader::InProcedure(std::string_view s) {
    // Told from the first letter first: most statements are neither an End nor a declaration.
    const char first = ToLowerAscii(s.front());
    if (first == 'e' && IsEndOf(s, {"Sub", "Function", "Property"})) {
        EndProcedure();
        return;
    }
    std::string_view rest = s;
    const std::string_view word =
        first == 'd' || first == 's' || first == 'c' ? TakeWord(rest) : std::string_view();
    if (IsWord(word, "Dim") || IsWord(word, "Static") || IsWord(word, "Const")) {
        if (IsWord(word, "Static") && HeadOf(rest) != Head::kNone) {
            return;
        }
        ReadLocals(rest);
    }
    Use(s);
}

void NameReader::ReadLocals(std::string_view list) {
    for (const std::string_view item : SplitList(list)) {
        const std::string_view head = item.substr(0, item.find('='));
        Declared d = ReadDeclared(head);
        if (d.name.empty()) {
            continue;
        }
        AddTypeRef(d.type);
        open_.locals[NameKey(d.name)] = d.type.second;
    }
}

std::uint64_t NameReader::QualifierOf(std::uint64_t key, std::string_view name) const {
    if (EqualsIgnoringCase(name, "Me")) {
        return NameKey(scan_.module);
    }
    if (const auto local = open_.locals.find(key); local != open_.locals.end()) {
        return local->second;
    }
    if (const auto var = moduleVariables_.find(key); var != moduleVariables_.end()) {
        return var->second;
    }
    return key;
}

std::size_t NameReader::UseType(std::string_view s, std::size_t k) {
    const std::vector<Token>& tokens = tokens_;
    if (k + 1 < tokens.size() && EqualsIgnoringCase(tokens[k + 1].name, "New")) {
        ++k;
    }
    if (k + 1 < tokens.size()) {
        const Token& type = tokens[k + 1];
        std::size_t from = type.end - type.name.size();
        from -= from > 0 && s[from - 1] == '[' ? 1 : 0;
        AddTypeRef(TypeNamed(s.substr(from)));
        ++k;
    }
    return k;
}

void NameReader::Use(std::string_view s) {
    std::vector<Token>& tokens = tokens_;
    TokensOf(s, tokens);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.member || t.named || t.name.empty()) {
            continue;
        }
        const bool hasNext = k + 1 < tokens.size();
        if (EqualsIgnoringCase(t.name, "As") || EqualsIgnoringCase(t.name, "New") ||
            EqualsIgnoringCase(t.name, "TypeOf")) {
            k = UseType(s, k);
            continue;
        }
        const std::uint64_t key = NameKey(t.name);
        if (hasNext && tokens[k + 1].member && t.end < s.size() && s[t.end] == '.') {
            if (const std::uint64_t qualifier = QualifierOf(key, t.name); qualifier != 0) {
                open_.qualified.emplace_back(qualifier, NameKey(tokens[k + 1].name));
            }
            ++k;
        } else if (!IsKeyword(key)) {
            open_.used.push_back(key);
        }
    }
}

void NameReader::Outside(std::string_view s, long line) {
    if (block_ != Block::kNone) {
        if (IsEndOf(s, {"Type", "Enum"})) {
            block_ = Block::kNone;
        } else if (block_ == Block::kEnum) {
            const std::string_view name = BareName(NameAt(s));
            if (!name.empty()) {
                AddSymbol(SymbolKind::kEnumMember, enumPublic_, name, line);
            }
        } else {
            AddTypeRef(ReadDeclared(s).type);
        }
        return;
    }
    const Head head = HeadOf(s);
    if (head != Head::kNone) {
        StartProcedure(s, line, head);
        return;
    }
    // The code of an ASP page outside its procedures calls nothing that is listed.
    Declarations(s, line);
}

// The module's name an Attribute VB_Name statement gives (after "Attribute"), or nothing.
std::string_view VbName(std::string_view rest) {
    if (!IsWord(TakeWord(rest), "VB_Name") || rest.empty() || rest.front() != '=') {
        return {};
    }
    rest = Trimmed(rest.substr(1));
    if (rest.size() < 2 || rest.front() != '"') {
        return {};
    }
    const std::size_t close = rest.find('"', 1);
    return close == std::string_view::npos ? std::string_view() : rest.substr(1, close - 1);
}

// Reads the declarations of the code outside procedures.
void NameReader::Declarations(std::string_view s, long line) {
    std::string_view rest = s;
    std::string_view word = TakeWord(rest);
    if (IsWord(word, "Attribute")) {
        if (const std::string_view name = VbName(rest); !name.empty()) {
            scan_.module = name;
        }
        return;
    }
    if (IsWord(word, "Implements")) {
        AddTypeRef(TypeNamed(rest));
        return;
    }
    Scope scope;
    scope.isPublic = !(scan_.kind == ModuleKind::kClass || scan_.kind == ModuleKind::kForm ||
                       scan_.kind == ModuleKind::kControl);
    if (IsWord(word, "Public") || IsWord(word, "Global") || IsWord(word, "Private") ||
        IsWord(word, "Friend")) {
        scope.scoped = true;
        scope.isPublic = !IsWord(word, "Private");
        const std::string_view list = rest;
        word = TakeWord(rest);
        if (!(IsWord(word, "Dim") || IsWord(word, "Static") || IsWord(word, "Type") ||
              IsWord(word, "Enum") || IsWord(word, "Const"))) {
            rest = list;  // "Public WithEvents x As T", "Private x As Long"
            word = "Dim";
        }
    }
    Declare(word, rest, scope, line);
}

void NameReader::Declare(std::string_view word, std::string_view rest, Scope scope, long line) {
    if (IsWord(word, "Type") || IsWord(word, "Enum")) {
        const bool type = IsWord(word, "Type");
        block_ = type ? Block::kType : Block::kEnum;
        enumPublic_ = !scope.scoped || scope.isPublic;
        AddSymbol(type ? SymbolKind::kType : SymbolKind::kEnum, enumPublic_, BareName(NameAt(rest)),
                  line);
    } else if (IsWord(word, "Const")) {
        for (const std::string_view item : SplitList(rest)) {
            const Declared d = ReadDeclared(item.substr(0, item.find('=')));
            if (!d.name.empty()) {
                AddSymbol(SymbolKind::kConst, scope.scoped && scope.isPublic, d.name, line);
            }
        }
    } else if (IsWord(word, "Dim") || IsWord(word, "Static")) {
        for (const std::string_view item : SplitList(rest)) {
            const Declared d = ReadDeclared(item);
            if (!d.name.empty()) {
                AddTypeRef(d.type);
                moduleVariables_[NameKey(d.name)] = d.type.second;
            }
        }
    }
}

// The kind and scope a declaration's head words give.
std::pair<SymbolKind, bool> KindOf(const DeclarationForm& form) {
    SymbolKind kind = SymbolKind::kSub;
    bool isPublic = true;
    static constexpr std::pair<std::string_view, SymbolKind> kKinds[] = {
        {"Function", SymbolKind::kFunction}, {"Event", SymbolKind::kEvent},
        {"Declare", SymbolKind::kDeclare},   {"Get", SymbolKind::kPropertyGet},
        {"Let", SymbolKind::kPropertyLet},   {"Set", SymbolKind::kPropertySet}};
    for (std::size_t k = 0; k < form.count; ++k) {
        const std::string_view w = form.words[k];
        isPublic = isPublic && !IsWord(w, "Private");
        for (const auto& [word, k2] : kKinds) {
            // A Declare or an Event stays one: a Declare Function is no Function of the code.
            if (IsWord(w, word) && kind != SymbolKind::kDeclare && kind != SymbolKind::kEvent) {
                kind = k2;
            }
        }
    }
    return {kind, isPublic};
}

// The parameter list of a declaration after its name, without its parentheses, and the
// rest after it; the list is empty when there is none.
std::pair<std::string_view, std::string_view> ParameterList(std::string_view rest) {
    const std::size_t open = rest.find('(');
    if (open == std::string_view::npos) {
        return {};
    }
    int depth = 0;
    for (std::size_t i = open; i < rest.size(); ++i) {
        depth += rest[i] == '(' ? 1 : rest[i] == ')' ? -1 : 0;
        if (depth == 0) {
            return {rest.substr(open + 1, i - open - 1), rest.substr(i + 1)};
        }
    }
    return {rest.substr(open + 1), {}};
}

void NameReader::StartProcedure(std::string_view s, long line, Head head) {
    const DeclarationForm form = ReadDeclaration(s);
    if (BareName(form.name).empty()) {
        return;  // "Sub []": nothing to call by, and no End of its own to wait for
    }
    const auto [kind, isPublic] = KindOf(form);
    AddSymbol(kind, isPublic, BareName(form.name), line);
    if (head == Head::kProcedure) {
        inProcedure_ = true;
        open_.symbol = scan_.symbols.size() - 1;
    }
    // The parameters, which shadow names in the body, and the type of the result.
    const auto [list, after] =
        ParameterList(s.substr(std::min(s.size(), form.nameAt + form.name.size())));
    for (const std::string_view item :
         list.empty() ? std::vector<std::string_view>() : SplitList(list)) {
        const Declared d = ReadDeclared(item.substr(0, item.find('=')));
        AddTypeRef(d.type);
        if (!d.name.empty() && head == Head::kProcedure) {
            open_.locals[NameKey(d.name)] = d.type.second;
        }
    }
    if (!after.empty()) {
        AddTypeRef(ReadDeclared("x " + std::string(after)).type);
    }
}

void NameReader::EndProcedure() {
    inProcedure_ = false;
    OpenProcedure& p = open_;
    const auto symbol = static_cast<std::uint32_t>(p.symbol);
    const std::uint64_t self = scan_.symbols[p.symbol].key;
    std::sort(p.used.begin(), p.used.end());
    p.used.erase(std::unique(p.used.begin(), p.used.end()), p.used.end());
    const std::size_t before = scan_.calls.size();
    for (const std::uint64_t key : p.used) {
        if (key != self && p.locals.count(key) == 0) {
            scan_.calls.push_back(key);
        }
    }
    if (scan_.calls.size() > before) {
        scan_.callsOf.emplace_back(symbol, static_cast<std::uint32_t>(scan_.calls.size()));
    }
    std::sort(p.qualified.begin(), p.qualified.end());
    p.qualified.erase(std::unique(p.qualified.begin(), p.qualified.end()), p.qualified.end());
    if (!p.qualified.empty()) {
        scan_.qualified.insert(scan_.qualified.end(), p.qualified.begin(), p.qualified.end());
        scan_.qualifiedOf.emplace_back(symbol, static_cast<std::uint32_t>(scan_.qualified.size()));
    }
    p.locals.clear();
    p.used.clear();
    p.qualified.clear();
}

void NameReader::Finish() {
    if (moduleVariables_.empty()) {
        return;
    }
    // A variable of the module shadows a name of another module, wherever it is declared.
    std::size_t from = 0;
    std::size_t kept = 0;
    for (auto& [symbol, end] : scan_.callsOf) {
        for (; from < end; ++from) {
            if (moduleVariables_.count(scan_.calls[from]) == 0) {
                scan_.calls[kept++] = scan_.calls[from];
            }
        }
        end = static_cast<std::uint32_t>(kept);
    }
    scan_.calls.resize(kept);
}

void NameReader::AddSymbol(SymbolKind kind, bool isPublic, std::string_view name, long line) {
    if (name.empty()) {
        return;
    }
    ScannedSymbol& symbol = scan_.symbols.emplace_back();
    symbol.kind = kind;
    symbol.isPublic = isPublic || page_;
    symbol.name = name;
    symbol.line = line;
    symbol.key = NameKey(name);
}

void NameReader::AddTypeRef(std::pair<std::uint64_t, std::uint64_t> type) {
    if (type.second == 0) {
        return;
    }
    if (typeRefSeen_.insert(type.first * 31 + type.second).second) {
        scan_.typeRefs.push_back(type);
    }
}

// The fragment of an id as a link writes it: only bytes beyond ASCII need encoding.
std::string FragmentOf(const std::string& id) {
    const bool ascii = std::all_of(id.begin(), id.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? id : RelativeHref(id);
}

// Gives each procedure the page lists the fragment of its anchor, as the page makes them.
void GiveFragments(const LineStore& lines, Reading reading, FileScan& scan) {
    const std::vector<Declaration> listed = reading == Reading::kExtended
                                                ? CommentWalker(lines, reading).ListedDeclarations()
                                                : FindDeclarations(lines);
    std::unordered_map<long, std::string> byLine;
    AnchorIds anchors;
    std::string text;
    for (const Declaration& d : listed) {
        DeclarationText(lines, d, text);
        const std::string joined = JoinedDeclaration(text);
        byLine.emplace(d.line, FragmentOf(anchors.Next(ProcedureName(joined))));
    }
    // The anchors of Types, Enums and Consts are ASCII: a name beyond it is given its number
    // (no name begins with a digit).
    AnchorIds declarations;
    std::size_t number = 0;
    for (ScannedSymbol& symbol : scan.symbols) {
        if (IsProcedureKind(symbol.kind)) {
            if (const auto at = byLine.find(symbol.line); at != byLine.end()) {
                symbol.fragment = at->second;
            }
        } else if (symbol.kind != SymbolKind::kEnumMember) {
            ++number;
            const std::string id = declarations.Next(symbol.name);
            symbol.fragment = "qm-decl-" + (FragmentOf(id) == id ? id : std::to_string(number));
        }
    }
    // An Enum's member is found on its Enum's row.
    std::string_view enumFragment;
    for (ScannedSymbol& symbol : scan.symbols) {
        if (symbol.kind == SymbolKind::kEnum) {
            enumFragment = symbol.fragment;
        } else if (symbol.kind == SymbolKind::kEnumMember) {
            symbol.fragment = enumFragment;
        }
    }
}

}  // namespace

ModuleKind ModuleKindOf(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    const std::string ext =
        dot == std::string_view::npos ? std::string() : ToLowerAscii(fileName.substr(dot + 1));
    if (ext == "cls") {
        return ModuleKind::kClass;
    }
    if (ext == "frm") {
        return ModuleKind::kForm;
    }
    if (ext == "ctl") {
        return ModuleKind::kControl;
    }
    if (ext == "asp" || ext == "inc" || ext == "asa") {
        return ModuleKind::kPage;
    }
    return ModuleKind::kStandard;
}

FileScan ScanNames(SourceText text, std::string_view fileName, Reading reading) {
    FileScan scan;
    LineStore lines;
    lines.Fill(std::move(text));
    NameReader reader(scan, fileName);
    reader.Read(lines);
    reader.Finish();
    GiveFragments(lines, reading, scan);
    return scan;
}

}  // namespace qm::site
