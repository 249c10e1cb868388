// Finding procedure declarations and turning each into a Method.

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

using test::MethodView;
using test::RecordingPrompts;
using test::TempFolder;

std::vector<std::string> NamesOf(const Methods& methods) {
    std::vector<std::string> names;
    for (const Method& m : methods) {
        names.push_back(m.MethodName());
    }
    return names;
}

// Writes the text to a file and reads it into a scanner that lives as long as this object. Members
// are built in the order of their declaration, so prompts_ must stay above q_, whose constructor
// is handed it.
class Scanned {
  public:
    explicit Scanned(const std::string& text) : q_(prompts_) {
        q_.ReadFileIntoCollection(tmp_.Write("source.bas", text));
    }
    Quillmark* operator->() { return &q_; }

  private:
    TempFolder tmp_;
    RecordingPrompts prompts_;
    Quillmark q_;
};

const std::string kAdder =
    "Option Explicit\r\n"
    "'@desc Adds three numbers.\r\n"
    "Public Function Add(a As Long, _\r\n"
    "    b As Long, _\r\n"
    "    c As Long) As Long\r\n"
    "Add = a + b + c\r\n"
    "End Function\r\n"
    "\r\n"
    "Private Sub Tidy()\r\n"
    "End Sub\r\n"
    "' Public Sub Old is gone\r\n";

TEST(ProcedureScanner, ContinuedFunctionPlainSubAndCommentedPhrase) {
    Scanned q(kAdder);
    Methods methods;
    q->GetFunctions(methods);
    // The test stops here on a wrong count, since Item(3) must not be asked for when fewer methods
    // were found.
    ASSERT_EQ(methods.Count(), 3);
    // The continuation lines are part of the name. The CR of each pair is gone while the LF stays,
    // because a stored line begins with the LF of the break before it.
    EXPECT_EQ(test::ViewOf(methods.Item(1)),
              (MethodView{.name = "Public Function Add(a As Long, _\n    b As Long, _\n"
                                  "    c As Long) As Long",
                          .desc = "Adds three numbers."}));
    EXPECT_EQ(test::ViewOf(methods.Item(2)), (MethodView{.name = "Private Sub Tidy()"}));
    // The name starts at the phrase, so the apostrophe and the space before it are left out.
    EXPECT_EQ(test::ViewOf(methods.Item(3)), (MethodView{.name = "Public Sub Old is gone"}));

    // The comment texts the three declarations are parsed from.
    EXPECT_EQ(q->GetFunctionComments(3), "'@desc Adds three numbers.  ");
    EXPECT_EQ(q->GetFunctionComments(9), "");
    EXPECT_EQ(q->GetFunctionComments(11), "");
}

struct ScanCase {
    const char* name;
    std::string text;
    // The expected names in the order of the lines; an empty list means that no stored line is a
    // declaration.
    std::vector<std::string> names;
};

// gtest finds this overload through the type's namespace and prints the case name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

// A stored line gives one method at most, named from the phrase to the line's end. The kind of
// phrase counts before its place: in "Private Sub A() ' public function" the later phrase wins. Of
// the deciding phrase, the leftmost occurrence is taken. A continuation line is also scanned on
// its own, so "  b): Private Sub B()" ends the name of A and then gives a second method. Text
// after the last break is not stored, which is why "lost" is missing from the name that leads up
// to it.
const ScanCase kScanCases[] = {
    {"phrase in any letter case, text in its own case",
     "PUBLIC SUB A()\r\n  Public Sub B()\r\n\tpRiVaTe FuNcTiOn C()\r\n",
     {"PUBLIC SUB A()", "Public Sub B()", "pRiVaTe FuNcTiOn C()"}},
    {"all four phrases",
     "Public Function A()\r\nPrivate Function B()\r\nPublic Sub C()\r\n"
     "Private Sub D()\r\n",
     {"Public Function A()", "Private Function B()", "Public Sub C()", "Private Sub D()"}},
    {"phrase in a string is a declaration",
     "x = \"call private sub here\"\r\n",
     {"private sub here\""}},
    {"phrase inside a longer word", "Dim s ' Public Functionality\r\n", {"Public Functionality"}},
    {"earlier phrase in test order wins over the leftmost",
     "Private Sub A() ' public function\r\n",
     {"public function"}},
    {"private function wins over public sub further left",
     "Public Sub A() ' private function\r\n",
     {"private function"}},
    {"first occurrence of the deciding phrase",
     "Public Sub A(): x = \"Public Sub B\"\r\n",
     {"Public Sub A(): x = \"Public Sub B\""}},
    {"two spaces or a tab between the words is no declaration",
     "Public  Sub A()\r\nPublic\tSub B()\r\nPrivate\r\nSub C()\r\n",
     {}},
    {"other declaration forms are not recognised",
     "Sub A()\r\nFunction B()\r\nFriend Sub C()\r\nPublic Static Sub D()\r\n"
     "Public Property Get E()\r\nPrivate Declare Function F Lib \"k\" ()\r\n",
     {}},
    {"continued over four lines",
     "Public Sub A(a, _\r\n  b, _\r\n  c, _\r\n  d)\r\nEnd Sub\r\n",
     {"Public Sub A(a, _\n  b, _\n  c, _\n  d)"}},
    {"continued statement after a plain declaration is not appended",
     "Public Sub A()\r\nx = y + _\r\n  z\r\n",
     {"Public Sub A()"}},
    {"underscore followed by a space does not continue",
     "Public Sub A(a, _ \r\n  b)\r\n",
     {"Public Sub A(a, _ "}},
    {"continuation line with a phrase yields a further method",
     "Public Sub A(a, _\r\n  b): Private Sub B()\r\n",
     {"Public Sub A(a, _\n  b): Private Sub B()", "Private Sub B()"}},
    {"declaration on the last stored line", "x\r\nPublic Sub A()\r\n", {"Public Sub A()"}},
    {"continuation mark on the last stored line ends the declaration there",
     "x\r\nPublic Sub A(a, _\r\n  b, _\r\nlost",
     {"Public Sub A(a, _\n  b, _"}},
    {"bytes above 127 stay as they are",
     "Public Sub Gr\xc3\xbc\xc3\x9f"
     "e(\xc9)\r\n",
     {"Public Sub Gr\xc3\xbc\xc3\x9f"
      "e(\xc9)"}},
    {"file without declarations", "Option Explicit\r\nDim x\r\n", {}},
    {"declaration after the last line break is not stored", "x\r\nPublic Sub A()", {}},
};

// The instantiated suite is called Cases/ProcedureScanner. The plain tests with the same first
// name are therefore a suite of their own and do not use this fixture.
class ProcedureScanner : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ProcedureScanner, FindsDeclarations) {
    Scanned q(GetParam().text);
    Methods methods;
    q->GetFunctions(methods);
    // Comparing the whole lists checks the number and the order of the methods along with their
    // text.
    EXPECT_EQ(NamesOf(methods), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcedureScanner, ::testing::ValuesIn(kScanCases),
                         test::CaseName());

TEST(ProcedureScanner, MethodsAlreadyThereStayInFront) {
    Scanned q("Public Sub A()\r\nEnd Sub\r\n");
    Methods methods;
    methods.Add("Earlier", "", "", std::make_shared<Parameters>(), "", "", "", "", "", "");
    // GetFunctions appends and does not clear, so a caller who wants the methods of one source
    // alone must pass an empty list.
    q->GetFunctions(methods);
    EXPECT_EQ(NamesOf(methods), (std::vector<std::string>{"Earlier", "Public Sub A()"}));
}

TEST(ProcedureScanner, UnfilledScannerAddsNothing) {
    RecordingPrompts prompts;
    Quillmark q(prompts);
    Methods methods;
    q.GetFunctions(methods);
    EXPECT_EQ(methods.Count(), 0);
}

// Which comment lines each declaration is documented by, seen through the Methods it yields.
struct CommentCase {
    const char* name;
    std::string text;
    // Compared in full: a field that a case does not name must come back empty, which is how a
    // comment that documents nothing is checked.
    std::vector<MethodView> methods;
};

void PrintTo(const CommentCase& c, std::ostream* os) {
    *os << c.name;
}

// The walks leave the declaration upwards and downwards, pass comment and blank lines and stop at
// the first code line. Upwards a quote turns into a space, so a line of quotes is blank and say
// "hi" becomes say  hi; downwards quotes stay and the same line is code. The text from above comes
// first and both parts are parsed as one. In the block with two declarations, the @desc above A
// therefore runs on into the line of B, whose apostrophe becomes CR LF.
const CommentCase kCommentCases[] = {
    {"comments above and below belong to their own declaration",
     "Option Explicit\r\n"
     "'@desc First\r\n"
     "'@param a The a\r\n"
     "Public Function One(a)\r\n"
     "\t'@return 1\r\n"
     "End Function\r\n"
     "Private Sub Two() ' no block\r\n"
     "End Sub\r\n",
     {{.name = "Public Function One(a)", .desc = "First", .ret = "1", .params = {{"a", "The a"}}},
      {.name = "Private Sub Two() \r\n no block"}}},
    {"declaration on line 1 takes the comments below",
     "Public Sub A()\r\n\r\n'@desc Below\r\n",
     {{.name = "Public Sub A()", .desc = "Below"}}},
    {"quotes only line is blank above",
     "'@desc Above\r\n\"\" \"\r\nPublic Sub A()\r\n",
     {{.name = "Public Sub A()", .desc = "Above"}}},
    {"quotes only line is code below",
     "x\r\nPublic Sub A()\r\n\"\" \"\r\n'@desc Below\r\n",
     {{.name = "Public Sub A()"}}},
    {"quotes dropped above and kept below",
     "'@desc say \"hi\"\r\nPublic Sub A()\r\n'@return \"ok\"\r\n",
     {{.name = "Public Sub A()", .desc = "say  hi", .ret = "\"ok\""}}},
    {"tagged trailing comment on a code line above documents nothing",
     "x = 1 '@desc not mine\r\nPublic Sub A()\r\n",
     {{.name = "Public Sub A()"}}},
    {"tagged trailing comment on the declaration is part of its name",
     "x\r\nPublic Sub A() '@desc inline\r\n",
     {{.name = "Public Sub A() \r\n@desc inline"}}},
    {"tagged comment beyond the first code line below is not taken",
     "x\r\nPublic Sub A()\r\ny = 1\r\n'@desc later\r\n",
     {{.name = "Public Sub A()"}}},
    {"lone apostrophe line ends the description in a line break",
     "x\r\n'@desc Reads it.\r\n'\r\nPublic Sub A()\r\n",
     {{.name = "Public Sub A()", .desc = "Reads it. \r\n"}}},
    {"every line of a comment block can be a declaration",
     "x\r\n'@desc Block\r\n' Public Sub A\r\n' Public Sub B\r\ny\r\n",
     {{.name = "Public Sub A", .desc = "Block  \r\n Public Sub B"},
      {.name = "Public Sub B", .desc = "Block \r\n Public Sub A"}}},
    {"continued declaration takes the comments above its first line",
     "x\r\n'@desc Above\r\nPublic Sub A(a, _\r\n  b)\r\n'@return r\r\n",
     {{.name = "Public Sub A(a, _\n  b)", .desc = "Above"}}},
};

class ProcedureComments : public ::testing::TestWithParam<CommentCase> {};

TEST_P(ProcedureComments, AttachToTheirDeclaration) {
    Scanned q(GetParam().text);
    Methods methods;
    q->GetFunctions(methods);
    std::vector<MethodView> views;
    for (const Method& m : methods) {
        views.push_back(test::ViewOf(m));
    }
    EXPECT_EQ(views, GetParam().methods);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcedureComments, ::testing::ValuesIn(kCommentCases),
                         test::CaseName());

// A declaration line of any length, deep in a long file, is taken whole.
TEST(ProcedureScanner, LongDeclarationFarDownIsTakenWhole) {
    const std::string args(100000, 'a');
    std::string text;
    for (int i = 1; i <= 99998; ++i) {
        text += "x = 1\r\n";
    }
    text += "'@desc Far down\r\n";
    text += "Public Sub Far(" + args + ")\r\n";
    Scanned q(text);
    Methods methods;
    q->GetFunctions(methods);
    ASSERT_EQ(methods.Count(), 1);
    EXPECT_EQ(test::ViewOf(methods.Item(1)),
              (MethodView{.name = "Public Sub Far(" + args + ")", .desc = "Far down"}));
}

}  // namespace
}  // namespace qm
