#include "core/check/DocCheck.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>

#include "core/base/Ascii.h"
#include "core/model/Methods.h"
#include "core/scan/CommentLine.h"
#include "core/scan/CommentWalker.h"
#include "core/scan/DeclarationFinder.h"
#include "core/scan/Grammar.h"
#include "core/scan/JoinedComments.h"
#include "core/scan/LineStore.h"
#include "core/scan/Reading.h"
#include "core/scan/TagParser.h"
#include "core/scan/WalkCache.h"

namespace qm {

namespace {

using Kind = DocCheck::Kind;
using Site = CommentWalker::Site;
constexpr std::size_t npos = std::string_view::npos;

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

// The texts one after the other.
template <typename... Parts>
std::string Cat(const Parts&... parts) {
    std::string s;
    (s.append(parts), ...);
    return s;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the word is the lower-case one, ignoring the case of ASCII letters.
bool SameWord(std::string_view word, std::string_view lower) {
    if (word.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (ToLowerAscii(word[i]) != lower[i]) {
            return false;
        }
    }
    return true;
}

template <std::size_t N>
bool IsOneOf(std::string_view word, const std::array<std::string_view, N>& lowerWords) {
    return std::any_of(lowerWords.begin(), lowerWords.end(),
                       [&](std::string_view w) { return SameWord(word, w); });
}

// The line as the walk in that direction hands it to the tag parser.
std::string Cleaned(std::string_view line, bool up) {
    std::string s;
    AppendCleaned(s, line, up);
    return s;
}

// The source line without the blanks around it and the line break it starts with.
std::string_view Trimmed(std::string_view line) {
    const std::size_t b = line.find_first_not_of(" \t\n");
    if (b == npos) {
        return {};
    }
    return line.substr(b, line.find_last_not_of(" \t") - b + 1);
}

// The line as the source holds it, without the line break it starts with.
std::string_view Bytes(std::string_view line) {
    return !line.empty() && line.front() == '\n' ? line.substr(1) : line;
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
    return ToLowerAscii(name);
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    const std::string wanted = ComparableName(name);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return ComparableName(n) == wanted; });
}

// Whether the declaration finder of the reading takes a line with this text, where it begins.
bool FinderTakes(const std::string& text, Reading reading) {
    LineStore store;
    store.Fill(std::string(text + "\r\n"));
    const std::vector<Declaration> found = FindDeclarations(store, reading);
    return !found.empty() && found.front().pos == 0;
}

// Where the text of a comment line shows the form of a tag: an apostrophe, blanks, an at
// sign and a letter. `word` is the letters after the at sign, `token` everything up to the
// first blank (what the parser compares with its tags), `rest` what follows the word.
struct TagShape {
    bool found = false;
    bool blanks = false;  // blanks between the apostrophe and the at sign
    std::size_t at = 0;   // the at sign
    std::string_view word;
    std::string_view token;
    std::string_view rest;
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
    const std::string lower = ToLowerAscii(word);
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

// The entries the tag parser reads from one comment line alone, as a walk cleans it: each
// marker's tag, where it is, and for @param the parameter name as its Parameter keeps it.
struct LineMarker {
    Tag tag;
    std::size_t pos;
    std::string name;
};

std::vector<LineMarker> MarkersOf(std::string_view line, bool up) {
    // One joined text for every line of a thread: its room is kept from line to line.
    thread_local JoinedComments joined;
    joined.Clear();
    joined.Append(line, up);
    std::vector<LineMarker> markers;
    for (std::size_t i = 0; i < joined.Markers().size(); ++i) {
        const JoinedComments::Marker& m = joined.Markers()[i];
        LineMarker& marker = markers.emplace_back(LineMarker{m.tag, m.pos, {}});
        if (m.tag == kParamTag) {
            AppendParameterText(marker.name, SplitParameter(joined.EntryText(i)).first);
        }
    }
    return markers;
}

// The same as the extended reading's parser reads the comment text `text` of a line (the part
// of the line its walk takes): the @param names, in order.
std::vector<LineMarker> ExtendedMarkersOf(std::string_view text, bool up) {
    std::string comments;
    AppendCleaned(comments, text, up);
    comments += ' ';
    TagValues values;
    std::vector<std::string_view> remarks;
    std::vector<std::string_view> seeAlso;
    ParseExtendedTags(comments, values, remarks, seeAlso);
    std::vector<LineMarker> markers;
    for (std::string_view p : values.ParameterTexts()) {
        LineMarker& m = markers.emplace_back(LineMarker{kParamTag, 0, {}});
        AppendParameterText(m.name, SplitParameter(p).first);
    }
    return markers;
}

// What the extended reading makes of the first entry of a comment line: its tag when the
// line begins with one it reads (an annotation counts as the description), kOtherTag when
// not; `named` tells whether a @param names its parameter.
Tag ExtendedFirstTag(std::string_view line, bool& named) {
    const std::string_view text = LeadLineText(line);
    named = false;
    if (text.empty() || text[0] != '@') {
        return kOtherTag;
    }
    if (AnnotationText(text, "@description(") || AnnotationText(text, "@moduledescription(")) {
        return kDescTag;
    }
    const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
    const Tag tag = ExtendedTagOf("'" + std::string(text.substr(0, end)) + " ");
    named = text.find_first_not_of(" \t\"", end) != npos;
    return tag;
}

// The text of an annotation '@Description("TEXT") as written: after the parenthesis up to the
// last closing one, blanks trimmed, one enclosing double quote taken off each end, doubled
// quotes made single.
std::string AnnotatedText(std::string_view rest) {
    rest.remove_prefix(1);  // the parenthesis
    const std::size_t close = rest.rfind(')');
    if (close != npos) {
        rest = rest.substr(0, close);
    }
    const std::size_t b = rest.find_first_not_of(" \t");
    rest = b == npos ? std::string_view() : rest.substr(b, rest.find_last_not_of(" \t") - b + 1);
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
    }
    if (!rest.empty() && rest.back() == '"') {
        rest.remove_suffix(1);
    }
    std::string text;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        text += rest[i];
        if (rest[i] == '"' && i + 1 < rest.size() && rest[i + 1] == '"') {
            ++i;
        }
    }
    return text;
}

// Whether the tag parser, reading the line as a walk cleans it, fills the tag's field from
// it: the line's first entry is that tag, and a @param entry names its parameter.
bool FillsTag(std::string_view line, Tag tag) {
    const std::vector<LineMarker> markers = MarkersOf(line, false);
    return !markers.empty() && markers.front().pos == 0 && markers.front().tag == tag &&
           (tag != kParamTag || !markers.front().name.empty());
}

// What a comment line whose tag the parser does not read is told: the message and, for a
// mechanical rewrite, the fix.
struct TagAdvice {
    std::string message;
    std::optional<DocCheck::Fix> fix;
};

// The rewrite of `raw` that turns its bytes [start, start + removed) into `inserted`.
DocCheck::Fix MakeFix(std::string_view raw, std::size_t start, std::size_t removed,
                      std::string inserted) {
    DocCheck::Fix fix;
    fix.line = Cat(raw.substr(0, start), inserted, raw.substr(start + removed));
    fix.start = start;
    fix.removed = removed;
    fix.inserted = std::move(inserted);
    return fix;
}

// The advice for an annotation of add-ins, '@Description("TEXT") or '@ModuleDescription(...),
// in `text` with the shape `source`; nothing for any other line.
std::optional<TagAdvice> AnnotationAdvice(std::string_view text, const TagShape& source) {
    if (!(SameWord(source.word, "description") || SameWord(source.word, "moduledescription")) ||
        source.rest.empty() || source.rest.front() != '(') {
        return std::nullopt;
    }
    const std::string said = Cat(text.substr(0, source.at + 1 + source.word.size()),
                                 "(...) is an annotation that the pages read only with --extended");
    const std::string description = AnnotatedText(source.rest);
    const std::string line = "'@desc " + description;
    if (description.empty() || !FillsTag(line, kDescTag)) {
        return TagAdvice{said, std::nullopt};
    }
    return TagAdvice{Cat(said, "; write: ", line), std::nullopt};
}

// The advice for a comment line that looks like a tag and is not read as one, or nothing.
// `cleaned` is the line as the parser gets it, `raw` the stored line.
std::optional<TagAdvice> MalformedTag(std::string_view cleaned, std::string_view raw) {
    const TagShape shape = ShapeOf(cleaned);
    if (!shape.found) {
        return std::nullopt;
    }
    // The line as written, when its tag is written as the parser sees it: the advice quotes
    // it and the fix rewrites it.
    const std::string_view bytes = Bytes(raw);
    const std::size_t indent = bytes.find_first_not_of(" \t");
    const std::string_view rawText = Trimmed(bytes);
    const TagShape written = ShapeOf(rawText);
    const bool asWritten = written.found && written.word == shape.word;
    const TagShape& source = asWritten ? written : shape;
    const std::string_view text = asWritten ? rawText : cleaned;
    const std::string token(text.substr(0, source.at + source.token.size()));

    if (std::optional<TagAdvice> annotation = AnnotationAdvice(text, source)) {
        return annotation;
    }

    const std::string_view meant = MeantTag(shape.word);
    if (meant.empty()) {
        if (shape.blanks) {
            return std::nullopt;  // not one of the tags however it is written: ' @ home
        }
        return TagAdvice{Cat(token, " is not a tag; the pages read only ", TagList()),
                         std::nullopt};
    }
    const Tag tag = TagOf(Cat("'@", meant, " "));
    const bool colon = !source.rest.empty() && source.rest.front() == ':';
    std::string_view after = source.rest.substr(colon ? 1 : 0);
    std::string inserted = Cat("'@", meant);
    if (!after.empty() && !IsBlank(after.front())) {
        inserted += ' ';
    }
    const std::string line = Cat(inserted, after);
    std::string why;
    if (shape.blanks) {
        why = " is not read as a tag (blank after the apostrophe)";
    } else if (ToLowerAscii(shape.word) == meant && shape.word != meant) {
        why = " is not read as a tag (tags are lower case)";
    } else if (shape.word == meant && colon) {
        why = " is not read as a tag (a colon after the tag)";
    } else {
        why = " is not a tag";
    }
    if (!FillsTag(line, tag)) {
        // '@Parameters on a line of its own, over a list of the parameters: no single line
        // to write reads as the list did.
        return TagAdvice{Cat(token, why,
                             "; the pages read one '@param NAME DESCRIPTION per "
                             "parameter"),
                         std::nullopt};
    }
    TagAdvice advice{Cat(token, why, "; write: ", line), std::nullopt};
    if (asWritten) {
        const std::size_t start = indent;
        const std::size_t removed = source.at + 1 + source.word.size() + (colon ? 1 : 0);
        advice.fix = MakeFix(bytes, start, removed, inserted);
    }
    return advice;
}

// Whether a comment line holds prose: a letter, a digit or a byte of another alphabet after
// its apostrophes. A line of dashes or stars only decorates.
bool HoldsProse(std::string_view cleaned) {
    return std::any_of(cleaned.begin(), cleaned.end(), [](char c) {
        return IsLetter(c) || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80;
    });
}

// A comment line's text after its apostrophes and the blanks after them.
std::string_view CommentText(std::string_view cleaned) {
    const std::size_t b = cleaned.find_first_not_of("' \t");
    return b == npos ? std::string_view() : cleaned.substr(b);
}

// Why a declaration line that the pages take is no procedure, or nothing when it is one: the
// phrase at `pos` inside a comment or a string, or not the start of a declaration.
enum class Falsity { None, Comment, String, NoDeclaration };

Falsity FalsityOf(std::string_view line, std::size_t pos) {
    bool inString = false;
    std::size_t before = 0;  // bytes other than blanks before the phrase, outside strings
    for (std::size_t i = 0; i < pos; ++i) {
        const char c = line[i];
        if (c == '"') {
            inString = !inString;
        } else if (!inString && c == '\'') {
            return Falsity::Comment;
        } else if (!inString && !IsBlank(c) && c != '\n') {
            ++before;
        }
    }
    if (inString) {
        return Falsity::String;
    }
    const std::string_view prefix = Trimmed(line.substr(0, pos));
    if (SameWord(prefix.substr(0, 3), "rem") && (prefix.size() == 3 || IsBlank(prefix[3]))) {
        return Falsity::Comment;
    }
    // ASP writes a procedure right after the script delimiter.
    if (before > 0 && prefix != "<%") {
        return Falsity::NoDeclaration;
    }
    return HeadOf(line.substr(pos)) != Head::kNone ? Falsity::None : Falsity::NoDeclaration;
}

// Whether any tag gave the procedure a text. The extended reading also makes a description and
// a See Also of other lines.
bool Documents(const TagValues& values) {
    bool tagged =
        !values.ParameterTexts().empty() ||
        (values.Made() && (!values.MadeDescription().empty() || !values.SeeAlso().empty()));
    for (int t = 0; t < kSingleTags; ++t) {
        tagged = tagged || !values.Field(static_cast<Tag>(t)).empty();
    }
    return tagged;
}

bool HasTag(const Method& m) {
    return !m.Description().empty() || !m.Example().empty() || !m.ReturnValue().empty() ||
           !m.Since().empty() || !m.Usage().empty() || !m.Author().empty() ||
           !m.Version().empty() || (m.Parameters() && m.Parameters()->Count() > 0);
}

// The checks of one file, made as the scanner's walk hands over each declaration with the
// lines of its block.
class FileChecker : public CommentWalker::Sink {
  public:
    FileChecker(Quillmark& scanner, const DocCheck::Options& options)
        : q_(scanner),
          lines_(scanner.Lines()),
          n_(scanner.Count()),
          options_(options),
          reading_(scanner.GetReading()),
          extended_(reading_ == Reading::kExtended),
          walker_(lines_, Reading::kExtended) {}

    DocCheck::Result Run();

    void Found(const Site& site) override { site_ = site; }
    void Procedure(std::string& declaration, TagValues& values) override;
    // The parameters of the declaration at hand against its @param entries.
    void CheckParameters(const std::string& declaration, const TagValues& values,
                         const std::string& name);

  private:
    // Where a line is gathered: above a declaration, below one, in the file's block.
    enum Taken : unsigned char { kUp = 1, kDown = 2, kFile = 4 };

    void FindAtSigns();
    const std::vector<LineMarker>& Markers(long j, bool up);
    bool MarkerLine(long j) const;
    // How the file's reading sees line j in a walk's direction: its kind and, for a comment
    // line, the part of the line that is its comment.
    struct Seen {
        LineKind kind;
        std::string_view text;
    };
    Seen See(long j, bool up) const;
    void Mark(long from, long to, bool up);
    void CheckParameterEntries(long from, long to, bool up,
                               const std::vector<std::string>& declared,
                               const std::string& procedure, std::vector<std::string>& seen);
    long LeadLine(long top, long k);
    void NoteFileBlock(long from, long to, const std::string& procedure);
    void CheckFileBlock();
    void CheckLineOne();
    // Whether the parser reads the line's first entry as a tag, and that a @param one names no
    // parameter.
    bool ReadsFirstEntry(long j, bool up, bool& unnamed);
    void CheckTagLines();
    // A line that declares a procedure as the language writes it, with its continuation lines.
    struct Statement {
        std::string text;  // joined, without the blanks around it
        long last = 0;     // its last line
        bool continued = false;
        // Read from `text` (see ReadDeclaration).
        std::string head;       // the head's words, one blank between them
        std::string name;       // as written
        std::size_t rest = 0;   // where the text from the name on starts
        bool scoped = false;    // Public, Private or Friend
        bool bodyless = false;  // Declare and Event: no body below the line
    };
    std::optional<Statement> StatementAt(long j) const;
    bool DocumentedOutside(long j, const Statement& s) const;
    std::string HiddenMessage(const Statement& s, std::string_view line) const;
    void CheckHiddenProcedures();
    void Add(Kind kind, long line, std::string message, std::optional<DocCheck::Fix> fix = {});

    Quillmark& q_;
    const LineStore& lines_;
    long n_;
    const DocCheck::Options& options_;
    Reading reading_;  // the file's, as its pages read it
    bool extended_;
    const CommentWalker walker_;  // how the extended reading's walks see each line
    Site site_;
    DocCheck::Result result_;

    std::vector<long> cover_[2];        // gathered regions per direction, as differences
    std::vector<unsigned char> taken_;  // Taken bits per line, once every block is known
    std::vector<char> isDeclaration_;
    // The lines that hold an at sign, in order, whether each holds a marker "'@", and the
    // markers the parser reads from each, per direction, once asked for.
    std::vector<long> atSigns_;
    std::vector<char> holdsMarker_;
    std::vector<std::optional<std::vector<LineMarker>>> markers_[2];

    // The file's block: its comment lines lie in [fileFrom_, fileEnd_).
    long fileFrom_ = 0;
    long fileEnd_ = 0;
    std::string fileDescription_;
    std::string fileProcedure_;  // the first procedure whose block the file's shares

    // The search for the prose above a declaration, kept for the declarations whose upward
    // walks share their top (see LeadLine).
    long leadTop_ = 0;
    long leadNext_ = 0;
    long leadStart_ = 0;
    bool leadInParagraph_ = false;
    bool leadDone_ = false;
};

void FileChecker::FindAtSigns() {
    // One pass over the text: at signs are rare, lines are many.
    const std::string_view text = lines_.Stored();
    long j = 1;
    for (std::size_t p = text.find('@'); p != npos; p = text.find('@', p + 1)) {
        while (j < n_ && lines_.BreakOf(j) < p) {
            ++j;
        }
        if (!atSigns_.empty() && atSigns_.back() == j) {
            continue;
        }
        const std::string_view line = lines_.LineView(j);
        atSigns_.push_back(j);
        // The extended reading closes the blanks of "' @".
        holdsMarker_.push_back((extended_ ? HoldsMarker(line) : line.find("'@") != npos) ? 1 : 0);
        p = lines_.BreakOf(j);  // on to the next line
    }
    markers_[0].resize(atSigns_.size());
    markers_[1].resize(atSigns_.size());
}

const std::vector<LineMarker>& FileChecker::Markers(long j, bool up) {
    const auto at = static_cast<std::size_t>(std::lower_bound(atSigns_.begin(), atSigns_.end(), j) -
                                             atSigns_.begin());
    std::optional<std::vector<LineMarker>>& cached = markers_[up ? 1 : 0][at];
    if (!cached) {
        cached =
            extended_ ? ExtendedMarkersOf(See(j, up).text, up) : MarkersOf(lines_.LineView(j), up);
    }
    return *cached;
}

FileChecker::Seen FileChecker::See(long j, bool up) const {
    const std::string_view line = lines_.LineView(j);
    if (!extended_) {
        return {Classify(line, up), line};
    }
    // As the pages' walks see it: JavaScript lines are code.
    const ExtendedLine e = walker_.See(j, up);
    return {e.kind, e.kind == LineKind::kComment ? line.substr(e.pos, e.size) : line};
}

bool FileChecker::MarkerLine(long j) const {
    const auto it = std::lower_bound(atSigns_.begin(), atSigns_.end(), j);
    return it != atSigns_.end() && *it == j &&
           holdsMarker_[static_cast<std::size_t>(it - atSigns_.begin())] != 0;
}

void FileChecker::Mark(long from, long to, bool up) {
    if (from > to) {
        return;
    }
    std::vector<long>& cover = cover_[up ? 1 : 0];
    ++cover[static_cast<std::size_t>(from)];
    --cover[static_cast<std::size_t>(to + 1)];
}

void FileChecker::Add(Kind kind, long line, std::string message, std::optional<DocCheck::Fix> fix) {
    // A message is one line: a lone CR stays inside a source line, and the parser turns
    // apostrophes into CR LF (in a parameter name, say); each break becomes one blank.
    if (message.find_first_of("\r\n") == npos) {
        result_.findings.push_back({kind, line, std::move(message), std::move(fix)});
        return;
    }
    std::string oneLine;
    oneLine.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
            continue;  // the LF that follows stands for the pair
        }
        oneLine += c == '\r' || c == '\n' ? ' ' : c;
    }
    result_.findings.push_back({kind, line, std::move(oneLine), std::move(fix)});
}

void FileChecker::CheckParameterEntries(long from, long to, bool up,
                                        const std::vector<std::string>& declared,
                                        const std::string& procedure,
                                        std::vector<std::string>& seen) {
    auto it = std::lower_bound(atSigns_.begin(), atSigns_.end(), from);
    for (; it != atSigns_.end() && *it <= to; ++it) {
        const long j = *it;
        if (!MarkerLine(j) || See(j, up).kind != LineKind::kComment) {
            continue;
        }
        for (const LineMarker& m : Markers(j, up)) {
            // An entry without a name is reported with the line's other tag mistakes.
            if (m.tag != kParamTag || m.name.empty()) {
                continue;
            }
            if (!Contains(declared, m.name)) {
                Add(Kind::ParameterMismatch, j,
                    Cat("'@param ", m.name, " names no parameter of ", procedure));
            }
            // One entry for each time the declaration names the parameter.
            const std::string name = ComparableName(m.name);
            const auto times = [&](const std::vector<std::string>& names) {
                return std::count_if(names.begin(), names.end(), [&](const std::string& n) {
                    return ComparableName(n) == name;
                });
            };
            if (Contains(seen, m.name) &&
                times(seen) >= std::max<std::ptrdiff_t>(1, times(declared))) {
                Add(Kind::DuplicateParam, j,
                    Cat("'@param ", m.name, " of ", procedure,
                        " is written twice: the page lists the parameter twice"));
            }
            seen.push_back(m.name);
        }
    }
}

long FileChecker::LeadLine(long top, long k) {
    // The comment lines above a declaration, top to bottom, up to the first that holds a
    // marker, fall into paragraphs: a blank line, a line of decoration or a declaration ends
    // one. The last paragraph is what a reader takes for the description. Declarations whose
    // upward walks share their top share the lines above, so the search goes on from where
    // the one before stopped: every line is looked at once.
    if (top != leadTop_) {
        leadTop_ = top;
        leadNext_ = top;
        leadStart_ = 0;
        leadInParagraph_ = false;
        leadDone_ = false;
    }
    for (; !leadDone_ && leadNext_ < k; ++leadNext_) {
        const long j = leadNext_;
        const std::string_view line = lines_.LineView(j);
        const LineKind kind = Classify(line, true);
        if (kind != LineKind::kComment) {
            leadInParagraph_ = false;
            continue;
        }
        const std::string cleaned = Cleaned(line, true);
        // A tag, even one the parser does not read (' @desc), ends the prose.
        if (MarkerLine(j) || ShapeOf(cleaned).found) {
            leadDone_ = true;
            break;
        }
        const std::string_view text = CommentText(cleaned);
        if (isDeclaration_[static_cast<std::size_t>(j)] != 0 || !HoldsProse(text) ||
            HeadOf(text) != Head::kNone) {
            leadInParagraph_ = false;
            continue;
        }
        if (!leadInParagraph_) {
            leadStart_ = j;
            leadInParagraph_ = true;
        }
    }
    return leadStart_;
}

void FileChecker::NoteFileBlock(long from, long to, const std::string& procedure) {
    // The first procedure whose block holds a comment line of the file's block.
    if (!fileProcedure_.empty() || fileDescription_.empty()) {
        return;
    }
    for (long j = std::max(from, fileFrom_); j <= std::min(to, fileEnd_ - 1); ++j) {
        if (See(j, false).kind == LineKind::kComment) {
            fileProcedure_ = procedure;
            return;
        }
    }
}

void FileChecker::Procedure(std::string& declaration, TagValues& values) {
    const long k = site_.declaration.line;
    ++result_.procedures;
    if (options_.keepDeclarations) {
        result_.declarations.push_back(declaration);
    }
    isDeclaration_[static_cast<std::size_t>(k)] = 1;
    const long upFrom = site_.top;
    const long downFrom = site_.below + 1;
    const long downTo = site_.end - 1;
    Mark(upFrom, k - 1, true);
    Mark(downFrom, downTo, false);

    const bool tagged = Documents(values);
    if (tagged) {
        ++result_.documented;
    }
    const std::string name = DocCheck::ProcedureName(declaration);
    NoteFileBlock(upFrom, k - 1, name);
    NoteFileBlock(downFrom, downTo, name);

    // The extended reading takes declarations only.
    const std::string_view line = lines_.LineView(k);
    const Falsity falsity = extended_ ? Falsity::None : FalsityOf(line, site_.declaration.pos);
    if (falsity != Falsity::None) {
        const std::string shown(Trimmed(declaration.substr(0, declaration.find('\n'))));
        const char* what = falsity == Falsity::Comment  ? "the pages list this comment"
                           : falsity == Falsity::String ? "the pages list this string"
                                                        : "the pages list this line";
        Add(Kind::FalseDeclaration, k,
            Cat(what, " as a procedure",
                falsity == Falsity::NoDeclaration ? ", but it declares none: " : ": ", shown));
        return;
    }
    if (!tagged) {
        Add(Kind::UndocumentedProcedure, k, "undocumented procedure " + name);
    }
    // The extended reading takes the comment above as the description.
    if (!extended_ && values.Field(kDescTag).empty()) {
        if (const long lead = LeadLine(upFrom, k); lead != 0) {
            Add(Kind::UntaggedComment, lead,
                Cat("the comment above ", name,
                    " is not read: its page shows no description; begin it with '@desc, "
                    "or use --extended"));
        }
    }
    if (tagged) {
        CheckParameters(declaration, values, name);
    }
}

void FileChecker::CheckParameters(const std::string& declaration, const TagValues& values,
                                  const std::string& name) {
    const long k = site_.declaration.line;
    const std::vector<std::string> declared = DeclaredParameters(declaration);
    std::vector<std::string> documented;
    for (std::string_view text : values.ParameterTexts()) {
        AppendParameterText(documented.emplace_back(), SplitParameter(text).first);
    }
    for (const std::string& parameter : declared) {
        if (!Contains(documented, parameter)) {
            Add(Kind::ParameterMismatch, k,
                Cat("parameter ", parameter, " of ", name, " has no '@param entry"));
        }
    }
    std::vector<std::string> seen;
    CheckParameterEntries(site_.top, k - 1, true, declared, name, seen);
    CheckParameterEntries(site_.below + 1, site_.end - 1, false, declared, name, seen);
}

void FileChecker::CheckFileBlock() {
    if (fileDescription_.empty()) {
        Add(Kind::MissingFileDescription, 1, "file without a description");
    } else if (!fileProcedure_.empty()) {
        Add(Kind::FileDescriptionFromProcedure, fileFrom_,
            Cat("the file's description is that of procedure ", fileProcedure_,
                ": the page reads its comment block for the file too; give the file a block of "
                "its own, ended by a line of code such as Option Explicit"));
    }
}

void FileChecker::CheckLineOne() {
    // The upward walk of a declaration near the top may read line 1; the file's block never
    // does.
    if (n_ < 1 || (taken_[1] & kUp) != 0 || !MarkerLine(1) ||
        See(1, false).kind != LineKind::kComment) {
        return;
    }
    const std::string cleaned = Cleaned(See(1, false).text, false);
    std::string token;
    if (extended_) {
        bool named = false;
        if (ExtendedFirstTag(lines_.LineView(1), named) != kOtherTag) {
            token = "'" + std::string(LeadLineText(lines_.LineView(1)));
        }
    } else {
        for (const LineMarker& m : Markers(1, false)) {
            if (m.tag != kOtherTag) {
                token = cleaned.substr(m.pos);
                break;
            }
        }
    }
    if (!token.empty()) {
        Add(Kind::TagOnLineOne, 1,
            Cat(std::string_view(token).substr(0, token.find(' ')),
                " on line 1 is not read: the file's comment block is read from line 2 on"));
    }
}

bool FileChecker::ReadsFirstEntry(long j, bool up, bool& unnamed) {
    unnamed = false;
    if (extended_) {
        bool named = false;
        const Tag tag = ExtendedFirstTag(lines_.LineView(j), named);
        unnamed = tag == kParamTag && !named;
        return tag != kOtherTag;
    }
    const std::vector<LineMarker>& markers = Markers(j, up);
    if (markers.empty() || markers.front().pos != 0 || markers.front().tag == kOtherTag) {
        return false;
    }
    unnamed = markers.front().tag == kParamTag && markers.front().name.empty();
    return true;
}

void FileChecker::CheckTagLines() {
    for (const long j : atSigns_) {
        const unsigned char taken = taken_[static_cast<std::size_t>(j)];
        const bool up = (taken & kUp) != 0 && See(j, true).kind == LineKind::kComment;
        const bool down =
            (taken & (kDown | kFile)) != 0 && See(j, false).kind == LineKind::kComment;
        if (!up && !down) {
            continue;
        }
        // What the parser reads of the line: its first entry, when the line starts with one.
        bool unnamed = false;
        if (ReadsFirstEntry(j, up, unnamed)) {
            if (unnamed) {
                Add(Kind::MalformedTag, j,
                    "'@param without a parameter name; write: '@param NAME DESCRIPTION");
            }
            continue;
        }
        const std::string_view line = lines_.LineView(j);
        if (auto advice = MalformedTag(Cleaned(See(j, up).text, up), line)) {
            Add(Kind::MalformedTag, j, std::move(advice->message), std::move(advice->fix));
        }
    }
}

std::optional<FileChecker::Statement> FileChecker::StatementAt(long j) const {
    if (isDeclaration_[static_cast<std::size_t>(j)] != 0) {
        return std::nullopt;
    }
    if (j > 1) {
        const std::string_view before = lines_.LineView(j - 1);
        if (!before.empty() && before.back() == '_') {
            return std::nullopt;  // a continuation line: its statement starts above
        }
    }
    const std::string_view line = lines_.LineView(j);
    const std::size_t indent = line.find_first_not_of(" \t\n");
    // A declaration begins with a modifier or a keyword: a word of these first letters.
    if (indent == npos ||
        std::string_view("dDeEfFpPsS").find(line[indent]) == std::string_view::npos) {
        return std::nullopt;
    }
    // The statement whole, its continuation lines joined, as a reader sees it.
    Statement s;
    s.continued = line.back() == '_';
    s.last = j;
    s.text = std::string(Trimmed(line));
    if (s.continued) {
        std::string declaration;
        DeclarationText(lines_, Declaration{j, indent}, declaration);
        s.last += static_cast<long>(std::count(declaration.begin(), declaration.end(), '\n'));
        s.text = DeclarationOnOneLine(declaration);
    }
    const DeclarationForm form = ReadDeclaration(s.text);
    if (form.head == Head::kNone) {
        return std::nullopt;
    }
    for (std::size_t w = 0; w < form.count; ++w) {
        s.head += w == 0 ? "" : " ";
        s.head += form.words[w];
    }
    s.name = form.name;
    s.rest = form.nameAt;
    s.scoped = form.scoped;
    s.bodyless = form.head == Head::kBodyless;
    return s;
}

bool FileChecker::DocumentedOutside(long j, const Statement& s) const {
    // Documented as the walks would document it, were it a declaration of the pages, by the
    // comment lines that no declaration of the pages takes. A Declare or an Event has no
    // body: the comment lines below it are what follows it.
    long top = j;
    long end = s.last + 1;
    if (extended_) {
        const CommentWalker walker(lines_, Reading::kExtended);
        std::vector<CommentWalker::Gathered> gathered;
        walker.WalkUp(j, gathered);
        top = gathered.empty() ? j : gathered.front().line;
        if (!s.bodyless) {
            walker.WalkDown(s.last, false, gathered, end);
        }
    } else {
        WalkCache walks(lines_);
        top = walks.Up(j).top;
        end = s.bodyless ? s.last + 1 : walks.Down(s.last).end;
    }
    std::string comments;
    const auto gather = [&](long from, long to, bool up) {
        for (long i = from; i <= to; ++i) {
            const Seen seen = See(i, up);
            if ((taken_[static_cast<std::size_t>(i)] & (kUp | kDown)) == 0 &&
                seen.kind == LineKind::kComment) {
                AppendCleaned(comments, seen.text, up);
                comments += ' ';
            }
        }
    };
    gather(top, j - 1, true);
    gather(s.last + 1, end - 1, false);
    if (extended_) {
        TagValues values;
        std::vector<std::string_view> remarks;
        std::vector<std::string_view> seeAlso;
        ParseExtendedTags(comments, values, remarks, seeAlso);
        bool any = !values.ParameterTexts().empty() || !remarks.empty() || !seeAlso.empty();
        for (int t = 0; t < kSingleTags; ++t) {
            any = any || !values.Field(static_cast<Tag>(t)).empty();
        }
        return any;
    }
    std::string declaration = s.text;
    Methods parsed;
    ParseTags(comments, declaration, parsed);
    return HasTag(parsed.Item(1));
}

std::string FileChecker::HiddenMessage(const Statement& s, std::string_view line) const {
    // What would show it: each remedy tried on the declaration finder itself.
    const std::string& head = s.head;
    const std::string normal = Cat(head, " ", std::string_view(s.text).substr(s.rest));
    std::vector<std::string> remedies;
    bool spaced = false;
    if (!s.scoped && FinderTakes("Public " + normal, reading_)) {
        remedies.emplace_back("write Public or Private before it");
    } else if (FinderTakes(normal, reading_)) {
        spaced = true;
        remedies.emplace_back(s.continued ? "write it on one line"
                                          : "write one blank between the words");
    }
    if (!extended_ && !s.continued && IsDeclarationLine(line)) {
        remedies.emplace_back("use --extended");
    }
    std::string message =
        Cat("documented procedure ", s.name,
            extended_ ? " is not on the pages: the extended reading does not take "
                      : " is not on the pages: they show only Public or Private Function and "
                        "Sub, not ",
            head);
    if (spaced) {
        message += s.continued ? " split over lines" : " written with a tab or more blanks";
    }
    for (std::size_t r = 0; r < remedies.size(); ++r) {
        message += r == 0 ? "; " : ", or ";
        message += remedies[r];
    }
    return message;
}

void FileChecker::CheckHiddenProcedures() {
    for (long j = 1; j <= n_; ++j) {
        if (const std::optional<Statement> s = StatementAt(j); s && DocumentedOutside(j, *s)) {
            Add(Kind::HiddenProcedure, j, HiddenMessage(*s, lines_.LineView(j)));
        }
    }
}

DocCheck::Result FileChecker::Run() {
    const auto size = static_cast<std::size_t>(n_ + 2);
    cover_[0].assign(size, 0);
    cover_[1].assign(size, 0);
    taken_.assign(size, 0);
    isDeclaration_.assign(size, 0);
    FindAtSigns();

    // The file's block, as the page reads it.
    if (extended_) {
        std::vector<CommentWalker::Gathered> block;
        CommentWalker(lines_, Reading::kExtended).FileBlock(block, fileEnd_);
        fileFrom_ = block.empty() ? fileEnd_ : block.front().line;
    } else {
        std::tie(fileFrom_, fileEnd_) = q_.NextCommentsRegion(1, true);
    }
    {
        std::string name;
        Methods file;
        q_.getFileComments(name, file);
        fileDescription_ = file.Item(1).Description();
    }
    q_.GetFunctions(*this);

    long up = 0;
    long down = 0;
    for (long j = 1; j <= n_; ++j) {
        const auto at = static_cast<std::size_t>(j);
        up += cover_[1][at];
        down += cover_[0][at];
        taken_[at] = static_cast<unsigned char>((up > 0 ? kUp : 0) | (down > 0 ? kDown : 0) |
                                                (j >= fileFrom_ && j < fileEnd_ ? kFile : 0));
    }
    CheckFileBlock();
    CheckLineOne();
    CheckTagLines();
    CheckHiddenProcedures();

    std::vector<DocCheck::Finding>& f = result_.findings;
    std::stable_sort(f.begin(), f.end(), [](const auto& a, const auto& b) {
        return a.line != b.line ? a.line < b.line : a.kind < b.kind;
    });
    f.erase(std::unique(f.begin(), f.end()), f.end());
    return std::move(result_);
}

}  // namespace

DocCheck::Result DocCheck::Run(Quillmark& scanner, const Options& options) {
    return FileChecker(scanner, options).Run();
}

DocCheck::Result DocCheck::Run(Quillmark& scanner) {
    return Run(scanner, Options{});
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
        case Kind::FalseDeclaration:
            return "false-declaration";
        case Kind::TagOnLineOne:
            return "tag-on-line-one";
        case Kind::FileDescriptionFromProcedure:
            return "file-description-from-procedure";
        case Kind::DuplicateParam:
            return "duplicate-param";
        case Kind::UntaggedComment:
            return "untagged-comment";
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
                   "between the apostrophe and the at sign, a tag not in lower case, a colon "
                   "after the tag, a tag the pages do not know, an annotation such as "
                   "'@Description(\"Text\"), or '@param without a name. The message gives the "
                   "line to write.";
        case Kind::MissingFileDescription:
            return "The page of the file starts without a description. Write a '@desc line "
                   "in the first comment block of the file, below its first line.";
        case Kind::HiddenProcedure:
            return "A documented procedure that the pages do not show: only declarations "
                   "written Public Function, Private Function, Public Sub or Private Sub are "
                   "taken. The message names the form and what would show it: Public or "
                   "Private before a Sub or Function without one, or --extended, which reads "
                   "Friend, Static, Property, Declare and Event declarations too.";
        case Kind::FalseDeclaration:
            return "A line that the pages list as a procedure although it declares none: a "
                   "comment, a string or a variable that holds Public or Private Function or "
                   "Sub. Reword the comment or the string, or use --extended, which takes "
                   "only declarations.";
        case Kind::TagOnLineOne:
            return "A tag on the first line of the file, which the pages never read: the "
                   "file's comment block is read from the second line on. Move the block "
                   "below the first line.";
        case Kind::FileDescriptionFromProcedure:
            return "The file's description is taken from a procedure's comment block, as "
                   "no code line ends the file's block before it. End the file's block with a "
                   "line of code, such as Option Explicit.";
        case Kind::DuplicateParam:
            return "The same parameter has two '@param entries, and the page lists it twice. "
                   "Keep one.";
        case Kind::UntaggedComment:
            return "A comment directly above a procedure that is not read: without '@desc the "
                   "page shows no description. Begin it with '@desc, or use --extended, "
                   "which reads such a comment as the description.";
    }
    return "";
}

std::string DocCheck::ProcedureName(std::string_view declaration) {
    const DeclarationForm form = ReadDeclaration(declaration.substr(0, declaration.find('\n', 1)));
    if (form.head != Head::kNone) {
        return std::string(form.name);
    }
    return std::string(Trimmed(declaration.substr(0, declaration.find('\n'))));
}

}  // namespace qm
