// Cleaning comment lines and gathering them around a declaration and at the top of a file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scan/Quillmark.h"
#include "tests/core/MethodView.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::RecordingPrompts;
using test::TempFolder;

// --- Cleaning ------------------------------------------------------------------------------

struct CleanCase {
    // Printed for a failing case, so it should tell which rule of the cleaning the row is about.
    const char* name;
    std::string in;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CleanCase. Without it a failing case would print as raw bytes instead of its name.
void PrintTo(const CleanCase& c, std::ostream* os) {
    *os << c.name;
}

// A tab or a quote becomes one space where it stands, and spaces and LFs at both ends are dropped.
// In the second row the opening quote joins the space before addend to make two, and the space
// left by the closing quote is trimmed. CR takes no part in the trim, so it also shields the
// spaces on its inner side.
const CleanCase kCleanCases[] = {
    {"stored LF and indenting tab are trimmed away", "\n\t'@desc Demo", "'@desc Demo"},
    {"quoted last word keeps two spaces before it", "'@param a First \"addend\"",
     "'@param a First  addend"},
    {"only spaces tabs LFs and quotes clean to nothing", " \t\n\"\" \t\n\"", ""},
    {"empty text stays empty", "", ""},
    {"lone CR inside stays", "'a\rb", "'a\rb"},
    {"CR at either end is not trimmed", " \r 'a \r ", "\r 'a \r"},
    {"runs of spaces inside are kept", "'a   b  c", "'a   b  c"},
    {"tab at the ends becomes a space that is trimmed", "\t x \t", "x"},
    {"tab inside becomes one space", "'a\tb\t\tc", "'a b  c"},
    {"other control characters are untouched", "\v'a\f\x01", "\v'a\f\x01"},
    {"bytes above 127 are untouched", "'\xa0\xe9\xa0", "'\xa0\xe9\xa0"},
};

class RemoveSpecialChars : public ::testing::TestWithParam<CleanCase> {};

// The function rewrites its argument, so the input is copied into a local first; the parameter of
// the test is const.
TEST_P(RemoveSpecialChars, CleansAndStoresBack) {
    std::string arg = GetParam().in;
    const std::string returned = Quillmark::RemoveSpecialChars(arg);
    EXPECT_EQ(returned, GetParam().out);
    EXPECT_EQ(arg, GetParam().out);  // the argument holds the cleaned text too
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveSpecialChars, ::testing::ValuesIn(kCleanCases),
                         test::CaseName());

// --- Gathering -----------------------------------------------------------------------------

// A scanner over a source file written with exactly these bytes.
class Scanned {
  public:
    // Takes the text through a real file, so the walks run on lines that the scanner split itself.
    explicit Scanned(const std::string& text) : q_(prompts_) {
        q_.ReadFileIntoCollection(tmp_.Write("source.bas", text));
    }
    Quillmark& operator*() { return q_; }
    Quillmark* operator->() { return &q_; }

  private:
    TempFolder tmp_;
    // Declared before q_, because members are built in order of declaration and q_ is handed this
    // object in its constructor. Destruction runs the other way, so q_ goes first.
    RecordingPrompts prompts_;
    Quillmark q_;
};

// Up reads above a line and Down below it. DownDeep also reads below, but passes over code lines
// until it meets the first comment. Around is the Up text followed by the Down text.
enum class Walk { Up, Down, DownDeep, Around };

std::string Gather(Quillmark& q, Walk walk, long line) {
    switch (walk) {
        case Walk::Up:
            return q.GetPrevComments(line);
        case Walk::Down:
            return q.GetNextComments(line, false);
        case Walk::DownDeep:
            return q.GetNextComments(line, true);
        case Walk::Around:
            return q.GetFunctionComments(line);
    }
    // Reached only with a value outside the four enumerators; it gives that path a result too.
    return {};
}

const std::string kDemo =
    "Attribute VB_Name = \"modDemo\"\r\n"
    "'@desc Demo module\r\n"
    "'@author Jo\r\n"
    "Option Explicit\r\n"
    "\r\n"
    "'@desc Adds two numbers.\r\n"
    "'@param\ta First \"addend\"\r\n"
    "Public Function Add(a, b)\r\n"
    "\t'@return The sum\r\n"
    "\tAdd = a + b\r\n"
    "End Function\r\n";

const std::string kAspPage =
    "<html>\r\n"
    "<%\r\n"
    "'@desc Customer page\r\n"
    "%>\r\n";

struct GatherCase {
    const char* name;
    std::string text;
    Walk walk;
    // Counted from 1. The walk starts beside this line, and the line itself is not gathered.
    long line;
    std::string gathered;
};

void PrintTo(const GatherCase& c, std::ostream* os) {
    *os << c.name;
}

// Copies kDemo and kAspPage while globals are initialised in order of definition, so both must
// stay above this table. Trailing spaces count: downward, one space follows each comment; upward,
// the run at the end is one longer than the number of comments, so one comment ends in two spaces
// and two end in three. A line of quotes only is blank upward, where quotes are cleaned away, but
// code downward, where they are kept.
const GatherCase kGatherCases[] = {
    // The demo module and the ASP page.
    {"demo file level text", kDemo, Walk::DownDeep, 1, "'@desc Demo module '@author Jo "},
    {"demo upward part for line 8", kDemo, Walk::Up, 8,
     "'@desc Adds two numbers. '@param a First  addend   "},
    {"demo downward part for line 8", kDemo, Walk::Down, 8, "'@return The sum "},
    {"demo text of the procedure on line 8", kDemo, Walk::Around, 8,
     "'@desc Adds two numbers. '@param a First  addend   '@return The sum "},
    {"asp page deep search passes the script opening", kAspPage, Walk::DownDeep, 1,
     "'@desc Customer page "},

    // Upward.
    {"declaration on line 1 has nothing above", "Public Sub X()\r\n'@desc below\r\n", Walk::Up, 1,
     ""},
    {"blank lines never end the upward walk", "'a\r\n\r\n\r\n'b\r\n\t\r\n  \r\nPublic Sub X()\r\n",
     Walk::Up, 7, "'a 'b   "},
    {"upward walk ends at the first code line", "'x\r\ncode\r\n'a\r\nPublic Sub X()\r\n", Walk::Up,
     4, "'a  "},
    {"file block above blank lines joins the procedure text",
     "Option Explicit\r\n'@desc File\r\n\r\n'@desc Proc\r\nPublic Sub X()\r\n", Walk::Up, 5,
     "'@desc File '@desc Proc   "},
    {"quotes only line counts as blank above", "'a\r\n\"\" \t\"\r\nPublic Sub X()\r\n", Walk::Up, 3,
     "'a  "},
    {"comment above loses its quotes", "'say \"hi\"\r\nPublic Sub X()\r\n", Walk::Up, 2,
     "'say  hi  "},
    {"indented comment above", "  \t '@desc x\r\nPublic Sub X()\r\n", Walk::Up, 2, "'@desc x  "},
    {"trailing comment makes a code line above", "'a\r\nx = 1 ' note\r\nPublic Sub X()\r\n",
     Walk::Up, 3, ""},
    {"Rem line is a code line", "'a\r\nRem note\r\nPublic Sub X()\r\n", Walk::Up, 3, ""},
    {"lone CR stays in a comment above", "'a\rb\r\nPublic Sub X()\r\n", Walk::Up, 2, "'a\rb  "},

    // Downward.
    {"quotes only line is a code line below", "Public Sub X()\r\n\"\" \t\"\r\n'a\r\n", Walk::Down,
     1, ""},
    {"comment below keeps its quotes", "Public Sub X()\r\n'say \"hi\"\r\n", Walk::Down, 1,
     "'say \"hi\" "},
    {"indented comment below", "Public Sub X()\r\n \t  '@desc y\t \r\n", Walk::Down, 1,
     "'@desc y "},
    {"blank lines are passed over below", "Public Sub X()\r\n\r\n'a\r\n\t\r\n'b\r\nx\r\n'c\r\n",
     Walk::Down, 1, "'a 'b "},
    {"continued declaration leaves the downward part empty",
     "Public Sub X(a, _\r\n    b)\r\n'@desc below\r\n", Walk::Down, 1, ""},
    {"trailing comment makes a code line below", "Public Sub X()\r\nx = 1 ' note\r\n'a\r\n",
     Walk::Down, 1, ""},
    {"tab inside becomes a space below and lone CR stays", "Public Sub X()\r\n'a\tb\rc\r\n",
     Walk::Down, 1, "'a b\rc "},
    {"walk below the last line finds nothing", "'a\r\n'b\r\n", Walk::Down, 2, ""},

    // File level (deep search from line 1).
    {"comment on line 1 is never file level",
     "'@desc One\r\nOption Explicit\r\n'@desc Two\r\nPublic Sub X()\r\n", Walk::DownDeep, 1,
     "'@desc Two "},
    {"deep search stops at the first code line after a comment",
     "a\r\nb\r\n\r\n'c\r\n\r\n'd\r\ne\r\n'f\r\n", Walk::DownDeep, 1, "'c 'd "},
    {"file without comments has empty file level text", "a\r\nb\r\nc\r\n", Walk::DownDeep, 1, ""},
    {"without deep search a code line ends the walk at once", "a\r\nb\r\n'c\r\n", Walk::Down, 1,
     ""},
};

class Gathering : public ::testing::TestWithParam<GatherCase> {};

TEST_P(Gathering, JoinsCommentLines) {
    const GatherCase& c = GetParam();
    Scanned q(c.text);
    EXPECT_EQ(Gather(*q, c.walk, c.line), c.gathered);
}

// These cases run under the suite name Cases/Gathering, so the plain tests named Gathering below
// form a suite of their own.
INSTANTIATE_TEST_SUITE_P(Cases, Gathering, ::testing::ValuesIn(kGatherCases), test::CaseName());

// Cleans the line on its own, to show that the double space in the gathered text comes from the
// cleaning and not from joining lines.
TEST(Gathering, DemoLine7CleanedByTheUpwardWalk) {
    Scanned q(kDemo);
    std::string line = q->Line(7);
    EXPECT_EQ(Quillmark::RemoveSpecialChars(line), "'@param a First  addend");
}

TEST(Gathering, EmptyStoreGathersNothing) {
    RecordingPrompts prompts;
    Quillmark q(prompts);
    for (Walk walk : {Walk::Up, Walk::Down, Walk::DownDeep, Walk::Around}) {
        EXPECT_EQ(Gather(q, walk, 1), "");
        EXPECT_EQ(Gather(q, walk, 5), "");
    }
}

TEST(Gathering, WalksDoNotChangeTheStore) {
    Scanned q(kDemo);
    std::vector<std::string> before;
    for (long i = 1; i <= q->Count(); ++i) {
        before.push_back(q->Line(i));
    }
    for (Walk walk : {Walk::Up, Walk::Down, Walk::DownDeep, Walk::Around}) {
        Gather(*q, walk, 8);
    }
    for (long i = 1; i <= q->Count(); ++i) {
        EXPECT_EQ(q->Line(i), before[static_cast<size_t>(i - 1)]);
    }
}

// The file-level entry is named after the path as given, apostrophes turned into line breaks
// in the caller's own variable as well.
TEST(FileComments, ParseTheFirstBlockUnderTheFileName) {
    Scanned q(kDemo);
    Methods methods;
    std::string name = "/src/it's/modDemo.bas";
    q->getFileComments(name, methods);
    EXPECT_EQ(name, "/src/it\r\ns/modDemo.bas");
    ASSERT_EQ(methods.Count(), 1);
    EXPECT_EQ(test::ViewOf(methods.Item(1)),
              (test::MethodView{
                  .name = "/src/it\r\ns/modDemo.bas", .desc = "Demo module", .author = "Jo"}));
}

TEST(FileComments, FileWithoutCommentsStillGetsItsEntry) {
    Scanned q("Option Explicit\r\nPublic Sub X()\r\nEnd Sub\r\n");
    Methods methods;
    std::string name = "/src/a.bas";
    q->getFileComments(name, methods);
    ASSERT_EQ(methods.Count(), 1);
    EXPECT_EQ(test::ViewOf(methods.Item(1)), (test::MethodView{.name = "/src/a.bas"}));
    // Code that counts parameters goes through this pointer without a null test, so an entry
    // without parameters still needs a collection behind it.
    ASSERT_NE(methods.Item(1).Parameters(), nullptr);
}

// Walks reach lines far beyond 32,767 and gather whole lines of any length.
TEST(Gathering, ManyLinesAndLongCommentsAreGatheredWhole) {
    const std::string longComment = "'" + std::string(100000, 'c');
    std::string text = "Option Explicit\r\n";
    for (int i = 2; i <= 99997; ++i) {
        text += "x = 1\r\n";
    }
    text += longComment + "\r\n";     // line 99,998
    text += "Public Sub Last()\r\n";  // line 99,999
    text += "'@return r\r\n";         // line 100,000
    Scanned q(text);
    // Stops the test if the count is off, since the numbers below would then point at other lines.
    ASSERT_EQ(q->Count(), 100000);
    EXPECT_EQ(q->GetFunctionComments(99999), longComment + "  '@return r ");
    EXPECT_EQ(q->GetNextComments(1, true), longComment + " ");
}

}  // namespace
}  // namespace qm
