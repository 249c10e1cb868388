#include "core/check/DocCheck.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "core/base/Ascii.h"
#include "core/check/CheckText.h"
#include "core/check/TagAdvice.h"
#include "core/model/Methods.h"
#include "core/scan/CommentLine.h"
#include "core/scan/CommentWalker.h"
#include "core/scan/DeclarationFinder.h"
#include "core/scan/Grammar.h"
#include "core/scan/LeadText.h"
#include "core/scan/LineStore.h"
#include "core/scan/Reading.h"
#include "core/scan/TagParser.h"
#include "core/scan/TagVocabulary.h"
#include "core/scan/WalkCache.h"

namespace qm {

namespace {

using namespace check;
using Kind = DocCheck::Kind;
using Site = CommentWalker::Site;
constexpr std::size_t npos = std::string_view::npos;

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
    if (EqualsIgnoringCase(prefix.substr(0, 3), "rem") &&
        (prefix.size() == 3 || IsBlank(prefix[3]))) {
        return Falsity::Comment;
    }
    // ASP writes a procedure right after the script delimiter.
    if (before > 0 && prefix != "<%") {
        return Falsity::NoDeclaration;
    }
    return HeadOf(line.substr(pos)) != Head::kNone ? Falsity::None : Falsity::NoDeclaration;
}

// The bytes of a line with the rewrites of its findings made.
std::string WithFixes(std::string_view bytes, std::span<const DocCheck::Finding> findings) {
    std::string line;
    std::size_t from = 0;
    for (const DocCheck::Finding& f : findings) {
        if (f.fix) {
            line.append(bytes, from, f.fix->start - from);
            line += f.fix->inserted;
            from = f.fix->start + f.fix->removed;
        }
    }
    line.append(bytes, from);
    return line;
}

// Whether the apostrophe at `p` stands inside a text: not among the blanks and apostrophes a
// line begins with (most are there, and are passed over with a look at them alone), nor, in
// the default reading, in the end-of-line comment of a line of code (one that begins with a
// letter or a digit), which no block holds.
enum class InsideText { kYes, kLeading, kCodeLine };
InsideText Inside(std::string_view text, std::size_t p, bool extended) {
    std::size_t before = p;
    while (before > 0 && (IsBlank(text[before - 1]) || text[before - 1] == '\'')) {
        --before;
    }
    if (before == 0 || text[before - 1] == '\n') {
        return InsideText::kLeading;
    }
    if (!extended) {
        const std::size_t lineStart = text.rfind('\n', before - 1) + 1;  // 0 for none
        const std::size_t first = text.find_first_not_of(" \t", lineStart);
        if (first < p && (IsLetter(text[first]) || (text[first] >= '0' && text[first] <= '9'))) {
            return InsideText::kCodeLine;
        }
    }
    return InsideText::kYes;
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
    bool HoldsComment(long from, long to, bool up) const;
    long LeadLine(long top, long k, std::string_view name);
    void NoteFileBlock(long from, long to, const std::string& procedure, const TagValues& values);
    void CheckFileBlock();
    void CheckLineOne();
    // Whether the parser reads the line's first entry as a tag, and that a @param one names no
    // parameter.
    bool ReadsFirstEntry(long j, bool up, bool& unnamed);
    void CheckTagLines();
    // The apostrophes in the text of the entry that line j begins with (the comment as the
    // walk in that direction sees it), which the page turns into line breaks.
    void CheckApostrophes(long j, bool up);
    void CheckFileTags(long j, bool up);
    // Whether line j begins an entry of the parser that it reads (once mended, when a fix
    // mends it), one it does not read, or none; or is no comment line of a block.
    enum class EntryStart { kRead, kNotRead, kNone, kNoComment };
    EntryStart StartsEntry(long j);
    // Whether comment line c goes on with the text of an entry the parser reads; `known` is
    // the line asked about before, with its answer, where the walk up may stop.
    bool ContinuesEntry(long c, long& known, bool& knownContinues);
    void CheckContinuations();
    // Reports the apostrophes of line j from `from` on, quoting the line from `quoted`.
    void ReportApostrophes(long j, std::size_t from, std::size_t quoted);
    void GiveWholeLines();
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
    bool oneLine_ = false;      // the declaration at hand is written on one line with its end
    std::vector<long> mended_;  // the lines whose tag a fix makes read, in order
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
    if (fix) {
        fix->lineOffset = lines_.StartOf(line) + (line > 1 ? 1 : 0);
    }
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
                    !up && oneLine_ ? Cat("'@param ", m.name, " of ", procedure,
                                          " is written twice: ", procedure,
                                          " is written on one line, and its page reads the next "
                                          "procedure's block below it as its own")
                                    : Cat("'@param ", m.name, " of ", procedure,
                                          " is written twice: the page lists the parameter twice"));
            }
            seen.push_back(m.name);
        }
    }
}

long FileChecker::LeadLine(long top, long k, std::string_view name) {
    // The comment lines above a declaration, top to bottom, up to the first that holds a
    // marker, fall into paragraphs: a blank line, a line of decoration, a heading (as the
    // extended reading tells one, which never takes it for a description) or a declaration
    // ends one. The last paragraph is what a reader takes for the description. Declarations whose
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
        const std::size_t us = name.rfind('_');
        const LeadContext context{
            us == npos ? std::string_view() : name.substr(0, us), name, {}, {}};
        if (isDeclaration_[static_cast<std::size_t>(j)] != 0 || !HoldsProse(text) ||
            HeadOf(text) != Head::kNone || IsHeadingText(LeadLineText(line), context)) {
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

bool FileChecker::HoldsComment(long from, long to, bool up) const {
    for (long j = from; j <= to; ++j) {
        if (See(j, up).kind == LineKind::kComment) {
            return true;
        }
    }
    return false;
}

void FileChecker::NoteFileBlock(long from, long to, const std::string& procedure,
                                const TagValues& values) {
    // The first procedure whose block holds a comment line of the file's block.
    if (!fileProcedure_.empty() || fileDescription_.empty()) {
        return;
    }
    // The extended reading takes the file's description from the block's first paragraph and
    // a procedure's from its last: the file's is the procedure's only when the texts agree.
    if (extended_ && (!values.Made() || values.MadeDescription() != fileDescription_)) {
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

    const bool tagged = values.Documents();
    if (tagged) {
        ++result_.documented;
    }
    const std::string name = DocCheck::ProcedureName(declaration);
    NoteFileBlock(upFrom, k - 1, name, values);
    NoteFileBlock(downFrom, downTo, name, values);

    // The extended reading takes declarations only.
    const std::string_view line = lines_.LineView(k);
    const Falsity falsity = extended_ ? Falsity::None : FalsityOf(line, site_.declaration.pos);
    // The default reading's walk below a declaration runs on to the next code line: past a
    // one-line procedure's end (the extended reading's rule), into the next procedure's block.
    oneLine_ = !extended_ && falsity == Falsity::None &&
               EndsItsBody(line.substr(site_.declaration.pos)) &&
               HoldsComment(downFrom, downTo, false);
    if (oneLine_) {
        Add(Kind::OneLineProcedure, k,
            Cat(name,
                " is written on one line: its page reads the comment block below it, the next "
                "procedure's, as its own; write its End on a line of its own"));
    }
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
        if (const long lead = LeadLine(upFrom, k, name); lead != 0) {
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
        const std::string_view line = lines_.LineView(j);
        bool unnamed = false;
        if (ReadsFirstEntry(j, up, unnamed)) {
            if (unnamed) {
                Add(Kind::MalformedTag, j,
                    "'@param without a parameter name; write: '@param NAME DESCRIPTION");
            }
            if ((taken & (kUp | kDown)) == 0) {
                CheckFileTags(j, up);
            }
            CheckApostrophes(j, up);
            continue;
        }
        if (auto advice = AdviceOnTag(Cleaned(See(j, up).text, up), line, extended_)) {
            // Once mended the line is read, and its apostrophes with it.
            const bool mended = advice->fix.has_value();
            Add(Kind::MalformedTag, j, std::move(advice->message), std::move(advice->fix));
            if (mended) {
                mended_.push_back(j);
                CheckApostrophes(j, up);
            }
        }
    }
}

void FileChecker::CheckFileTags(long j, bool up) {
    // Only a procedure's section shows Since and Usage: in the file's block they are lost.
    Tag tag = kOtherTag;
    if (extended_) {
        bool named = false;
        tag = ExtendedFirstTag(lines_.LineView(j), named);
    } else {
        tag = Markers(j, up).front().tag;
    }
    if (tag == kSinceTag || tag == kUsageTag) {
        const std::string_view name = NameOfTag(tag);
        Add(Kind::TagNotShown, j,
            Cat("'@", name,
                " in the file's comment block is not on the page: the file's "
                "section shows no ",
                tag == kSinceTag ? "Since" : "Usage", ", only a procedure's does"));
    }
}

void FileChecker::CheckApostrophes(long j, bool up) {
    const std::string_view line = lines_.LineView(j);
    const std::string_view bytes = Bytes(line);
    // Most tag lines hold no apostrophe after their first at sign.
    if (const std::size_t first = bytes.find('@');
        first == npos || bytes.find('\'', first) == npos) {
        return;
    }
    // The at sign of the comment's first tag, in the line as the source holds it.
    const std::string_view comment = See(j, up).text;
    const std::size_t at = comment.find('@');
    if (at == npos) {
        return;
    }
    const std::size_t tagAt =
        static_cast<std::size_t>(comment.data() - line.data()) + at - (line.size() - bytes.size());
    if (tagAt >= bytes.size()) {
        return;
    }
    // The text begins after the tag's word (and the colon a fix takes away).
    std::size_t from = tagAt + 1;
    while (from < bytes.size() && IsLetter(bytes[from])) {
        ++from;
    }
    // A parameter's name is told of when it names no parameter; the text is what follows it.
    if (MeantTag(bytes.substr(tagAt + 1, from - tagAt - 1)) == kParamTag) {
        from = bytes.find_first_not_of(" \t:", from);
        from = from == npos ? npos : bytes.find_first_of(" \t", from);
        if (from == npos) {
            return;
        }
    }
    ReportApostrophes(j, from, tagAt);
}

FileChecker::EntryStart FileChecker::StartsEntry(long j) {
    const unsigned char taken = taken_[static_cast<std::size_t>(j)];
    const bool up = (taken & kUp) != 0;
    if (taken == 0 || See(j, up).kind != LineKind::kComment) {
        return EntryStart::kNoComment;
    }
    // A line whose tag a fix makes read begins an entry once mended: its text is told now.
    if (std::binary_search(mended_.begin(), mended_.end(), j)) {
        return EntryStart::kRead;
    }
    if (!MarkerLine(j)) {
        return EntryStart::kNone;
    }
    bool named = false;
    const bool read = extended_ ? ExtendedFirstTag(lines_.LineView(j), named) != kOtherTag
                                : Markers(j, up).back().tag != kOtherTag;
    return read ? EntryStart::kRead : EntryStart::kNotRead;
}

bool FileChecker::ContinuesEntry(long c, long& known, bool& knownContinues) {
    // Up from the line through the comment lines of its block, to the line that begins the
    // entry it goes on with, or to what ends it; from the line known before on, as that one
    // ended.
    for (long k = c - 1; k >= 1; --k) {
        if (k == known) {
            return knownContinues;
        }
        const unsigned char taken = taken_[static_cast<std::size_t>(k)];
        if (std::binary_search(atSigns_.begin(), atSigns_.end(), k)) {
            const EntryStart start = StartsEntry(k);
            if (start != EntryStart::kNone) {
                return start == EntryStart::kRead;
            }
        } else if (taken == 0 || See(k, (taken & kUp) != 0).kind != LineKind::kComment) {
            return false;
        }
    }
    return false;
}

void FileChecker::CheckContinuations() {
    // A comment line below a line whose entry the parser reads goes on with that entry's text:
    // its own apostrophe begins a new line on the page, as the author meant, but any other one
    // breaks the line where it stands. A line with an at sign is left to the tag lines' checks.
    // One pass finds the lines with an apostrophe inside their text, which are few; only
    // their blocks are looked at.
    const std::string_view text = lines_.Stored();
    long j = 1;
    long known = 0;
    bool knownContinues = false;
    for (std::size_t p = text.find('\''); p != npos; p = text.find('\'', p + 1)) {
        if (const InsideText inside = Inside(text, p, extended_); inside != InsideText::kYes) {
            if (inside == InsideText::kCodeLine && (p = text.find('\n', p)) == npos) {
                break;
            }
            continue;
        }
        while (j < n_ && lines_.BreakOf(j) < p) {
            ++j;
        }
        p = std::min(lines_.BreakOf(j), text.size());  // on to the next line
        if (std::binary_search(atSigns_.begin(), atSigns_.end(), j)) {
            continue;
        }
        const unsigned char taken = taken_[static_cast<std::size_t>(j)];
        const Seen seen = See(j, (taken & kUp) != 0);
        if (taken == 0 || seen.kind != LineKind::kComment) {
            continue;
        }
        const bool continues = ContinuesEntry(j, known, knownContinues);
        known = j;
        knownContinues = continues;
        if (!continues) {
            continue;
        }
        const std::string_view bytes = Bytes(lines_.LineView(j));
        // Where the comment begins in the line's bytes (the default reading sees the whole
        // line, with the break before it).
        const std::ptrdiff_t from = seen.text.data() - bytes.data();
        const std::size_t at =
            bytes.find_first_not_of("' \t", from < 0 ? 0 : static_cast<std::size_t>(from));
        if (at != npos) {
            ReportApostrophes(j, at, bytes.find_first_not_of(" \t"));
        }
    }
}

void FileChecker::ReportApostrophes(long j, std::size_t from, std::size_t quoted) {
    const std::string_view bytes = Bytes(lines_.LineView(j));
    // An apostrophe before an at sign begins the next entry (the extended reading closes the
    // blanks between them).
    std::size_t first = npos;
    std::size_t last = npos;
    std::string inserted;
    for (std::size_t i = bytes.find('\'', from); i != npos; i = bytes.find('\'', i + 1)) {
        std::size_t next = i + 1;
        while (extended_ && next < bytes.size() && IsBlank(bytes[next])) {
            ++next;
        }
        if (next < bytes.size() && bytes[next] == '@') {
            break;
        }
        if (first != npos) {
            inserted.append(bytes, last + 1, i - last - 1);
        } else {
            first = i;
        }
        inserted += "&#39;";
        last = i;
    }
    if (first == npos) {
        return;
    }
    LineFix fix;
    fix.start = first;
    fix.removed = last + 1 - first;
    fix.inserted = inserted;
    fix.line = Cat(bytes.substr(0, first), inserted, bytes.substr(last + 1));
    // The line from its tag on, or from its apostrophe.
    std::string message =
        Cat("an apostrophe in the text of a tag breaks the line on the page; write: ",
            bytes[quoted] == '\'' ? "" : "'", std::string_view(fix.line).substr(quoted));
    Add(Kind::ApostropheInText, j, std::move(message), std::move(fix));
}

std::optional<FileChecker::Statement> FileChecker::StatementAt(long j) const {
    if (isDeclaration_[static_cast<std::size_t>(j)] != 0) {
        return std::nullopt;
    }
    // A declaration the extended reading finds but leaves off its pages on purpose (an #Else
    // twin, JavaScript) is not hidden: that reading takes it, and shows it once or not at all.
    if (extended_ && IsDeclarationLine(lines_.LineView(j))) {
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
    TagValues values;
    if (extended_) {
        std::vector<std::string_view> remarks;
        std::vector<std::string_view> seeAlso;
        ParseExtendedTags(comments, values, remarks, seeAlso);
        MakeExtended(values, {}, remarks, seeAlso);
    } else {
        ReadTags(comments, values);
    }
    return values.Documents();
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

void FileChecker::GiveWholeLines() {
    // A line with more than one rewrite (a tag and the apostrophes of its text): each gives
    // the line with all of them made, the line that --fix writes.
    std::vector<DocCheck::Finding>& f = result_.findings;
    for (std::size_t i = 0; i < f.size();) {
        std::size_t end = i + 1;
        std::size_t fixes = f[i].fix ? 1 : 0;
        for (; end < f.size() && f[end].line == f[i].line; ++end) {
            fixes += f[end].fix ? 1 : 0;
        }
        if (fixes > 1) {
            const std::string line =
                WithFixes(Bytes(lines_.LineView(f[i].line)), std::span(f).subspan(i, end - i));
            for (std::size_t k = i; k < end; ++k) {
                if (f[k].fix) {
                    f[k].fix->line = line;
                }
            }
        }
        i = end;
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
    CheckContinuations();
    CheckHiddenProcedures();

    std::vector<DocCheck::Finding>& f = result_.findings;
    std::stable_sort(f.begin(), f.end(), [](const auto& a, const auto& b) {
        return a.line != b.line ? a.line < b.line : a.kind < b.kind;
    });
    f.erase(std::unique(f.begin(), f.end()), f.end());
    GiveWholeLines();
    return std::move(result_);
}

}  // namespace

DocCheck::Result DocCheck::Run(Quillmark& scanner, const Options& options) {
    return FileChecker(scanner, options).Run();
}

DocCheck::Result DocCheck::Run(Quillmark& scanner) {
    return Run(scanner, Options{});
}

std::string DocCheck::Fixed(std::string_view text, const std::vector<Finding>& findings,
                            long& count) {
    std::string fixed;
    fixed.reserve(text.size() + 64);
    std::size_t from = 0;
    for (const Finding& f : findings) {
        if (!f.fix) {
            continue;
        }
        const std::size_t at = f.fix->lineOffset + f.fix->start;
        fixed.append(text, from, at - from);
        fixed += f.fix->inserted;
        from = at + f.fix->removed;
        ++count;
    }
    fixed.append(text, from, std::string_view::npos);
    return fixed;
}

std::string DocCheck::ProcedureName(std::string_view declaration) {
    const DeclarationForm form = ReadDeclaration(declaration.substr(0, declaration.find('\n', 1)));
    if (form.head != Head::kNone) {
        return std::string(form.name);
    }
    return std::string(Trimmed(declaration.substr(0, declaration.find('\n'))));
}

}  // namespace qm
