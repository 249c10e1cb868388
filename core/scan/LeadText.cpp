#include "core/scan/LeadText.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/base/Ascii.h"
#include "core/scan/Grammar.h"

namespace qm {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAlnum(char c) {
    return IsAsciiLetter(c) || IsDigit(c);
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool SameLower(std::string_view word, std::string_view lower) {
    return EqualsIgnoringCase(word, lower);
}

bool BeginsLower(std::string_view text, std::string_view lower) {
    return StartsWithIgnoringCase(text, lower);
}

// Whether the lower-case needle occurs in the text, ignoring the case of ASCII letters.
bool ContainsLower(std::string_view text, std::string_view lower) {
    if (lower.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i + lower.size() <= text.size(); ++i) {
        if (ToLowerAscii(text[i]) == lower[0] && SameLower(text.substr(i, lower.size()), lower)) {
            return true;
        }
    }
    return false;
}

// Reads a text word by word: a word is a run of bytes up to a blank.
class Words {
  public:
    explicit Words(std::string_view text) : rest_(Trimmed(text)) {}
    std::string_view Next() {
        std::size_t n = 0;
        while (n < rest_.size() && !IsBlank(rest_[n])) {
            ++n;
        }
        const std::string_view word = rest_.substr(0, n);
        rest_ = Trimmed(rest_.substr(n));
        return word;
    }
    std::string_view Rest() const { return rest_; }
    bool Done() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

// The size of the name at the front of a text.
std::size_t NameEnd(std::string_view text) {
    return NameAt(text).size();
}

// A name with dots and an argument list allowed: x, rs.Fields, a(i).Value.
std::size_t TargetEnd(std::string_view text) {
    std::size_t n = 0;
    int depth = 0;
    while (n < text.size()) {
        const char c = text[n];
        if (c == '(') {
            ++depth;
            ++n;
        } else if (IsNameByte(c) || c == '.' || (depth > 0 && c != ')')) {
            ++n;
        } else if (c == ')' && depth > 0) {
            --depth;
            ++n;
        } else {
            break;
        }
    }
    return depth == 0 ? n : 0;
}

// The operators and constants of an expression, which prose does not string together.
constexpr std::array<std::string_view, 13> kExpressionWords = {
    "and",  "or",    "not", "mod",  "xor", "new", "nothing",
    "true", "false", "is",  "like", "eqv", "imp"};

template <std::size_t N>
bool OneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return SameLower(word, w); });
}

bool AllLetters(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), IsAsciiLetter);
}

bool IsTarget(std::string_view word) {
    return !word.empty() && IsAsciiLetter(word.front()) &&
           std::all_of(word.begin(), word.end(),
                       [](char c) { return IsAlnum(c) || c == '_' || c == '.'; });
}

bool AllNameBytes(std::string_view word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return IsAlnum(c) || c == '_'; });
}

// An expression, as opposed to prose: no two words of letters only in a row, unless one is
// an operator or constant.
bool ReadsAsExpression(std::string_view text) {
    if (Trimmed(text).empty()) {
        return false;
    }
    // The words inside string literals are the program's data, not its prose, and a comment
    // after the code is the code's.
    std::string unquoted;
    bool inString = false;
    for (char c : text) {
        if (c == '"') {
            inString = !inString;
            unquoted += ' ';
        } else if (!inString && c == '\'') {
            break;
        } else if (!inString) {
            unquoted += c;
        }
    }
    Words words(unquoted);
    bool lastWasWord = false;
    while (!words.Done()) {
        const std::string_view w = words.Next();
        const bool word = AllLetters(w) && !OneOf(w, kExpressionWords);
        if (word && lastWasWord) {
            return false;
        }
        lastWasWord = word;
    }
    return true;
}

std::size_t WordsIn(std::string_view text) {
    std::size_t n = 0;
    Words words(text);
    while (!words.Done()) {
        words.Next();
        ++n;
    }
    return n;
}

// What may follow a word for the statement to be complete: nothing, or a comment.
bool EndsStatement(std::string_view rest) {
    rest = Trimmed(rest);
    return rest.empty() || rest.front() == '\'';
}

bool IsOneStatement(std::string_view text);  // after Then, a statement may follow

// The words that begin a type, an enumeration or a class.
bool IsBlockWord(std::string_view word) {
    return SameLower(word, "type") || SameLower(word, "enum") || SameLower(word, "class");
}

// The words after Type, Enum or Class: a name, then the end of the statement.
bool IsBlockHead(std::string_view rest) {
    Words w(rest);
    const std::string_view name = w.Next();
    return AllNameBytes(name) && EndsStatement(w.Rest());
}

// The words after "x As ": a type named with a capital, then the end, a fixed length or a
// comment.
bool IsMemberType(std::string_view rest) {
    Words w(rest);
    const std::string_view type = w.Next();
    return !type.empty() && type.front() >= 'A' && type.front() <= 'Z' && AllNameBytes(type) &&
           (w.Done() || w.Rest().front() == '*' || w.Rest().front() == '\'');
}

// The words of Dim, Const, Private, ... after the first: Dim x, Dim x As T, Private m_x As Long.
bool IsVariableDeclaration(std::string_view first, std::string_view rest) {
    if (BeginsLower(rest, "preserve ") || BeginsLower(rest, "withevents ")) {
        Words w(rest);
        w.Next();
        rest = w.Rest();
    }
    const std::size_t n = NameEnd(rest);
    if (n == 0) {
        return false;
    }
    std::string_view after = Trimmed(rest.substr(n));
    if (!after.empty() && after.front() == '(') {
        const std::size_t close = after.find(')');
        if (close == std::string_view::npos) {
            return false;
        }
        after = Trimmed(after.substr(close + 1));
    }
    if (SameLower(first, "const")) {
        return !after.empty() && after.front() == '=';
    }
    return after.empty() || after.front() == ',' || after.front() == '\'' ||
           BeginsLower(after, "as ");
}

// A declaration: of a type, an enumeration or a class and their members, of what they
// inherit or import, of variables and constants. Nothing when the first word begins none.
std::optional<bool> ReadDeclarationStatement(std::string_view first, std::string_view rest) {
    // A type, an enumeration or a class and their members: Private Type POINTAPI, x As Long,
    // Public Class Chart : Inherits Base.
    Words next(rest);  // the words after the first
    const std::string_view second = next.Next();
    if (IsBlockWord(first) ||
        ((SameLower(first, "private") || SameLower(first, "public")) && IsBlockWord(second))) {
        return IsBlockHead(IsBlockWord(first) ? rest : next.Rest());
    }
    if (SameLower(first, "inherits") || SameLower(first, "imports")) {
        return IsTarget(second) && EndsStatement(next.Rest());
    }
    if (AllNameBytes(first) && rest.starts_with("As ")) {
        return IsMemberType(rest.substr(3));
    }
    // Declarations of variables and constants: Dim x, Dim x As T, Private m_x As Long, ...
    if (OneOf(first, std::array<std::string_view, 8>{"dim", "redim", "static", "const", "global",
                                                     "public", "private", "friend"})) {
        return IsVariableDeclaration(first, rest);
    }
    return std::nullopt;
}

// The words after If or ElseIf: the condition ends in Then; a statement may follow it on the
// line.
bool IsCondition(std::string_view rest) {
    Words w(rest);
    while (!w.Done()) {
        if (SameLower(w.Next(), "then")) {
            return w.Done() || w.Rest().front() == '\'' || IsOneStatement(w.Rest());
        }
    }
    return false;
}

// The words after End or Exit: one of `what`, then the end of the statement.
template <std::size_t N>
bool IsEndOf(std::string_view rest, const std::array<std::string_view, N>& what) {
    Words w(rest);
    return OneOf(w.Next(), what) && EndsStatement(w.Rest());
}

// The words after a first word that takes one word or none: GoTo and Resume a label (Resume
// none as well), Next its variable, With its object.
bool IsOneWordAfter(std::string_view rest) {
    Words w(rest);
    w.Next();
    return EndsStatement(w.Rest());
}

// A statement of the flow of control: If, End, Exit, GoTo, Next, Loop, Select, ...
std::optional<bool> ReadFlowStatement(std::string_view first, std::string_view rest) {
    if (SameLower(first, "if") || SameLower(first, "elseif")) {
        return IsCondition(rest);
    }
    if (SameLower(first, "end")) {
        return IsEndOf(rest, std::array<std::string_view, 8>{"if", "sub", "function", "with",
                                                             "select", "property", "type", "enum"});
    }
    if (SameLower(first, "exit")) {
        return IsEndOf(rest,
                       std::array<std::string_view, 5>{"sub", "function", "do", "for", "property"});
    }
    if (SameLower(first, "goto") || SameLower(first, "resume")) {
        return rest.empty() ? SameLower(first, "resume") : IsOneWordAfter(rest);
    }
    if (SameLower(first, "next") || SameLower(first, "wend") || SameLower(first, "else") ||
        SameLower(first, "return")) {
        return rest.empty() || (SameLower(first, "next") && IsOneWordAfter(rest));
    }
    if (SameLower(first, "loop") || SameLower(first, "do")) {
        const std::string_view how = Words(rest).Next();
        return rest.empty() || SameLower(how, "while") || SameLower(how, "until");
    }
    if (SameLower(first, "with")) {
        return !rest.empty() && IsOneWordAfter(rest);
    }
    if (SameLower(first, "select")) {
        return BeginsLower(rest, "case ");
    }
    if (SameLower(first, "case")) {
        return SameLower(rest, "else");
    }
    return std::nullopt;
}

// A statement of a first word that calls or sets: Set, On Error, Call, Debug.Print,
// Response.Write, ...
std::optional<bool> ReadCallStatement(std::string_view first, std::string_view rest) {
    if (SameLower(first, "set")) {
        const std::size_t n = TargetEnd(rest);
        return n > 0 && Trimmed(rest.substr(n)).starts_with('=');
    }
    if (SameLower(first, "on")) {
        return BeginsLower(rest, "error goto ") || BeginsLower(rest, "error resume");
    }
    if (SameLower(first, "call")) {
        const std::size_t n = TargetEnd(rest);
        return n > 0 && EndsStatement(rest.substr(n));
    }
    if (BeginsLower(first, "debug.print") || BeginsLower(first, "debug.assert") ||
        BeginsLower(first, "response.write") || BeginsLower(first, "response.redirect")) {
        return true;
    }
    return std::nullopt;
}

// A statement that begins with a target (a name, dots and argument lists allowed): an
// assignment or a method called alone.
bool IsAssignmentOrMethod(std::string_view text) {
    const std::size_t n = TargetEnd(text);
    if (n == 0 || !IsAsciiLetter(text.front())) {
        return false;
    }
    // An assignment: x = 1, rs.Fields("a").Value = b.
    const std::string_view after = Trimmed(text.substr(n));
    if (after.size() >= 2 && after.front() == '=' && after[1] != '=') {
        return ReadsAsExpression(after.substr(1));
    }
    // A method called alone: rs.MoveNext, Me.Refresh.
    const std::string_view target = text.substr(0, n);
    const std::size_t dot = target.find('.');
    const std::size_t lastDot = target.rfind('.');
    return after.empty() && dot != std::string_view::npos && dot >= 2 && dot + 2 < target.size() &&
           target.back() != '.' && target[lastDot + 1] >= 'A' && target[lastDot + 1] <= 'Z';
}

// A statement that begins with no keyword: a call, a label or an assignment.
bool IsCallLabelOrAssignment(std::string_view text, std::string_view first, std::string_view rest) {
    // A procedure called without parentheses, with a string among its arguments:
    // MngError Err, "Save", C_Module, "".
    if (IsTarget(first) && rest.find('"') != std::string_view::npos &&
        rest.find(',') != std::string_view::npos && ReadsAsExpression(rest)) {
        return true;
    }
    // A method of an object called without parentheses: cLock.LockW grData.hWnd.
    const std::size_t method = first.rfind('.') + 1;  // 0 without a dot
    if (IsTarget(first) && method > 0 && method < first.size() && first[method] >= 'A' &&
        first[method] <= 'Z' && !rest.empty() && ReadsAsExpression(rest)) {
        return true;
    }
    // A label alone: a name and a colon.
    if (text.back() == ':' && NameEnd(text) == text.size() - 1 && IsAsciiLetter(text.front())) {
        return true;
    }
    return IsAssignmentOrMethod(text);
}

// One statement, without ":" separators.
bool IsOneStatement(std::string_view text) {
    text = Trimmed(text);
    // A sentence ends with a full stop; no statement does.
    if (text.empty() || text.back() == '.') {
        return false;
    }
    Words words(text);
    const std::string_view first = words.Next();
    const std::string_view rest = words.Rest();
    if (const std::optional<bool> declaration = ReadDeclarationStatement(first, rest)) {
        return *declaration;
    }
    if (const std::optional<bool> call = ReadCallStatement(first, rest)) {
        return *call;
    }
    if (const std::optional<bool> flow = ReadFlowStatement(first, rest)) {
        return *flow;
    }
    return IsCallLabelOrAssignment(text, first, rest);
}

// The bytes a rule or a banner is drawn with: anything but letters, digits and bytes of
// 0x80 and above, and blanks.
bool IsDecorationByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && !IsAlnum(c);
}

}  // namespace

bool IsDecorationText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsDecorationByte);
}

bool IsCommentedOutDeclaration(std::string_view text) {
    const DeclarationForm form = ReadDeclaration(text);
    if (form.head == Head::kNone) {
        return false;
    }
    const std::string_view after = text.substr(form.nameAt + form.name.size());
    if (after.empty() || after.front() == '(' || after == " _") {
        return true;
    }
    const std::string_view t = Trimmed(after);
    return t.empty() || t.front() == '(' || t.front() == '\'' || BeginsLower(t, "as ") ||
           SameLower(t, "as") || BeginsLower(t, "lib ") || t == "_";
}

bool IsStatementText(std::string_view text) {
    text = Trimmed(text);
    if (text.size() >= 2 && text.ends_with(" _")) {
        return true;  // a line continued
    }
    // Statements joined by ":" on one line: the first or the last part tells.
    const std::size_t colon = text.find(": ");
    if (colon != std::string_view::npos && colon > 0) {
        std::string_view last = text.substr(text.rfind(": ") + 2);
        std::string_view first = text.substr(0, colon);
        while (!first.empty() && IsBlank(first.back())) {
            first.remove_suffix(1);
        }
        return IsOneStatement(first) || IsOneStatement(last);
    }
    return IsOneStatement(text);
}

bool IsWizardText(std::string_view text) {
    text = Trimmed(text);
    if (ContainsLower(text, "mappinginfo=") || BeginsLower(text, "warning! do not remove") ||
        BeginsLower(text, "fixit:")) {
        return true;
    }
    // The history and credit lines of a change log: who changed or wrote it, and from what.
    std::string_view history = text;
    while (!history.empty() && (history.front() == '-' || IsBlank(history.front()))) {
        history.remove_prefix(1);
    }
    for (std::string_view by :
         {"changed by ", "added by ", "modified by ", "created by ", "written by ", "updated by ",
          "fixed by ", "based on ", "original code by ", "by ", "new in "}) {
        if (BeginsLower(history, by) && WordsIn(history) <= 6) {
            return true;
        }
    }
    for (std::string_view note : {std::string_view("todo"), std::string_view("fixme")}) {
        if (BeginsLower(text, note)) {
            const std::string_view after = text.substr(note.size());
            if (after.empty() || after.front() == ':' || IsBlank(after.front())) {
                return true;
            }
        }
    }
    return false;
}

namespace {

// The words of section headings in the languages of the code bases read (English, Spanish),
// lower case and without accents, and the words that join them.
constexpr std::array<std::string_view, 106> kHeadingWords = {
    // English
    "api", "class", "classes", "code", "constant", "constants", "construction", "constructor",
    "constructors", "declarations", "declares", "destruction", "destructor", "destructors", "enums",
    "enumerations", "event", "events", "fields", "friend", "function", "functions", "general",
    "globals", "handlers", "helpers", "implementation", "implementations", "initialization",
    "initialisation", "interface", "interfaces", "internal", "members", "menu", "method", "methods",
    "misc", "miscellaneous", "module", "private", "procedures", "properties", "property", "public",
    "routines", "structures", "subs", "types", "utilities", "variables", "win32",
    // Spanish
    "auxiliares", "constantes", "construccion", "declaraciones", "destruccion", "enumeraciones",
    "estructuras", "evento", "eventos", "funcion", "funciones", "generales", "genericas",
    "genericos", "globales", "implementacion", "inicializacion", "interfaz", "interfase", "locales",
    "metodos", "miembros", "nota", "notas", "privadas", "privados", "procedimientos", "propiedad",
    "propiedades", "propiedadades", "publicas", "publicos", "reglas", "negocio", "negocios",
    "objeto", "tipos", "variable", "global", "type", "enum", "const", "local", "consts", "privada",
    "publica", "clase", "base", "sub", "controls", "controles", "edit", "apply", "friends"};
// The plural heading words a heading of other words may end with: "Bitmap Functions".
constexpr std::array<std::string_view, 16> kPluralHeadingWords = {
    "functions",   "methods",    "properties", "constants",     "declarations", "events",
    "procedures",  "routines",   "helpers",    "types",         "variables",    "funciones",
    "propiedades", "constantes", "eventos",    "procedimientos"};
constexpr std::array<std::string_view, 21> kJoiningWords = {
    "a",   "and", "of", "the", "for", "to",   "de",  "del", "la",  "las", "from",
    "los", "el",  "y",  "e",   "en",  "para", "con", "bas", "cls", "frm"};

bool IsHeadingWordByte(char c) {
    return IsNameByte(c);
}

// A date alone (a header's "03-10-00") is a label as well.
bool IsDateText(std::string_view inner) {
    return std::all_of(inner.begin(), inner.end(),
                       [](char c) { return IsDigit(c) || c == '-' || c == '/' || c == '.'; }) &&
           inner.find_first_of("-/.") != std::string_view::npos;
}

// A title in capitals: at most six words of capital letters and digits.
bool IsCapitalsTitle(std::string_view inner) {
    return std::all_of(inner.begin(), inner.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || IsDigit(c) || IsBlank(c); }) &&
           std::count_if(inner.begin(), inner.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) >=
               3 &&
           WordsIn(inner) <= 6;
}

// A label: at most three words and a colon ("Colour functions:"), or a word of at most
// three letters alone (initials, "nrs"). `colonEnds`: a colon directly after the text ends
// the line.
bool IsShortLabel(std::string_view inner, bool colonEnds) {
    const bool ascii = std::all_of(inner.begin(), inner.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return (ascii && colonEnds && WordsIn(inner) <= 3) ||
           (inner.size() <= 3 && std::all_of(inner.begin(), inner.end(), IsAsciiLetter));
}

// A name alone, written as code names things: cMessage, fPackingList.
bool IsCodeName(std::string_view inner) {
    return AllNameBytes(inner) && inner.front() >= 'a' && inner.front() <= 'z' &&
           std::any_of(inner.begin() + 1, inner.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A file name alone (in a banner): "===== modPartitions.bas =====".
bool IsSourceFileName(std::string_view inner) {
    for (std::string_view ext : {".bas", ".cls", ".frm", ".ctl", ".asp", ".inc"}) {
        if (inner.size() > ext.size() && IsTarget(inner) &&
            SameLower(inner.substr(inner.size() - ext.size()), ext)) {
            return true;
        }
    }
    return false;
}

// The module's name with what it belongs to: CSGrid.cGridColumn.
bool IsQualifiedModuleName(std::string_view inner, std::string_view module) {
    return IsTarget(inner) && !module.empty() && inner.size() > module.size() &&
           inner[inner.size() - module.size() - 1] == '.' &&
           SameLower(inner.substr(inner.size() - module.size()), ToLowerAscii(module));
}

// A banner that marks where a region starts or ends: "## Subscribe checkbox start ##" (the
// text between its decoration).
bool IsRegionMark(std::string_view inner) {
    const std::size_t lastBlank = inner.find_last_of(" \t");
    const std::string_view lastWord =
        lastBlank == std::string_view::npos ? inner : inner.substr(lastBlank + 1);
    return OneOf(lastWord,
                 std::array<std::string_view, 5>{"start", "end", "begin", "starts", "ends"});
}

// Between the words of a heading: blanks and the signs headings join words with.
bool IsHeadingSeparator(char c) {
    return IsBlank(c) || std::string_view("-/&,:.;+()").find(c) != std::string_view::npos;
}

// How a word of a heading, outside parentheses, counts: it names the section (a heading word,
// the module's, the owner's or an interface's name), it only joins, or it is unknown.
enum class HeadingRole : unsigned char { kNames, kJoins, kUnknown };

HeadingRole RoleOf(std::string_view word, const LeadContext& context) {
    if (OneOf(word, kHeadingWords)) {
        return HeadingRole::kNames;
    }
    if (OneOf(word, kJoiningWords)) {
        return HeadingRole::kJoins;
    }
    if (!context.module.empty() && SameLower(word, ToLowerAscii(context.module))) {
        return HeadingRole::kNames;
    }
    if (word.size() >= 3 && (ContainsLower(context.owner, ToLowerAscii(word)) ||
                             ContainsLower(context.interfaces, ToLowerAscii(word) + ' '))) {
        return HeadingRole::kNames;
    }
    // The procedure's own name says nothing more beside a heading word: "Total (SUB)".
    if (SameLower(word, ToLowerAscii(context.name))) {
        return HeadingRole::kJoins;
    }
    return HeadingRole::kUnknown;
}

// Words of section headings, the owner, the module or an interface, joined by blanks and
// signs, at most six of them outside parentheses.
bool ReadsAsHeadingWords(std::string_view inner, const LeadContext& context) {
    int count = 0;
    bool named = false;
    bool unknown = false;
    bool plural = false;  // the last word outside parentheses is a plural heading word
    int depth = 0;
    for (std::size_t p = 0; p < inner.size();) {
        if (!IsHeadingWordByte(inner[p])) {
            if (!IsHeadingSeparator(inner[p])) {
                return false;
            }
            depth += inner[p] == '(' ? 1 : 0;
            depth -= inner[p] == ')' ? 1 : 0;
            ++p;
            continue;
        }
        std::size_t q = p;
        while (q < inner.size() && IsHeadingWordByte(inner[q])) {
            ++q;
        }
        const std::string_view word = inner.substr(p, q - p);
        p = q;
        if (depth > 0) {
            // "(ALL)", "(SUB)": a remark on the heading, a heading word itself maybe.
            named = named || OneOf(word, kHeadingWords);
            continue;
        }
        if (++count > 6) {
            return false;
        }
        plural = OneOf(word, kPluralHeadingWords);
        const HeadingRole role = RoleOf(word, context);
        named = named || role == HeadingRole::kNames;
        unknown = unknown || role == HeadingRole::kUnknown;
    }
    // Otherwise a short line that ends in a plural heading word: "Image Functions (ALL)".
    return unknown ? plural && count <= 4 : named;
}

}  // namespace

bool IsHeadingText(std::string_view text, const LeadContext& context) {
    text = Trimmed(text);
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && IsDecorationByte(text[b])) {
        ++b;
    }
    while (e > b && IsDecorationByte(text[e - 1])) {
        --e;
    }
    const std::string_view inner = text.substr(b, e - b);
    if (inner.empty()) {
        return false;
    }
    const bool framed = b > 0 && e < text.size();  // decoration on both sides
    const bool colonEnds = e < text.size() && text[e] == ':' && e + 1 == text.size();
    if (IsDateText(inner) || IsCapitalsTitle(inner) || IsShortLabel(inner, colonEnds) ||
        IsCodeName(inner)) {
        return true;
    }
    if ((framed && IsSourceFileName(inner)) || IsQualifiedModuleName(inner, context.module) ||
        (framed && IsRegionMark(inner))) {
        return true;
    }
    return ReadsAsHeadingWords(inner, context);
}

bool HoldsLicence(std::string_view text) {
    for (std::string_view word :
         {std::string_view("copyright"), std::string_view("all rights reserved"),
          std::string_view("warranty"), std::string_view("gnu "), std::string_view("gnu,"),
          std::string_view("public licen"), std::string_view("licensed under"),
          std::string_view("under the terms"), std::string_view("free software"),
          std::string_view("licensing"), std::string_view("license agreement"),
          std::string_view("licence agreement"), std::string_view("\xC2\xA9"),
          std::string_view("based on code"), std::string_view("original code by"),
          std::string_view("original version based on"),
          std::string_view("\xE7\x89\x88\xE6\x9D\x83"),  // "copyright" in UTF-8
          std::string_view("\xB0\xE6\xC8\xA8")}) {       // and in GBK
        if (ContainsLower(text, word)) {
            return true;
        }
    }
    // The copyright sign of a single-byte code page, between ASCII bytes (in a double-byte
    // code page the byte may be part of a character).
    for (std::size_t p = text.find('\xA9'); p != std::string_view::npos;
         p = text.find('\xA9', p + 1)) {
        const bool before = p == 0 || static_cast<unsigned char>(text[p - 1]) < 0x80;
        const bool after = p + 1 == text.size() || static_cast<unsigned char>(text[p + 1]) < 0x80;
        if (before && after) {
            return true;
        }
    }
    // (c) and a year.
    for (std::size_t p = text.find('('); p != std::string_view::npos; p = text.find('(', p + 1)) {
        if (p + 2 < text.size() && ToLowerAscii(text[p + 1]) == 'c' && text[p + 2] == ')') {
            std::string_view after = Trimmed(text.substr(p + 3));
            if (!after.empty() && IsDigit(after.front())) {
                return true;
            }
        }
    }
    return false;
}

bool EndsItsBody(std::string_view line) {
    for (std::size_t p = line.find(':'); p != std::string_view::npos; p = line.find(':', p + 1)) {
        Words words(line.substr(p + 1));
        if (!SameLower(words.Next(), "end")) {
            continue;
        }
        const std::string_view what = words.Next();
        std::size_t n = 0;
        while (n < what.size() && IsAsciiLetter(what[n])) {
            ++n;
        }
        if (!OneOf(what.substr(0, n),
                   std::array<std::string_view, 3>{"sub", "function", "property"})) {
            continue;
        }
        const std::string_view after = what.substr(n);
        if ((after.empty() && (words.Done() || words.Rest().front() == '\'')) ||
            (!after.empty() && after.front() == '\'')) {
            return true;
        }
    }
    return false;
}

namespace {

// A contact or credit line that follows a licence: an address to write to or visit.
bool HoldsContact(std::string_view text) {
    for (std::size_t p = text.find('@'); p != std::string_view::npos; p = text.find('@', p + 1)) {
        if (p > 0 && p + 1 < text.size() && IsAlnum(text[p - 1]) && IsAlnum(text[p + 1])) {
            return true;
        }
    }
    for (std::string_view word : {"http:", "https:", "www.", "contact", "visit", "support",
                                  "based on", "box ", "c/o", "e-mail", "phone", "fax"}) {
        if (ContainsLower(text, word)) {
            return true;
        }
    }
    return false;
}

// Whether a line of the text is a web or e-mail address alone.
bool HoldsAddressLine(std::string_view text) {
    std::size_t b = 0;
    while (b <= text.size()) {
        std::size_t e = text.find("\r\n", b);
        if (e == std::string_view::npos) {
            e = text.size();
        }
        const std::string_view line = Trimmed(text.substr(b, e - b));
        if (!line.empty() && line.find(' ') == std::string_view::npos &&
            (BeginsLower(line, "http:") || BeginsLower(line, "https:") ||
             BeginsLower(line, "www.") ||
             (line.find('@') != std::string_view::npos &&
              line.find('.') != std::string_view::npos))) {
            return true;
        }
        b = e + 2;
    }
    return false;
}

// The field a labelled header line fills: 0 for none (Name:, Date: ... are dropped), then
// description, author, return value.
enum class Field : unsigned char { kNone, kPurpose, kAuthor, kReturns };

struct Label {
    std::string_view word;  // lower case, as it is written before the colon
    Field field;
};

constexpr std::array<Label, 40> kLabels = {{
    {"purpose", Field::kPurpose},
    {"proposito", Field::kPurpose},
    {"prop\xF3sito", Field::kPurpose},
    {"prop\xC3\xB3sito", Field::kPurpose},
    {"description", Field::kPurpose},
    {"descripcion", Field::kPurpose},
    {"descripci\xF3n", Field::kPurpose},
    {"descripci\xC3\xB3n", Field::kPurpose},
    {"\xE7\x9B\xAE\xE7\x9A\x84", Field::kPurpose},  // "purpose" in UTF-8
    {"\xC4\xBF\xB5\xC4", Field::kPurpose},          // and in GBK
    {"author", Field::kAuthor},
    {"autor", Field::kAuthor},
    {"\xE4\xBD\x9C\xE8\x80\x85", Field::kAuthor},
    {"\xD7\xF7\xD5\xDF", Field::kAuthor},
    {"returns", Field::kReturns},
    {"return", Field::kReturns},
    {"devuelve", Field::kReturns},
    {"retorna", Field::kReturns},
    {"retorno", Field::kReturns},
    {"\xE8\xBF\x94\xE5\x9B\x9E", Field::kReturns},
    {"\xB7\xB5\xBB\xD8", Field::kReturns},
    {"name", Field::kNone},
    {"date", Field::kNone},
    {"fecha", Field::kNone},
    {"created", Field::kNone},
    {"creado", Field::kNone},
    {"modified", Field::kNone},
    {"version", Field::kNone},
    {"history", Field::kNone},
    {"requires", Field::kNone},
    {"revision", Field::kNone},
    {"ojo", Field::kNone},
    {"procedure", Field::kNone},
    {"datetime", Field::kNone},
    {"parametros", Field::kNone},
    {"parameters", Field::kNone},  // "watch out": a warning to the maintainer
    {"\xE5\x87\xBD\xE6\x95\xB0\xE5\x90\x8D\xE5\xAD\x97", Field::kNone},  // "function name"
    {"\xBA\xAF\xCA\xFD\xC3\xFB\xD7\xD6", Field::kNone},
    {"\xE5\x87\xBD\xE6\x95\xB0\xE5\x90\x8D", Field::kNone},
    {"\xBA\xAF\xCA\xFD\xC3\xFB", Field::kNone},
}};

struct Labelled {
    Field field;
    std::string_view text;  // after the colon, blanks trimmed
};

// A labelled header line: a label of kLabels, blanks, ":" (or the full-width colon of UTF-8
// or GBK), then the field's text.
std::optional<Labelled> LabelledOf(std::string_view text) {
    for (const Label& label : kLabels) {
        if (!BeginsLower(text, label.word)) {
            continue;
        }
        std::string_view rest = text.substr(label.word.size());
        while (!rest.empty() && IsBlank(rest.front())) {
            rest.remove_prefix(1);
        }
        for (std::string_view colon : {":", "\xEF\xBC\x9A", "\xA3\xBA"}) {
            if (rest.starts_with(colon)) {
                return Labelled{label.field, Trimmed(rest.substr(colon.size()))};
            }
        }
    }
    return std::nullopt;
}

// A line that begins and ends with two bytes of decoration or more: "## Title ##".
bool IsBanner(std::string_view text) {
    return text.size() >= 5 && IsDecorationByte(text[0]) && IsDecorationByte(text[1]) &&
           IsDecorationByte(text[text.size() - 1]) && IsDecorationByte(text[text.size() - 2]) &&
           !IsDecorationText(text);
}

struct Paragraph {
    std::string text;
    int part = 0;  // paragraphs of one part lie between no blank line and no separator
    int lines = 0;
    std::size_t words = 0;
    bool licence = false;
    bool beforeCode = false;  // commented-out code follows it directly
};

// The text without the decoration it begins with: "## Const x = 1" reads as "Const x = 1".
std::string_view Undecorated(std::string_view text) {
    while (!text.empty() && (IsDecorationByte(text.front()) || IsBlank(text.front()))) {
        text.remove_prefix(1);
    }
    return text;
}

// The lead's field a label fills, or nothing.
std::string* FieldText(Lead& lead, Field field) {
    switch (field) {
        case Field::kPurpose:
            return &lead.purpose;
        case Field::kAuthor:
            return &lead.author;
        case Field::kReturns:
            return &lead.returns;
        case Field::kNone:
            break;
    }
    return nullptr;
}

// Whether line i is a banner or a name alone (not the procedure's) between two rules, no
// blank line between them.
bool IsFramed(const std::vector<LeadLine>& lines, std::size_t i, const LeadContext& context) {
    const std::string_view text = lines[i].text;
    return (IsBanner(text) ||
            (AllNameBytes(text) && !SameLower(text, ToLowerAscii(context.name)))) &&
           i > 0 && i + 1 < lines.size() && !lines[i].gapBefore && !lines[i + 1].gapBefore &&
           IsDecorationText(lines[i - 1].text) && !lines[i - 1].text.empty() &&
           IsDecorationText(lines[i + 1].text) && !lines[i + 1].text.empty();
}

// Reads a lead's lines, top to bottom, into its paragraphs and its labelled fields.
class LeadReader {
  public:
    LeadReader(const std::vector<LeadLine>& lines, const LeadContext& context, Lead& lead)
        : lines_(lines), context_(context), lead_(lead) {}

    std::vector<Paragraph> Read() {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            ReadLine(i);
        }
        return std::move(paragraphs_);
    }

  private:
    void Close() {
        open_ = false;
        inField_ = false;
        fieldText_ = nullptr;
    }

    void Separate() {
        Close();
        ++part_;
    }

    void ReadLine(std::size_t i) {
        const std::string_view text = lines_[i].text;
        if (lines_[i].gapBefore) {
            Separate();
        }
        if (text.empty()) {
            Close();
            return;
        }
        // A banner between two rules is a heading; a rule alone separates.
        const bool framed = IsFramed(lines_, i, context_);
        const std::string_view bare = Undecorated(text);
        const bool code = IsCommentedOutDeclaration(bare) || IsStatementText(bare);
        if (code && open_ && !lines_[i].gapBefore && !inField_ &&
            !paragraphs_.back().text.ends_with('.')) {
            paragraphs_.back().beforeCode = true;
        }
        if (framed || code || IsDecorationText(text) || IsWizardText(bare)) {
            Separate();
            return;
        }
        if (const std::optional<Labelled> labelled = LabelledOf(bare)) {
            StartField(*labelled);
            return;
        }
        if (IsHeadingText(text, context_)) {
            Separate();
            return;
        }
        if (inField_ && HoldsLicence(text)) {
            Separate();
        }
        if (inField_) {
            AddToField(text);
        } else {
            AddToParagraph(text);
        }
    }

    void StartField(const Labelled& labelled) {
        Separate();
        std::string* target = FieldText(lead_, labelled.field);
        // The first label of a kind fills its field.
        fieldText_ = target != nullptr && target->empty() ? target : nullptr;
        inField_ = true;
        if (fieldText_ != nullptr) {
            fieldText_->append(labelled.text);
        }
    }

    void AddToField(std::string_view text) {
        if (fieldText_ == nullptr) {
            return;
        }
        if (!fieldText_->empty()) {
            *fieldText_ += "\r\n";
        }
        fieldText_->append(text);
    }

    void AddToParagraph(std::string_view text) {
        if (!open_) {
            paragraphs_.push_back({{}, part_});
            open_ = true;
        }
        Paragraph& p = paragraphs_.back();
        if (!p.text.empty()) {
            p.text += "\r\n";
        }
        p.text += text;
        ++p.lines;
        p.words += WordsIn(text);
    }

    const std::vector<LeadLine>& lines_;
    const LeadContext& context_;
    Lead& lead_;
    std::vector<Paragraph> paragraphs_;
    int part_ = 0;
    bool open_ = false;                 // a paragraph is being read
    bool inField_ = false;              // the lines go to a labelled field
    std::string* fieldText_ = nullptr;  // the field they fill (none: a field already filled)
};

// A licence, the one-line paragraph just before it (the program's name) and the
// paragraphs after it that are short or say where to write or go.
void MarkLicences(std::vector<Paragraph>& paragraphs) {
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (!HoldsLicence(paragraphs[i].text)) {
            continue;
        }
        paragraphs[i].licence = true;
        // "<program name>" above "Copyright (C) <year> <author>".
        if (i > 0 && paragraphs[i - 1].lines == 1 && paragraphs[i - 1].part == paragraphs[i].part &&
            (BeginsLower(paragraphs[i].text, "copyright") ||
             BeginsLower(paragraphs[i].text, "(c)"))) {
            paragraphs[i - 1].licence = true;
        }
        std::size_t j = i + 1;
        for (; j < paragraphs.size(); ++j) {
            const Paragraph& p = paragraphs[j];
            const bool shortOne = p.words <= 3 && p.text.size() <= 24;
            if (!shortOne && !HoldsContact(p.text) && !HoldsLicence(p.text)) {
                break;
            }
            paragraphs[j].licence = true;
        }
        i = j - 1;
    }
}

// A comment that introduces commented-out code is about that code; a paragraph of an
// address alone on a line is a credit.
void MarkCodeNotesAndCredits(std::vector<Paragraph>& paragraphs) {
    for (Paragraph& p : paragraphs) {
        if (p.beforeCode || (p.lines <= 2 && HoldsAddressLine(p.text))) {
            p.licence = true;
        }
    }
}

// The description: the last part's paragraphs, a licence ending a part as a separator
// does; the first paragraph, then the others after a line break.
void SetDescription(const std::vector<Paragraph>& paragraphs, Lead& lead) {
    std::vector<int> groups(paragraphs.size(), 0);
    int group = 0;
    int previousPart = -1;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (paragraphs[i].licence) {
            ++group;
            previousPart = -1;
            continue;
        }
        if (paragraphs[i].part != previousPart) {
            ++group;
            previousPart = paragraphs[i].part;
        }
        groups[i] = group;
    }
    const auto append = [](std::string& to, const std::string& paragraph) {
        if (!to.empty()) {
            to += "<br>\r\n";
        }
        to += paragraph;
    };
    int seen = 0;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (groups[i] == 0) {
            continue;
        }
        if (groups[i] != seen) {
            seen = groups[i];
            ++lead.parts;
            lead.description.clear();
        }
        append(lead.description, paragraphs[i].text);
        if (lead.parts == 1) {
            append(lead.first, paragraphs[i].text);
        }
    }
}

}  // namespace

Lead ReadLead(const std::vector<LeadLine>& lines, const LeadContext& context) {
    Lead lead;
    std::vector<Paragraph> paragraphs = LeadReader(lines, context, lead).Read();
    MarkLicences(paragraphs);
    MarkCodeNotesAndCredits(paragraphs);
    SetDescription(paragraphs, lead);
    return lead;
}

}  // namespace qm
