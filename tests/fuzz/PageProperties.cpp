/*
 * Scans arbitrary bytes as a source file, builds its HTML page and compares each stage with a
 * plainer computation of the same thing. ScanAndBuild does this for the default reading and
 * ExtendedScan for the extended one; CheckPageProperties runs both, then writes the bytes to a
 * file and expects CreateFileReport to give the same pages from there. A failure travels up as a
 * text, an empty one meaning that the property holds, and the first failure ends the run. The
 * folder passed in must exist, and its copy of the file is overwritten by the next input.
 */
#include "tests/fuzz/PageProperties.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/Prompts.h"
#include "core/model/Methods.h"
#include "core/scan/CommentWalker.h"
#include "core/scan/DeclarationFinder.h"
#include "core/scan/Quillmark.h"
#include "report/page/FileReport.h"
#include "report/page/FixedPageSettings.h"
#include "report/settings/Settings.h"
#include "testkit/CrLfTwin.h"
#include "testkit/PlainScan.h"
#include "tests/support/ReferenceTagParser.h"

namespace qm::fuzz {

namespace {

using test::ApostrophesToCrLf;
using test::ReferenceParse;

// Answers every question with Cancel and remembers what it was told.
class QuietPrompts : public Prompts {
  public:
    void ShowMessage(const std::string& text, MessageIcon) override { shown.push_back(text); }
    bool AskRetry(const std::string& description) override {
        shown.push_back(description);
        return false;
    }
    // Messages and retry questions land in the same list, so one test for an empty list shows that
    // nothing was reported.
    std::vector<std::string> shown;
};

// The order matters: CheckProcedures cuts the name at the first phrase of this list that the line
// holds, not at the leftmost one. In "Private Sub A() ' public sub" that is "public sub", inside
// the comment. The phrases are in lower case because they are looked for in lower-cased lines.
constexpr std::array<const char*, 4> kPhrases = {"public function", "private function",
                                                 "public sub", "private sub"};

// Changes ASCII letters only, byte for byte, so an offset found in the result is also valid in the
// original text.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// The size test keeps the subtraction from wrapping when the tail is longer than the text.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// compare stops at the end of a shorter text, which then counts as different, so no size test is
// needed.
bool StartsWith(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}

// A text the tag parser produced: trimmed of spaces before its apostrophes became CR LF, so
// no apostrophe and no space at either end. From a gathered comment text, whose LFs were
// already blanks, every LF is also part of such a pair.
std::string CheckFieldText(const std::string& what, const std::string& text, bool gathered) {
    if (text.find('\'') != std::string::npos) {
        return what + " still holds an apostrophe";
    }
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) {
        return what + " has a space at one end";
    }
    // Skipped for text that was not gathered, where the input may hold a lone LF that is passed on
    // as it is.
    for (std::size_t i = 0; gathered && i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            return what + " holds a LF that is no line break";
        }
    }
    return {};
}

// Covers the text fields and the parameters but not the method's name, which the callers test
// against the source lines or the path. Pass gathered as false when the comment text came straight
// from raw bytes.
std::string CheckMethodFields(const std::string& what, const Method& m, bool gathered = true) {
    const std::pair<const char*, const std::string*> fields[] = {{"Description", &m.Description()},
                                                                 {"Example", &m.Example()},
                                                                 {"ReturnValue", &m.ReturnValue()},
                                                                 {"Since", &m.Since()},
                                                                 {"Usage", &m.Usage()},
                                                                 {"Author", &m.Author()},
                                                                 {"Version", &m.Version()}};
    for (const auto& [name, value] : fields) {
        if (std::string e = CheckFieldText(what + " " + name, *value, gathered); !e.empty()) {
            return e;
        }
    }
    // Must come before the loop below, which dereferences the collection.
    if (!m.Parameters()) {
        return what + " has no Parameters collection";
    }
    for (const Parameter& p : *m.Parameters()) {
        const std::string& n = p.ParameterName();
        // A name may hold no blank at all, while a description may hold blanks and is barred only
        // from tabs and apostrophes.
        if (n.find_first_of(" \t'") != std::string::npos) {
            return what + " parameter name holds a blank, tab or apostrophe";
        }
        if (p.ParameterDescription().find_first_of("\t'") != std::string::npos) {
            return what + " parameter description holds a tab or apostrophe";
        }
    }
    return {};
}

std::string CheckLines(const std::string& bytes, const std::vector<std::string>& lines) {
    // Line k >= 2 begins with the LF of the pair before it; the CRs were dropped.
    std::string joined;
    // Puts back the CR that the store dropped after each line. "a\r\nb\r\n" is stored as "a" and
    // "\nb", which join to "a\r\nb\r"; the LF added after the loop completes the last pair.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("\r\n") != std::string::npos) {
            return "stored line " + std::to_string(i + 1) + " holds a CR LF pair";
        }
        if (i > 0 && (lines[i].empty() || lines[i].front() != '\n')) {
            return "stored line " + std::to_string(i + 1) + " does not begin with LF";
        }
        joined += lines[i];
        joined += '\r';
    }
    // The lines read as those of the CR LF twin: up to its last pair, joined by CR LF again.
    const std::string twin = test::CrLfTwin(bytes);
    // Text after the last pair is not stored, so it is cut from the expected text as well: "a\nb"
    // has the twin "a\r\nb", and only "a\r\n" is expected. With no pair at all the store must be
    // empty.
    const std::size_t last = twin.rfind("\r\n");
    const std::string expected = last == std::string::npos ? "" : twin.substr(0, last + 2);
    if (!lines.empty()) {
        joined += '\n';
    }
    if (joined != expected) {
        return "stored lines joined again differ from the text up to its last CR LF";
    }
    return {};
}

// Declaration lines found on our own: the lower-cased line holds one of the phrases.
std::vector<long> DeclarationLines(const Quillmark& q) {
    std::vector<long> found;
    // Lines of the store are numbered from 1.
    for (long i = 1; i <= q.Count(); ++i) {
        const std::string lower = Lower(q.Line(i));
        for (const char* phrase : kPhrases) {
            if (lower.find(phrase) != std::string::npos) {
                found.push_back(i);
                // A line counts once, however many phrases it holds.
                break;
            }
        }
    }
    return found;
}

// Field by field; the empty text when both are the same.
std::string CompareMethods(const Method& a, const Method& b) {
    const std::pair<const char*, bool> fields[] = {
        {"MethodName", a.MethodName() == b.MethodName()},
        {"Description", a.Description() == b.Description()},
        {"Example", a.Example() == b.Example()},
        {"ReturnValue", a.ReturnValue() == b.ReturnValue()},
        {"Since", a.Since() == b.Since()},
        {"Usage", a.Usage() == b.Usage()},
        {"Author", a.Author() == b.Author()},
        {"Version", a.Version() == b.Version()}};
    for (const auto& [name, same] : fields) {
        if (!same) {
            return std::string(name) + " differs";
        }
    }
    // Both methods need a Parameters collection here; CheckMethodFields is the function that tests
    // for one.
    const auto& pa = *a.Parameters();
    const auto& pb = *b.Parameters();
    // The counts are compared first, so that the loop can use one index, starting at 1, for both
    // collections.
    if (pa.Count() != pb.Count()) {
        return "the number of parameters differs";
    }
    for (long i = 1; i <= pa.Count(); ++i) {
        if (pa.Item(i).ParameterName() != pb.Item(i).ParameterName() ||
            pa.Item(i).ParameterDescription() != pb.Item(i).ParameterDescription()) {
            return "parameter " + std::to_string(i) + " differs";
        }
    }
    return {};
}

// Pairs the declaration lines found here with the scanner's procedures by position, so both must
// come in the order of the source. Every procedure has its name and fields tested; the costly
// comparison of its comment text is made for a spread of them.
std::string CheckProcedures(Quillmark& q, const Methods& procedures) {
    const std::vector<long> decl = DeclarationLines(q);
    if (static_cast<long>(decl.size()) != procedures.Count()) {
        return "found " + std::to_string(procedures.Count()) + " procedures for " +
               std::to_string(decl.size()) + " declaration lines";
    }
    std::size_t k = 0;
    // With fewer than 96 declarations the stride is 1 and each one is compared in full. With 480
    // it is 10, which picks 48 of them and, through the test for the last one below, a 49th.
    const std::size_t stride = std::max<std::size_t>(1, decl.size() / 48);
    for (const Method& m : procedures) {
        // From here on k is one past the current index, which is why the stride test uses k - 1
        // and the last procedure is the one where k equals the size.
        const long first = decl[k++];
        std::string joined = q.Line(first);
        // A line ending in an underscore goes on in the next one, which begins with the LF of the
        // pair between them: "Public Sub A(x, _" and "\ny)" join to "Public Sub A(x, _\ny)". The
        // loop stops at the last stored line even if that one ends in an underscore.
        for (long last = first;
             last < q.Count() && !q.Line(last).empty() && q.Line(last).back() == '_';) {
            joined += q.Line(++last);
        }
        const std::string what = "procedure of line " + std::to_string(first);
        // Only the tail has to match, because other text may stand before the phrase where the
        // name begins. The apostrophes of the joined lines are converted first, as those in the
        // name already are.
        if (!EndsWith(ApostrophesToCrLf(joined), m.MethodName())) {
            return what + ": name is not the tail of its lines";
        }
        const std::string lowerName = Lower(m.MethodName());
        bool phrase = false;
        for (const char* p : kPhrases) {
            phrase = phrase || StartsWith(lowerName, p);
        }
        if (!phrase) {
            return what + ": name does not begin with a declaration phrase";
        }
        if (std::string e = CheckMethodFields(what, m); !e.empty()) {
            return e;
        }

        // The same Method as this declaration's own comment text parsed on its own: the
        // comments gathered around the line, the text from the first phrase of the test order.
        // Gathering costs the whole block each time, so in a block of many declarations a
        // spread of them is checked, which keeps one input's check linear in its size.
        if ((k - 1) % stride != 0 && k != decl.size()) {
            continue;
        }
        const std::string lower = Lower(q.Line(first));
        // One of the phrases is found for certain, since DeclarationLines chose this line by the
        // same test. The offset holds for the joined text too, which begins with this line.
        std::size_t at = std::string::npos;
        for (const char* p : kPhrases) {
            if ((at = lower.find(p)) != std::string::npos) {
                break;
            }
        }
        std::string name = joined.substr(at);
        std::string comments = q.GetFunctionComments(first);
        // The model is made before the parser runs, because ParseMethodComments takes its texts as
        // changeable variables and rewrites the apostrophes in the name.
        const Method model = ReferenceParse(comments, name);
        Methods one;
        q.ParseMethodComments(comments, name, one);
        // Two comparisons tell the causes apart: the first sets the parser against its plain
        // model, the second sets the procedure from the full scan against the parser's result for
        // the same comments.
        if (std::string e = CompareMethods(one.Item(1), model); !e.empty()) {
            return what + ": the tag parser and its plain model disagree: " + e;
        }
        if (std::string e = CompareMethods(m, one.Item(1)); !e.empty()) {
            return what + ": not the Method of its own comment text: " + e;
        }
    }
    return {};
}

// The comment walks from every line, and from just outside the store, never fail and give
// texts of the gathered form.
std::string CheckWalks(Quillmark& q) {
    const long count = q.Count();
    // Takes both ends of the store, one step beyond each and the middle. For an empty or very
    // small store some of these coincide or lie outside it, and the walks must cope with that too.
    const long starts[] = {-1, 0, 1, 2, count / 2, count - 1, count, count + 1};
    for (long i : starts) {
        const std::string up = q.GetPrevComments(i);
        // A gathered text begins with the apostrophe of its first comment and ends with the blank
        // that stands for a line's end; finding no comment at all gives an empty text, which
        // passes.
        if (!up.empty() && (up.front() != '\'' || up.back() != ' ')) {
            return "upward walk from line " + std::to_string(i) + " gives an ungathered text";
        }
        for (bool deep : {false, true}) {
            const std::string down = q.GetNextComments(i, deep);
            if (!down.empty() && (down.front() != '\'' || down.back() != ' ')) {
                return "downward walk from line " + std::to_string(i) + " gives an ungathered text";
            }
        }
    }
    return {};
}

// Holds either a page or an error. Returning an error leaves the page empty, so a caller that
// asked for checks looks at the error first.
struct Scan {
    std::string page;
    std::string error;
};

// With check false it only scans and builds, for callers that compare the page with one whose scan
// has already been checked.
Scan ScanAndBuild(const std::string& bytes, const std::string& path, const std::string& fileName,
                  const std::string& header, const std::string& footer, bool check) {
    QuietPrompts prompts;
    Quillmark q(prompts);
    q.ReadTextIntoCollection(bytes);
    Scan scan;
    if (check) {
        std::vector<std::string> lines;
        for (long i = 1; i <= q.Count(); ++i) {
            lines.push_back(q.Line(i));
        }
        // The store must agree with a separate splitting of the same bytes before CheckLines
        // rejoins the lines and compares them with the text.
        if (lines != test::SplitLines(bytes)) {
            return {{}, "the store and SplitLines disagree"};
        }
        if (std::string e = CheckLines(bytes, lines); !e.empty()) {
            return {{}, e};
        }
    }

    Methods procedures;
    q.GetFunctions(procedures);
    Methods fileMethods;
    // A copy is handed over because getFileComments takes the name as a changeable variable, and
    // the path is needed unchanged for the comparison further down.
    std::string name = path;
    q.getFileComments(name, fileMethods);

    if (check) {
        if (std::string e = CheckProcedures(q, procedures); !e.empty()) {
            return {{}, e};
        }
        // The count is tested before the first Item(1), which needs the method to be there.
        if (fileMethods.Count() != 1) {
            return {{},
                    "getFileComments added " + std::to_string(fileMethods.Count()) + " methods"};
        }
        std::string fileComments = q.GetNextComments(1, true);
        std::string fileName2 = path;
        Methods reference;
        q.ParseMethodComments(fileComments, fileName2, reference);
        if (std::string e = CompareMethods(fileMethods.Item(1), reference.Item(1)); !e.empty()) {
            return {{}, "getFileComments is not its deep-search text parsed: " + e};
        }
        // An apostrophe in the folder's name turns up as CR LF here, so "it's here" becomes
        // "it\r\ns here" in the method's name.
        if (fileMethods.Item(1).MethodName() != ApostrophesToCrLf(path)) {
            return {{}, "the file-level method is not named after the path"};
        }
        if (std::string e = CheckMethodFields("file-level method", fileMethods.Item(1));
            !e.empty()) {
            return {{}, e};
        }
        if (std::string e = CheckWalks(q); !e.empty()) {
            return {{}, e};
        }
        // The text is already in memory, so no step of the scan has a reason to show a message or
        // to ask for a retry.
        if (!prompts.shown.empty()) {
            return {{}, "scanning text in memory told the user: " + prompts.shown.front()};
        }
    }
    scan.page = BuildFileReport(fileName, fileMethods.Item(1), procedures, header, footer);
    return scan;
}

// The tag parser fed the raw bytes as one comment text.
std::string CheckTagParser(const std::string& bytes) {
    QuietPrompts prompts;
    Quillmark q(prompts);
    // Works on a copy, since the parser takes the text as a changeable variable and the model
    // below must get the original bytes.
    std::string comments = bytes;
    std::string name = "Public Sub It's()";
    Methods methods;
    q.ParseMethodComments(comments, name, methods);
    if (methods.Count() != 1) {
        return "the tag parser added " + std::to_string(methods.Count()) + " methods";
    }
    // The caller's variable must have been rewritten as well as the method's name; other code here
    // relies on that effect when it makes its copies.
    if (methods.Item(1).MethodName() != "Public Sub It\r\ns()" || name != "Public Sub It\r\ns()") {
        return "the tag parser did not turn the name's apostrophe into CR LF";
    }
    // The model gets the name as a fresh literal, because the variable no longer holds the
    // apostrophe.
    if (std::string e = CompareMethods(methods.Item(1), ReferenceParse(bytes, "Public Sub It's()"));
        !e.empty()) {
        return "the tag parser and its plain model disagree on the raw text: " + e;
    }
    // Passes false because raw bytes can hold lone LFs, which the gathering of comment lines would
    // have turned into blanks.
    return CheckMethodFields("parsed raw text", methods.Item(1), false);
}

// The page of the bytes in the extended reading, made from its Methods, after checking them:
// one Method per declaration the finder reads, each named after its lines from the head on,
// texts as a Method keeps them.
Scan ExtendedScan(const std::string& bytes, const std::string& path, const std::string& fileName,
                  const std::string& header, const std::string& footer) {
    QuietPrompts prompts;
    Quillmark q(prompts, Reading::kExtended);
    q.ReadTextIntoCollection(bytes);
    Methods procedures;
    q.GetFunctions(procedures);
    Methods fileMethods;
    std::string name = path;
    q.getFileComments(name, fileMethods);
    const std::vector<Declaration> declarations = q.Declarations();
    // The finder looks at many bytes at a time; read plainly, each line's reading text is
    // tested for a head on its own.
    std::vector<Declaration> plain;
    for (long i = 1; i <= q.Count(); ++i) {
        const LineHead h = HeadOfLine(q.LineView(i));
        if (h.head != Head::kNone) {
            // Position and size mark the part of the line that starts at the head, so whatever
            // stands before it on the line stays out of the name.
            plain.push_back({i, h.text.pos, h.text.size, h.head == Head::kBodyless});
        }
    }
    const auto same = [](const Declaration& a, const Declaration& b) {
        return a.line == b.line && a.pos == b.pos && a.size == b.size && a.bodyless == b.bodyless;
    };
    // Given both ends of both lists, std::equal also fails when their lengths differ.
    if (!std::equal(plain.begin(), plain.end(), declarations.begin(), declarations.end(), same)) {
        return {{}, "extended reading: the finder and the plain reading of each line disagree"};
    }
    // The page lists the declarations that are not JavaScript nor an #Else branch's twin: some
    // of the finder's, in its order.
    const std::vector<Declaration> listed =
        CommentWalker(q.Lines(), Reading::kExtended).ListedDeclarations();
    // Walks both lists once and demands the same order. From A, B, C, D the list B, D passes: A
    // and C are skipped. D, B fails, because after D nothing is left to search.
    std::size_t from = 0;
    for (const Declaration& d : listed) {
        while (from < declarations.size() && !same(declarations[from], d)) {
            ++from;
        }
        if (from == declarations.size()) {
            return {{}, "extended reading: a listed declaration is none of the finder's"};
        }
        ++from;
    }
    // Equal counts are what allow the next loop to take listed[k++] for each procedure without a
    // range test.
    if (static_cast<std::size_t>(procedures.Count()) != listed.size()) {
        return {{},
                "extended reading: found " + std::to_string(procedures.Count()) +
                    " procedures for " + std::to_string(listed.size()) + " declarations listed"};
    }
    std::size_t k = 0;
    for (const Method& m : procedures) {
        const Declaration& d = listed[k++];
        const std::string what = "extended reading, procedure of line " + std::to_string(d.line);
        // Starts at the head and not at the start of the line, then adds continuation lines as
        // CheckProcedures does. The whole name can therefore be compared for equality instead of
        // only its tail.
        std::string joined(q.LineView(d.line).substr(d.pos, d.size));
        for (long last = d.line;
             last < q.Count() && !q.Line(last).empty() && q.Line(last).back() == '_';) {
            joined += q.Line(++last);
        }
        if (m.MethodName() != ApostrophesToCrLf(joined)) {
            return {{}, what + ": name is not its lines from the head on"};
        }
        if (HeadOf(joined) == Head::kNone) {
            return {{}, what + ": name does not begin with a declaration head"};
        }
        // The description may keep the apostrophes of an annotation or a lead paragraph.
        Method checked = m;
        checked.SetDescription({});
        if (std::string e = CheckMethodFields(what, checked); !e.empty()) {
            return {{}, e};
        }
        // Tested here because CheckMethodFields does not look at this field.
        if (m.SeeAlso().find('\'') != std::string::npos) {
            return {{}, what + ": See Also still holds an apostrophe"};
        }
    }
    if (fileMethods.Count() != 1 || fileMethods.Item(1).MethodName() != ApostrophesToCrLf(path)) {
        return {{}, "extended reading: not one file-level method named after the path"};
    }
    if (!prompts.shown.empty()) {
        return {{}, "extended reading told the user: " + prompts.shown.front()};
    }
    return {BuildFileReport(fileName, fileMethods.Item(1), procedures, header, footer), {}};
}

// A settings store holding the header, the footer and, unless null, ExtendedReading.
class StoredSetting : public Settings {
  public:
    StoredSetting(std::string header, std::string footer, const char* extended)
        : header_(std::move(header)), footer_(std::move(footer)), extended_(extended) {}
    std::string Read(const std::string&, const std::string&, const std::string& key,
                     const std::string& def) override {
        if (key == "Header") {
            return header_;
        }
        if (key == "Footer") {
            return footer_;
        }
        // A null pointer stands for a key that is not in the store, and the reader then gets its
        // own default, as it does for any other key.
        return key == "ExtendedReading" && extended_ != nullptr ? extended_ : def;
    }
    // Writes are dropped, so each read gives what the constructor was handed.
    void Write(const std::string&, const std::string&, const std::string&,
               const std::string&) override {}

  private:
    std::string header_;
    std::string footer_;
    // Only the pointer is kept, so the text must outlive the object; the caller passes string
    // literals.
    const char* extended_;
};

bool WriteBytes(const std::string& path, const std::string& bytes) {
    // Truncating matters because each input reuses the same path: without it a shorter text would
    // keep the tail of the longer one before it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped. A
        // result of 0 counts as a failure, which keeps the loop from turning forever.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Closing can report an error of an earlier write, so its result is part of the answer.
    return ::close(fd) == 0;
}

}  // namespace

std::string CheckPageProperties(const std::string& bytes, const std::string& folder) {
    // Header and footer come from the bytes too: the first line, and the last few bytes.
    const std::size_t firstBreak = bytes.find("\r\n");
    // Without a CR LF the position is npos and the minimum makes it 64, so the header is at most
    // the first 64 bytes. For "ab\r\ncd" it is "ab", and the footer, with fewer than 32 bytes to
    // take from, is the whole text.
    const std::string header = bytes.substr(0, std::min<std::size_t>(firstBreak, 64));
    const std::string footer = bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 32));
    const std::string fileName = "Module.bas";
    const std::string path = folder + "/" + fileName;

    // The only fully checked run of the default reading; its page is the reference for the
    // comparisons that follow.
    const Scan first = ScanAndBuild(bytes, path, fileName, header, footer, true);
    if (!first.error.empty()) {
        return first.error;
    }
    const std::string& page = first.page;
    if (!StartsWith(page, "<html><head><title>" + fileName + "</title>")) {
        return "the page does not begin with <html> and the title";
    }
    if (!EndsWith(page, "<hr>" + footer + "</html>")) {
        return "the page does not end with <hr>, the footer and </html>";
    }
    // Catches results that depend on something other than the input, such as state left over from
    // the run before.
    if (ScanAndBuild(bytes, path, fileName, header, footer, false).page != page) {
        return "the same bytes gave another page the second time";
    }
    // The header and footer still come from the original bytes, so any difference must come from
    // how the line ends are read.
    if (ScanAndBuild(test::CrLfTwin(bytes), path, fileName, header, footer, false).page != page) {
        return "the page differs from the page of the bytes with every lone LF made CR LF";
    }
    if (std::string e = CheckTagParser(bytes); !e.empty()) {
        return e;
    }

    // The file is written once and read by each CreateFileReport call below.
    if (!WriteBytes(path, bytes)) {
        return "could not write " + path;
    }
    QuietPrompts prompts;
    // Held in memory: nothing reaches the desktop's settings.
    FixedPageSettings settings(header, footer);
    const std::string fromFile = CreateFileReport(path, settings, prompts);
    if (!prompts.shown.empty()) {
        return "reading the copy told the user: " + prompts.shown.front();
    }
    if (fromFile != page) {
        return "CreateFileReport on the file gave another page than the text in memory";
    }

    // The extended reading: the same properties of the page, and the page written as the
    // declarations are found is the page of its Methods.
    const Scan extended = ExtendedScan(bytes, path, fileName, header, footer);
    if (!extended.error.empty()) {
        return extended.error;
    }
    if (!StartsWith(extended.page, "<html><head><title>" + fileName + "</title>") ||
        !EndsWith(extended.page, "<hr>" + footer + "</html>")) {
        return "extended reading: the page is not framed as every page is";
    }
    if (ExtendedScan(test::CrLfTwin(bytes), path, fileName, header, footer).page != extended.page) {
        return "extended reading: the page differs from that of the CR LF twin";
    }
    FixedPageSettings extendedSettings(header, footer, Reading::kExtended);
    if (CreateFileReport(path, extendedSettings, prompts) != extended.page) {
        return "extended reading: CreateFileReport gave another page than the Methods";
    }

    // The setting as the store holds it: "1" is the extended reading, anything else or
    // nothing the default one, whose page is today's.
    for (const char* stored :
         std::initializer_list<const char*>{"", "0", "1", "yes", " 1", nullptr}) {
        StoredSetting settingsStore(header, footer, stored);
        // The comparison is made on the characters through string_view, since comparing the
        // pointers would not compare the texts. Only the exact "1" turns the reading on: " 1" with
        // its blank, "yes" and a missing key must all give the default page.
        const bool on = stored != nullptr && std::string_view(stored) == "1";
        if (CreateFileReport(path, settingsStore, prompts) != (on ? extended.page : page)) {
            return std::string("ExtendedReading stored as \"") + (stored ? stored : "(none)") +
                   "\" gave another page than its reading's";
        }
    }
    return {};
}

}  // namespace qm::fuzz
