#include "core/check/DocCheck.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "core/model/Methods.h"
#include "core/scan/CommentLine.h"
#include "core/scan/CommentWalker.h"
#include "core/scan/DeclarationFinder.h"
#include "core/scan/TagParser.h"

namespace qm {

namespace {

using Kind = DocCheck::Kind;
constexpr std::size_t npos = std::string_view::npos;

// The phrases the scanner takes as declarations, in its order of testing.
constexpr std::array<std::string_view, 4> kPhrases = {"public function", "private function",
                                                      "public sub", "private sub"};
// The tags the parser reads, in the order the messages list them.
constexpr std::array<std::string_view, 8> kTags = {"desc",  "param", "return", "example",
                                                   "since", "usage", "author", "version"};
// Longer or plural spellings of tags that other documentation tools use.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kAliases = {{
    {"description", "desc"},
    {"descr", "desc"},
    {"returns", "return"},
    {"params", "param"},
    {"parameter", "param"},
    {"parameters", "param"},
    {"examples", "example"},
    {"authors", "author"},
}};
// The words that may stand before the keyword of a procedure declaration.
constexpr std::array<std::string_view, 7> kModifiers = {"public",  "private", "friend", "static",
                                                        "default", "declare", "ptrsafe"};
constexpr std::array<std::string_view, 4> kParameterWords = {"optional", "byval", "byref",
                                                             "paramarray"};

// The texts one after the other.
template <typename... Parts>
std::string Cat(const Parts&... parts) {
    std::string s;
    (s.append(parts), ...);
    return s;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = Lower(c);
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsWordChar(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

bool IsTag(std::string_view word) {
    return std::find(kTags.begin(), kTags.end(), word) != kTags.end();
}

// Whether the line holds the lower-case phrase at pos, ignoring the case of ASCII letters.
bool PhraseAt(std::string_view line, std::size_t pos, std::string_view phrase) {
    if (line.size() - pos < phrase.size()) {
        return false;
    }
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        if (Lower(line[pos + i]) != phrase[i]) {
            return false;
        }
    }
    return true;
}

// Whether the word is the lower-case one, ignoring the case of ASCII letters.
bool SameWord(std::string_view word, std::string_view lower) {
    return word.size() == lower.size() && PhraseAt(word, 0, lower);
}

template <std::size_t N>
bool IsOneOf(std::string_view word, const std::array<std::string_view, N>& lowerWords) {
    return std::any_of(lowerWords.begin(), lowerWords.end(),
                       [&](std::string_view w) { return SameWord(word, w); });
}

// Where the scanner finds the declaration phrase of the line, or npos: the first phrase of its
// order that occurs anywhere, at its first occurrence. One pass looks at the bytes that may
// start a phrase (p or P).
std::size_t PhrasePosition(std::string_view line) {
    std::array<std::size_t, kPhrases.size()> found{};
    found.fill(npos);
    for (std::size_t p = 0; p < line.size(); ++p) {
        if ((line[p] | 0x20) != 'p') {
            continue;
        }
        for (std::size_t k = 0; k < kPhrases.size(); ++k) {
            if (found[k] == npos && PhraseAt(line, p, kPhrases[k])) {
                if (k == 0) {
                    return p;  // nothing comes before the first phrase
                }
                found[k] = p;
            }
        }
    }
    for (const std::size_t pos : found) {
        if (pos != npos) {
            return pos;
        }
    }
    return npos;
}

// How the comment walks see a line: the upward walk also cleans double quotes away.
enum class LineType : unsigned char { Blank, Comment, Code };

LineType TypeOf(std::string_view line, bool up) {
    for (const char c : line) {
        if (c == ' ' || c == '\n' || c == '\t' || (up && c == '"')) {
            continue;
        }
        return c == '\'' ? LineType::Comment : LineType::Code;
    }
    return LineType::Blank;
}

// The line as the walk in that direction hands it to the tag parser.
std::string Cleaned(std::string_view line, bool up) {
    std::string s(line);
    if (up) {
        Quillmark::RemoveSpecialChars(s);
        return s;
    }
    const auto trim = [](std::string& t) {
        const std::size_t b = t.find_first_not_of(' ');
        t.erase(0, b == std::string::npos ? t.size() : b);
        t.erase(t.find_last_not_of(' ') + 1);
    };
    trim(s);
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\t', ' ');
    trim(s);
    return s;
}

bool HasTag(const Method& m) {
    return !m.Description().empty() || !m.Example().empty() || !m.ReturnValue().empty() ||
           !m.Since().empty() || !m.Usage().empty() || !m.Author().empty() ||
           !m.Version().empty() || (m.Parameters() && m.Parameters()->Count() > 0);
}

// A parameter name as compared: without array brackets and type character, in lower case
// (the language does not tell names apart by case).
std::string ComparableName(std::string_view name) {
    while (!name.empty() && (name.back() == ')' || name.back() == '(' || name.back() == ' ')) {
        name.remove_suffix(1);
    }
    while (!name.empty() && std::string_view("$%&!#@").find(name.back()) != npos) {
        name.remove_suffix(1);
    }
    return Lower(name);
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    const std::string wanted = ComparableName(name);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return ComparableName(n) == wanted; });
}

// The identifier a word begins with: letters, digits and underscores, or a name in brackets.
std::string_view IdentifierOf(std::string_view word) {
    if (!word.empty() && word.front() == '[') {
        const std::size_t close = word.find(']');
        return close == npos ? std::string_view{} : word.substr(0, close + 1);
    }
    std::size_t n = 0;
    while (n < word.size() && IsWordChar(word[n])) {
        ++n;
    }
    return word.substr(0, n);
}

// The words of a line one after the other, without copies.
class WordCursor {
  public:
    explicit WordCursor(std::string_view text) : text_(text) {}
    // The next word, or the empty view after the last.
    std::string_view Next() {
        while (at_ < text_.size() && IsSeparator(text_[at_])) {
            ++at_;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && !IsSeparator(text_[at_])) {
            ++at_;
        }
        return text_.substr(start, at_ - start);
    }

  private:
    static bool IsSeparator(char c) { return IsBlank(c) || c == '\n' || c == '\r'; }
    std::string_view text_;
    std::size_t at_ = 0;
};

// The name a procedure declaration written in the language's own form declares: modifiers,
// then Function, Sub or Property Get/Let/Set, then the name. Nothing for any other line.
std::optional<std::string> DeclaredName(std::string_view line) {
    WordCursor words(line.substr(0, line.find('\n', 1)));
    std::string_view word = words.Next();
    while (!word.empty() && IsOneOf(word, kModifiers)) {
        word = words.Next();
    }
    if (SameWord(word, "property")) {
        if (!IsOneOf(words.Next(), std::array<std::string_view, 3>{"get", "let", "set"})) {
            return std::nullopt;
        }
    } else if (!SameWord(word, "function") && !SameWord(word, "sub")) {
        return std::nullopt;
    }
    const std::string_view name = IdentifierOf(words.Next());
    if (name.empty() || !(IsLetter(name.front()) || name.front() == '[' || name.front() == '_')) {
        return std::nullopt;
    }
    return std::string(name);
}

// The declaration as one line: the continuation marks and line breaks become blanks.
std::string Joined(std::string_view declaration) {
    std::string s;
    s.reserve(declaration.size());
    for (std::size_t i = 0; i < declaration.size(); ++i) {
        const char c = declaration[i];
        if (c == '_' && i + 1 < declaration.size() && declaration[i + 1] == '\n') {
            s += ' ';
        } else {
            s += c == '\n' || c == '\r' ? ' ' : c;
        }
    }
    return s;
}

// The name of one parameter of a parameter list, without its keywords, type and default.
std::string_view ParameterNameOf(std::string_view item) {
    WordCursor words(item);
    std::string_view word = words.Next();
    while (!word.empty() && IsOneOf(word, kParameterWords)) {
        word = words.Next();
    }
    return IdentifierOf(word);
}

// Where the text of a comment line shows the form of a tag: an apostrophe, blanks, an at
// sign and a letter. `word` is the letters after the at sign, `token` everything up to the
// first blank (what the parser compares with its tags).
struct TagShape {
    bool found = false;
    bool blanks = false;  // blanks between the apostrophe and the at sign
    std::size_t at = 0;   // the at sign
    std::string_view word;
    std::string_view token;
    std::string_view rest;  // after the word
};

TagShape ShapeOf(std::string_view text) {
    TagShape shape;
    if (text.empty() || text.front() != '\'') {
        return shape;
    }
    std::size_t at = 1;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    if (at + 1 >= text.size() || text[at] != '@' || !IsLetter(text[at + 1])) {
        return shape;
    }
    std::size_t wordEnd = at + 1;
    while (wordEnd < text.size() && IsLetter(text[wordEnd])) {
        ++wordEnd;
    }
    std::size_t tokenEnd = at;
    while (tokenEnd < text.size() && !IsBlank(text[tokenEnd])) {
        ++tokenEnd;
    }
    shape.found = true;
    shape.blanks = at > 1;
    shape.at = at;
    shape.word = text.substr(at + 1, wordEnd - at - 1);
    shape.token = text.substr(at, tokenEnd - at);
    shape.rest = text.substr(wordEnd);
    return shape;
}

// The tag meant by a word written in the form of a tag, or nothing.
std::string_view MeantTag(std::string_view word) {
    const std::string lower = Lower(word);
    for (const std::string_view tag : kTags) {
        if (lower == tag) {
            return tag;
        }
    }
    for (const auto& [alias, tag] : kAliases) {
        if (lower == alias) {
            return tag;
        }
    }
    return {};
}

std::string TagList() {
    std::string list;
    for (std::size_t i = 0; i < kTags.size(); ++i) {
        list += i == 0 ? "" : i + 1 == kTags.size() ? " and " : ", ";
        list += "'@";
        list += kTags[i];
    }
    return list;
}

// The source line without the blanks around it.
std::string_view Trimmed(std::string_view line) {
    const std::size_t b = line.find_first_not_of(" \t\n");
    if (b == npos) {
        return {};
    }
    return line.substr(b, line.find_last_not_of(" \t") - b + 1);
}

// The message for a comment line whose tag the parser does not read, or nothing. `cleaned`
// is the line as the parser gets it, `raw` the line as written, for the line to write.
std::optional<std::string> MalformedTag(std::string_view cleaned, std::string_view raw) {
    const TagShape shape = ShapeOf(cleaned);
    if (!shape.found) {
        return std::nullopt;
    }
    const bool exact = shape.token.size() == shape.word.size() + 1;
    if (!shape.blanks && exact && IsTag(shape.word)) {
        if (shape.word == "param" && Trimmed(shape.rest).empty()) {
            return "'@param without a parameter name; write: '@param NAME DESCRIPTION";
        }
        return std::nullopt;
    }
    const std::string_view meant = MeantTag(shape.word);
    // The line as written, when its tag is written as the parser sees it.
    const TagShape written = ShapeOf(Trimmed(raw));
    const TagShape& source = written.found && written.word == shape.word ? written : shape;
    const std::string_view text = &source == &written ? Trimmed(raw) : cleaned;
    const std::string as_written(text.substr(0, source.at + source.token.size()));
    if (meant.empty()) {
        if (shape.blanks) {
            return std::nullopt;  // not one of the tags however it is written
        }
        return as_written + " is not a tag; the pages read only " + TagList();
    }
    // The tag, a blank unless one follows already, and the rest of the line.
    std::string line = "'@";
    line += meant;
    if (!source.rest.empty() && !IsBlank(source.rest.front())) {
        line += ' ';
    }
    line += source.rest;
    if (shape.blanks) {
        return as_written + " is not read as a tag (blank after the apostrophe); write: " + line;
    }
    if (exact && Lower(shape.word) == meant) {
        return as_written + " is not read as a tag (tags are lower case); write: " + line;
    }
    return as_written + " is not a tag; write: " + line;
}

// Whether the line, as written, starts with a tag that the parser reads, with a name after
// '@param: most tag lines, known without cleaning them. False says nothing.
bool ReadAsTag(std::string_view line, bool up) {
    std::size_t b = 0;
    while (b < line.size() && (IsBlank(line[b]) || line[b] == '\n' || (up && line[b] == '"'))) {
        ++b;
    }
    const TagShape shape = ShapeOf(line.substr(b));
    if (!shape.found || shape.blanks || shape.token.size() != shape.word.size() + 1 ||
        !IsTag(shape.word)) {
        return false;
    }
    return shape.word != "param" || shape.rest.find_first_not_of(" \t\"") != npos;
}

// What the checks need of a procedure the scanner documents: whether any tag gave it a text,
// and the names of its @param entries as its Parameters would keep them. Taken as the walk
// finds each declaration, without making its Method.
struct ProcedureFacts {
    bool tagged = false;
    std::vector<std::string> parameters;
};

class FactsOfProcedures : public CommentWalker::Sink {
  public:
    explicit FactsOfProcedures(std::vector<ProcedureFacts>& facts) : facts_(facts) {}
    void Procedure(std::string&, TagValues& values) override {
        ProcedureFacts& f = facts_.emplace_back();
        for (int t = 0; t < kSingleTags; ++t) {
            f.tagged = f.tagged || !values.Field(static_cast<Tag>(t)).empty();
        }
        for (std::string_view text : values.ParameterTexts()) {
            std::string& name = f.parameters.emplace_back();
            AppendParameterText(name, SplitParameter(text).first);
        }
        f.tagged = f.tagged || !f.parameters.empty();
    }

  private:
    std::vector<ProcedureFacts>& facts_;
};

// The checks of one file over the lines of its scanner.
class FileChecker {
  public:
    explicit FileChecker(Quillmark& scanner) : q_(scanner), n_(scanner.Count()) {}

    DocCheck::Result Run();

  private:
    void ClassifyLines();
    void CheckProcedure(long k, std::size_t pos, const ProcedureFacts& procedure);
    void CheckParameterEntries(long from, long to, bool up,
                               const std::vector<std::string>& declared,
                               const std::string& procedure);
    std::vector<std::string> ParameterNamesOfLine(long j, bool up);
    void Mark(long from, long to, bool up);
    void CheckTagLines();
    void CheckFileDescription();
    void CheckHiddenProcedures(const std::vector<char>& isDeclaration);
    void Add(Kind kind, long line, std::string message);
    std::string DeclarationText(long k, std::size_t pos) const;
    LineType Type(long j, bool up) const {
        return static_cast<LineType>((up ? up_ : down_)[static_cast<std::size_t>(j)]);
    }

    Quillmark& q_;
    long n_;
    // Per line (index = line number): how each walk sees it; where the run of non-code lines
    // that ends at it begins (upward); the first code line at or below it (downward).
    std::vector<unsigned char> up_;
    std::vector<unsigned char> down_;
    std::vector<long> upTop_;
    std::vector<long> downEnd_;
    // How many gathered regions cover each line, as differences from the line before.
    std::vector<long> upCover_;
    std::vector<long> downCover_;
    std::vector<long> parameterLines_;  // the lines with "'@param", in order
    DocCheck::Result result_;
};

void FileChecker::ClassifyLines() {
    const auto size = static_cast<std::size_t>(n_ + 2);
    up_.assign(size, static_cast<unsigned char>(LineType::Code));
    down_.assign(size, static_cast<unsigned char>(LineType::Code));
    upTop_.assign(size, 1);
    downEnd_.assign(size, n_ + 1);
    upCover_.assign(size, 0);
    downCover_.assign(size, 0);
    for (long j = 1; j <= n_; ++j) {
        const std::string_view line = q_.LineView(j);
        const auto at = static_cast<std::size_t>(j);
        up_[at] = static_cast<unsigned char>(TypeOf(line, true));
        down_[at] = static_cast<unsigned char>(TypeOf(line, false));
        upTop_[at] = Type(j, true) == LineType::Code ? j + 1 : upTop_[at - 1];
        if (line.find("'@param") != npos) {
            parameterLines_.push_back(j);
        }
    }
    for (long j = n_; j >= 1; --j) {
        const auto at = static_cast<std::size_t>(j);
        downEnd_[at] = Type(j, false) == LineType::Code ? j : downEnd_[at + 1];
    }
}

void FileChecker::Mark(long from, long to, bool up) {
    if (from > to) {
        return;
    }
    std::vector<long>& cover = up ? upCover_ : downCover_;
    ++cover[static_cast<std::size_t>(from)];
    --cover[static_cast<std::size_t>(to + 1)];
}

void FileChecker::Add(Kind kind, long line, std::string message) {
    // A message is one line: a lone CR stays inside a source line, and the parser turns
    // apostrophes into CR LF (in a parameter name, say); each break becomes one blank.
    std::string oneLine;
    oneLine.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
            continue;  // the LF that follows stands for the pair
        }
        oneLine += c == '\r' || c == '\n' ? ' ' : c;
    }
    result_.findings.push_back({kind, line, std::move(oneLine)});
}

std::string FileChecker::DeclarationText(long k, std::size_t pos) const {
    // As the scanner builds it: the continuation lines appended as stored.
    std::string text(q_.LineView(k).substr(pos));
    for (long last = k; last < n_;) {
        const std::string_view line = q_.LineView(last);
        if (line.empty() || line.back() != '_') {
            break;
        }
        ++last;
        text += q_.LineView(last);
    }
    return text;
}

std::vector<std::string> FileChecker::ParameterNamesOfLine(long j, bool up) {
    // The tag parser itself, on this one line as the walk hands it over.
    std::string text = Cleaned(q_.LineView(j), up) + ' ';
    std::string name;
    Methods parsed;
    q_.ParseMethodComments(text, name, parsed);
    std::vector<std::string> names;
    const auto& parameters = parsed.Item(1).Parameters();
    if (parameters) {
        for (const Parameter& p : *parameters) {
            names.push_back(p.ParameterName());
        }
    }
    return names;
}

void FileChecker::CheckParameterEntries(long from, long to, bool up,
                                        const std::vector<std::string>& declared,
                                        const std::string& procedure) {
    auto it = std::lower_bound(parameterLines_.begin(), parameterLines_.end(), from);
    for (; it != parameterLines_.end() && *it <= to; ++it) {
        if (Type(*it, up) != LineType::Comment) {
            continue;
        }
        for (const std::string& name : ParameterNamesOfLine(*it, up)) {
            // An entry without a name is reported with the line's other tag mistakes.
            if (!name.empty() && !Contains(declared, name)) {
                Add(Kind::ParameterMismatch, *it,
                    Cat("'@param ", name, " names no parameter of ", procedure));
            }
        }
    }
}

void FileChecker::CheckProcedure(long k, std::size_t pos, const ProcedureFacts& procedure) {
    const std::string declaration = DeclarationText(k, pos);
    const std::string name = DocCheck::ProcedureName(declaration);
    ++result_.procedures;
    const long upFrom = k > 1 ? upTop_[static_cast<std::size_t>(k - 1)] : k;
    const long downTo = k < n_ ? downEnd_[static_cast<std::size_t>(k + 1)] - 1 : k;
    Mark(upFrom, k - 1, true);
    Mark(k + 1, downTo, false);
    if (!procedure.tagged) {
        Add(Kind::UndocumentedProcedure, k, "undocumented procedure " + name);
        return;
    }
    ++result_.documented;
    const std::vector<std::string> declared = DocCheck::DeclarationParameters(declaration);
    const std::vector<std::string>& documented = procedure.parameters;
    for (const std::string& parameter : declared) {
        if (!Contains(documented, parameter)) {
            Add(Kind::ParameterMismatch, k,
                Cat("parameter ", parameter, " of ", name, " has no '@param entry"));
        }
    }
    CheckParameterEntries(upFrom, k - 1, true, declared, name);
    CheckParameterEntries(k + 1, downTo, false, declared, name);
}

void FileChecker::CheckFileDescription() {
    // The file's block: the first comment lines from line 2 on, as the page reads them.
    for (long f = 2; f <= n_; ++f) {
        if (Type(f, false) == LineType::Comment) {
            Mark(f, downEnd_[static_cast<std::size_t>(f)] - 1, false);
            break;
        }
    }
    std::string name;
    Methods file;
    q_.getFileComments(name, file);
    if (file.Item(1).Description().empty()) {
        Add(Kind::MissingFileDescription, 1, "file without a description");
    }
}

void FileChecker::CheckTagLines() {
    long upCovered = 0;
    long downCovered = 0;
    for (long j = 1; j <= n_; ++j) {
        upCovered += upCover_[static_cast<std::size_t>(j)];
        downCovered += downCover_[static_cast<std::size_t>(j)];
        const bool up = upCovered > 0 && Type(j, true) == LineType::Comment;
        const bool down = downCovered > 0 && Type(j, false) == LineType::Comment;
        const std::string_view line = q_.LineView(j);
        if ((!up && !down) || line.find('@') == npos) {
            continue;
        }
        if (ReadAsTag(line, up)) {
            continue;
        }
        if (auto message = MalformedTag(Cleaned(line, up), line)) {
            Add(Kind::MalformedTag, j, std::move(*message));
        }
    }
}

void FileChecker::CheckHiddenProcedures(const std::vector<char>& isDeclaration) {
    for (long j = 1; j <= n_; ++j) {
        if (isDeclaration[static_cast<std::size_t>(j)] != 0) {
            continue;
        }
        const std::optional<std::string> name = DeclaredName(q_.LineView(j));
        if (!name) {
            continue;
        }
        // Documented as the scanner would document it, were it one of its declarations.
        std::string comments = q_.GetFunctionComments(j);
        std::string declaration(Trimmed(q_.LineView(j)));
        Methods parsed;
        q_.ParseMethodComments(comments, declaration, parsed);
        if (HasTag(parsed.Item(1))) {
            Add(Kind::HiddenProcedure, j,
                "documented procedure " + *name +
                    " is not on the pages: they show only Public or Private Function and Sub");
        }
    }
}

DocCheck::Result FileChecker::Run() {
    ClassifyLines();
    std::vector<ProcedureFacts> procedures;
    FactsOfProcedures facts(procedures);
    q_.GetFunctions(facts);
    std::vector<char> isDeclaration(static_cast<std::size_t>(n_ + 2), 0);
    auto procedure = procedures.begin();
    for (long k = 1; k <= n_ && procedure != procedures.end(); ++k) {
        const std::size_t pos = PhrasePosition(q_.LineView(k));
        if (pos != npos) {
            isDeclaration[static_cast<std::size_t>(k)] = 1;
            CheckProcedure(k, pos, *procedure);
            ++procedure;
        }
    }
    CheckFileDescription();
    CheckTagLines();
    CheckHiddenProcedures(isDeclaration);

    std::vector<DocCheck::Finding>& f = result_.findings;
    std::stable_sort(f.begin(), f.end(), [](const auto& a, const auto& b) {
        return a.line != b.line ? a.line < b.line : a.kind < b.kind;
    });
    f.erase(std::unique(f.begin(), f.end()), f.end());
    return std::move(result_);
}

}  // namespace

namespace {

// Whether the extended reading reads the tag that a malformed-tag line starts with: a spaced
// marker, a name in other case or an alias, an annotation; not a @param without a name.
bool ReadInExtendedReading(std::string_view line) {
    const std::string_view text = LeadLineText(line);
    if (text.empty() || text[0] != '@') {
        return false;
    }
    if (AnnotationText(text, "@description(") || AnnotationText(text, "@moduledescription(")) {
        return true;
    }
    const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
    const Tag tag = ExtendedTagOfName(text.substr(0, end));
    if (tag == kOtherTag) {
        return false;
    }
    return tag != kParamTag || text.find_first_not_of(" \t\"", end) != npos;
}

// The procedures of the extended reading, in line order: whether each is documented.
class ExtendedFacts : public CommentWalker::Sink {
  public:
    void Procedure(std::string&, TagValues& values) override {
        bool documented = !values.MadeDescription().empty() || !values.SeeAlso().empty() ||
                          !values.ParameterTexts().empty();
        for (int t = 0; t < kSingleTags; ++t) {
            documented = documented || !values.Field(static_cast<Tag>(t)).empty();
        }
        documented_.push_back(documented);
    }
    std::vector<bool> documented_;
};

// The checks read with the extended reading, as far as they go: the coverage counts every
// declaration it reads and what it documents; a procedure it documents is not undocumented,
// one it reads is not hidden, a tag form it reads is not malformed, and the file's
// description is the one it gives. The parameter checks still follow the default reading.
void AdjustToExtendedReading(Quillmark& scanner, DocCheck::Result& result) {
    const std::vector<Declaration> declarations = scanner.Declarations();
    ExtendedFacts facts;
    scanner.GetFunctions(facts);
    std::map<long, bool> documentedAt;
    for (std::size_t i = 0; i < declarations.size() && i < facts.documented_.size(); ++i) {
        documentedAt[declarations[i].line] = facts.documented_[i];
    }
    std::string name;
    Methods file;
    scanner.getFileComments(name, file);
    const bool fileDescribed = !file.Item(1).Description().empty();

    std::vector<DocCheck::Finding> kept;
    std::set<long> undocumented;
    for (DocCheck::Finding& f : result.findings) {
        const auto at = documentedAt.find(f.line);
        const bool declaration = at != documentedAt.end();
        if ((f.kind == Kind::HiddenProcedure && declaration) ||
            (f.kind == Kind::UndocumentedProcedure && declaration && at->second) ||
            (f.kind == Kind::MalformedTag && ReadInExtendedReading(scanner.LineView(f.line))) ||
            f.kind == Kind::MissingFileDescription) {
            continue;
        }
        if (f.kind == Kind::UndocumentedProcedure) {
            undocumented.insert(f.line);
        }
        kept.push_back(std::move(f));
    }
    result.procedures = static_cast<long>(declarations.size());
    result.documented = 0;
    for (std::size_t i = 0; i < declarations.size() && i < facts.documented_.size(); ++i) {
        const Declaration& d = declarations[i];
        if (facts.documented_[i]) {
            ++result.documented;
        } else if (undocumented.count(d.line) == 0) {
            std::string text;
            DeclarationText(scanner.Lines(), d, text);
            kept.push_back({Kind::UndocumentedProcedure, d.line,
                            "undocumented procedure " + DocCheck::ProcedureName(text)});
        }
    }
    if (!fileDescribed) {
        kept.push_back({Kind::MissingFileDescription, 1, "file without a description"});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.line != b.line ? a.line < b.line : a.kind < b.kind;
    });
    result.findings = std::move(kept);
}

}  // namespace

DocCheck::Result DocCheck::Run(Quillmark& scanner) {
    if (scanner.GetReading() == Reading::kDefault) {
        return FileChecker(scanner).Run();
    }
    scanner.SetReading(Reading::kDefault);
    Result result = FileChecker(scanner).Run();
    scanner.SetReading(Reading::kExtended);
    AdjustToExtendedReading(scanner, result);
    return result;
}

const char* DocCheck::KindName(Kind kind) {
    switch (kind) {
        case Kind::UndocumentedProcedure:
            return "undocumented-procedure";
        case Kind::ParameterMismatch:
            return "parameter-mismatch";
        case Kind::MalformedTag:
            return "malformed-tag";
        case Kind::MissingFileDescription:
            return "missing-file-description";
        case Kind::HiddenProcedure:
            return "hidden-procedure";
    }
    return "";
}

const char* DocCheck::KindHelp(Kind kind) {
    switch (kind) {
        case Kind::UndocumentedProcedure:
            return "A procedure on the page without a description, a parameter, a return "
                   "value or any other tag. Write comment lines such as '@desc What it does. "
                   "directly above or below its declaration.";
        case Kind::ParameterMismatch:
            return "A parameter of the declaration without a '@param NAME entry, or a "
                   "'@param entry whose name is none of the declaration's parameters. Write "
                   "one '@param NAME DESCRIPTION per parameter, with the name as declared.";
        case Kind::MalformedTag:
            return "A comment line that looks like a tag but is not read as one: a blank "
                   "between the apostrophe and the at sign, a tag not in lower case, a tag "
                   "the pages do not know, or '@param without a name. The message gives the "
                   "line to write.";
        case Kind::MissingFileDescription:
            return "The page of the file starts without a description. Write a '@desc line "
                   "in the first comment block of the file, below its first line.";
        case Kind::HiddenProcedure:
            return "A documented procedure that the pages do not show: only declarations "
                   "written Public Function, Private Function, Public Sub or Private Sub are "
                   "taken. Add Public or Private, or keep its comments for readers of the "
                   "source only.";
    }
    return "";
}

std::vector<std::string> DocCheck::DeclarationParameters(std::string_view declaration) {
    const std::string text = Joined(declaration);
    std::vector<std::string> names;
    // The list starts at the first parenthesis; a comment or a string before it means none.
    const std::size_t open = text.find_first_of("('\"");
    if (open == npos || text[open] != '(') {
        return names;
    }
    int depth = 1;
    bool inString = false;
    std::size_t itemStart = open + 1;
    for (std::size_t i = open + 1; i < text.size() && depth > 0; ++i) {
        const char c = text[i];
        if (inString || c == '"') {
            inString = c == '"' ? !inString : inString;
            continue;
        }
        if (c == '\'') {
            break;  // a comment: the list was not closed on the declaration
        }
        if (c == '(') {
            ++depth;
        } else if ((c == ')' && --depth == 0) || (c == ',' && depth == 1)) {
            const std::string_view name =
                ParameterNameOf(std::string_view(text).substr(itemStart, i - itemStart));
            if (!name.empty()) {
                names.emplace_back(name);
            }
            itemStart = i + 1;
        }
    }
    return names;
}

std::string DocCheck::ProcedureName(std::string_view declaration) {
    if (auto name = DeclaredName(declaration)) {
        return *name;
    }
    return std::string(Trimmed(declaration.substr(0, declaration.find('\n'))));
}

}  // namespace qm
