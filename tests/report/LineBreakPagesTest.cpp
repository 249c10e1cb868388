// Sources with LF or mixed line breaks read as their CR LF twins, on a page and in a project.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/page/FileReport.h"
#include "report/project/ProjectGenerator.h"
#include "testkit/CrLfTwin.h"
#include "tests/support/CaseName.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::CrLfTwin;
using test::RecordingPrompts;
using test::TempFolder;

// Each source is written twice, as given and passed through CrLfTwin, under the same file name in
// sibling folders, and the two outputs are compared as whole strings. The parameterized test does
// this for one page from CreateFileReport; the project test does it for three files through
// Generate, index included. Equal outputs alone could both have lost the text, so each test also
// looks for a piece of it.
struct BreakCase {
    const char* name;
    std::string source;
    // A text the page must hold: what shows that the source was read and not lost.
    std::string shows;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name rather
// than the struct's raw bytes.
void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

// Must stay above kBreakCases, whose initializer copies it and passes it to CrLfTwin: within one
// source file such objects are initialized in order of definition.
const std::string kModuleLf =
    "Attribute VB_Name = \"modMoney\"\n"
    "'@desc Money helpers.\n"
    "'@author Tally team\n"
    "Option Explicit\n"
    "\n"
    "'@desc Rounds to cents.\n"
    "'@param amount The amount\n"
    "Public Function RoundCents(amount As Double, _\n"
    "    Optional places As Long = 2) As Double\n"
    "'@return The rounded amount\n"
    "End Function\n";

// The first case expects a bare LF inside the continued declaration's heading, and since the
// twin's page must be equal, a CR LF source gives that LF too. A CR with no LF after it ends no
// line: "one\rtwo" stays one description.
const BreakCase kBreakCases[] = {
    {"LF only", kModuleLf,
     "<h3>Method: Public Function RoundCents(amount As Double, _\n    Optional places As Long = "
     "2) As Double</h3>"},
    {"CR LF only", CrLfTwin(kModuleLf), "Money helpers.<br>"},
    {"mixed", "x\n'@desc Mixed.\r\n'@author Jo\nPublic Sub A()\r\n'@return r\nEnd Sub\r\n",
     "<strong>Return Value</strong>&nbsp;r<br>"},
    {"lone CR stays inside its line", "x\r\n'@desc one\rtwo\r\nPublic Sub A()\r\n", "one\rtwo<br>"},
    {"lone CR inside an LF line", "x\n'@desc one\rtwo\nPublic Sub A()\n", "one\rtwo<br>"},
    {"no final break", "x\n'@desc Kept.\nPublic Sub Dropped()", "Kept.<br>"},
    {"LF right before the end", "x\r\n'@desc Last.\r\nPublic Sub A()\n", "Method: Public Sub A()"},
    {"CR LF LF", "x\r\n\n'@desc Gap.\r\n\nPublic Sub A()\r\n", "Gap.<br>"},
    {"LF only, last line a declaration", "x\n'@desc File.\n\n'@desc Proc.\nPrivate Sub Z()\n",
     "<h3>Method: Private Sub Z()</h3><br>\r\nProc.<br>"},
};

class LineBreakPage : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakPage, IsThePageOfTheCrLfTwin) {
    const BreakCase& c = GetParam();
    TempFolder tmp;
    test::MemorySettings settings;
    RecordingPrompts prompts;
    // The folders differ but the file name does not, because the page carries the name in its
    // title and would otherwise differ.
    const std::string path = tmp.Write("a/Module.bas", c.source);
    const std::string twin = tmp.Write("b/Module.bas", CrLfTwin(c.source));

    const std::string page = CreateFileReport(path, settings, prompts);

    EXPECT_EQ(page, CreateFileReport(twin, settings, prompts));
    EXPECT_NE(page.find(c.shows), std::string::npos) << page;
    EXPECT_EQ(TempFolder::Read(path), c.source) << "the source was changed";
    // Both reports share these prompts, so this covers the twin's run as well.
    EXPECT_TRUE(prompts.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreakPage, ::testing::ValuesIn(kBreakCases), test::CaseName());

TEST(LineBreakProject, LfFolderGivesTheFolderOfItsCrLfTwins) {
    TempFolder tmp;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Main.bas", kModuleLf},
        {"Forms/frmMain.frm", "VERSION 5.00\n'@desc The main form.\nPrivate Sub Form_Load()\n"},
        {"Classes/clsItem.cls", "x\n'@desc An item.\r\n'@version 2\nPublic Sub Clear()\n"},
    };
    // Filled in the same order, so the rows of the two indexes line up.
    std::vector<std::string> lf;
    std::vector<std::string> crlf;
    for (const auto& [name, text] : files) {
        lf.push_back(tmp.Write("lf/" + name, text));
        crlf.push_back(tmp.Write("crlf/" + name, CrLfTwin(text)));
    }
    std::filesystem::create_directories(tmp.At("out-lf"));
    std::filesystem::create_directories(tmp.At("out-crlf"));
    test::MemorySettings settings;
    RecordingPrompts prompts;
    std::string root = tmp.At("lf");
    std::string output = tmp.At("out-lf");
    Generate(lf, root, output, settings, prompts);
    root = tmp.At("crlf");
    output = tmp.At("out-crlf");
    Generate(crlf, root, output, settings, prompts);

    // Pages land directly in the output folder, without the Forms and Classes subfolders of their
    // sources.
    for (const char* page : {"Main.bas.htm", "frmMain.frm.htm", "clsItem.cls.htm"}) {
        EXPECT_EQ(TempFolder::Read(tmp.At(std::string("out-lf/") + page)),
                  TempFolder::Read(tmp.At(std::string("out-crlf/") + page)))
            << page;
    }
    // The index differs only by the folders' names in its links.
    std::string index = TempFolder::Read(tmp.At("out-lf/index.htm"));
    // The 8 is the length of "/out-lf/". The search restarts from the beginning each time, yet
    // ends, because "/out-crlf/" does not contain "/out-lf/".
    for (std::string::size_type at; (at = index.find("/out-lf/")) != std::string::npos;) {
        index.replace(at, 8, "/out-crlf/");
    }
    EXPECT_EQ(index, TempFolder::Read(tmp.At("out-crlf/index.htm")));
    EXPECT_NE(index.find("Money helpers.&nbsp;"), std::string::npos);
    EXPECT_NE(index.find("An item.&nbsp;"), std::string::npos);
}

}  // namespace
}  // namespace qm
