/*
 * Checks what a whole project run leaves behind: the index, the pages, the messages shown, the
 * busy signal, the returned counts and the two folder texts, which the run may rewrite. The tests
 * lay out sources and an output folder in a temporary folder, set root and output, run, and
 * compare the files on disk with text assembled here. The index is spelled out byte for byte,
 * while pages are compared with ones built separately from the same source and settings. Link
 * texts also get a table of direct calls that needs no files, and the last test turns a setting
 * over in the middle of a run.
 */
#include "report/project/ProjectGenerator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "report/page/FileReport.h"
#include "tests/support/GenerateChecks.h"
#include "tests/support/Listing.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/PageOf.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::Listing;
using test::PageOf;
using test::RecordingPrompts;

std::string Read(const std::string& path) {
    return test::TempFolder::Read(path);
}

// The index up to and including the table's heading row, with no header stored.
const std::string kIndexHead =
    "<head><title>File List</title>"
    "<style type=\"text/css\"><!--"
    "h2 {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 14pt}"
    "p {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10pt}"
    "tr {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10pt}"
    "body {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10pt}"
    "--></style></head><br>\r\n";
// Kept apart from the head above because a stored header goes between the two. It leaves the table
// open, so each expected index has to add its rows and then "</table>".
const std::string kTableHead =
    "<h2>File List</h2><table border=1 width=100%>"
    "<tr><td bgcolor=\"#CCCCCC\"><strong>File</strong></td>"
    "<td bgcolor=\"#CCCCCC\"><strong>Description</strong></td></tr>";

// The '@desc line is what the index shows as "Entry module"; the form below has no such line, so
// its description cell holds only "&nbsp;".
const std::string kMainBas =
    "Attribute VB_Name = \"Main\"\r\n'@desc Entry module\r\nOption Explicit\r\n";
const std::string kFrmMain = "VERSION 5.00\r\nBegin VB.Form frmMain\r\nEnd\r\n";

// Builds one expected index row: page is the full path put in the href, link is the text shown for
// it. Nothing is escaped, and an empty desc still leaves "&nbsp;" in the cell.
std::string Row(const std::string& page, const std::string& link, const std::string& desc) {
    return "<tr><td valign=\"top\"><a href=\"" + page + "\">" + link + "</a></td><td>" + desc +
           "&nbsp;</td></tr>";
}

// The icon expected for "Done!" and for a failed check of the input; trouble with a single file is
// expected as a Warning instead.
RecordingPrompts::Shown Info(const std::string& text) {
    return {text, MessageIcon::Information};
}
RecordingPrompts::Shown Warning(const std::string& text) {
    return {text, MessageIcon::Exclamation};
}

// Creates missing parent folders too and accepts a folder that is already there, so it may come
// before or after a Write into the same folder.
std::string MakeFolder(const test::TempFolder& tmp, const std::string& name) {
    std::filesystem::create_directories(tmp.At(name));
    return tmp.At(name);
}

// A new fixture is made for each test, so messages, busy signals and folder texts start empty.
// Within one test they carry over from run to run, and a test that loops must clear or set them
// again itself.
class GenerateTest : public ::testing::Test {
  protected:
    // Hands over root and output themselves, not copies, so a test can see afterwards what the run
    // made of them. Both must be set before the call.
    GenerateResult Run(const std::vector<std::string>& entries) {
        GenerateHooks hooks;
        hooks.busy = [this](bool on) { busy.push_back(on); };
        return Generate(entries, root, output, settings, prompts, hooks);
    }

    test::TempFolder tmp;
    test::MemorySettings settings;
    RecordingPrompts prompts;
    // Every call of the busy hook in order: a run that gets through its checks should leave true,
    // false, and one that is refused should leave nothing.
    std::vector<bool> busy;
    std::string root;
    std::string output;
};

TEST_F(GenerateTest, TwoFilesGiveTwoPagesAndTheIndexByteForByte) {
    const std::string main = tmp.Write("Src/Main.bas", kMainBas);
    const std::string frm = tmp.Write("Src/Forms/frmMain.frm", kFrmMain);
    MakeFolder(tmp, "Docs");
    // The trailing slash is deliberate: root must come back without it, which is also why the link
    // texts below begin with a slash, as in "/Main.bas".
    root = tmp.At("Src/");
    output = tmp.At("Docs");

    const GenerateResult r = Run({main, frm});

    EXPECT_EQ(root, tmp.At("Src"));
    EXPECT_EQ(output, tmp.At("Docs"));
    EXPECT_EQ(Read(tmp.At("Docs/index.htm")),
              kIndexHead + kTableHead + "<tr><td valign=\"top\"><a href=\"" + tmp.Path() +
                  "/Docs/Main.bas.htm\">/Main.bas</a></td><td>Entry module&nbsp;</td></tr>"
                  "<tr><td valign=\"top\"><a href=\"" +
                  tmp.Path() +
                  "/Docs/frmMain.frm.htm\">/Forms/frmMain.frm</a></td><td>&nbsp;</td></tr>"
                  "</table>");
    EXPECT_EQ(Read(tmp.At("Docs/Main.bas.htm")), PageOf(main, settings));
    EXPECT_EQ(Read(tmp.At("Docs/frmMain.frm.htm")), PageOf(frm, settings));
    EXPECT_EQ(Listing(tmp.At("Docs")),
              (std::set<std::string>{"Main.bas.htm", "frmMain.frm.htm", "index.htm"}));
    EXPECT_EQ(prompts.messages, std::vector{Info("Done!")});
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(r.focus, GenerateFocus::Unchanged);
    EXPECT_TRUE(r.validated);
    // Counts pages only: the folder holds three files here, but the index is reported separately.
    EXPECT_EQ(r.pagesWritten, 2);
    EXPECT_TRUE(r.indexWritten);
}

TEST_F(GenerateTest, StoredHeaderAndFooterFrameTheTableUnchanged) {
    const std::string main = tmp.Write("Src/Main.bas", kMainBas);
    MakeFolder(tmp, "Docs");
    // The line break inside the header and the one ending the footer show that both texts reach
    // the index as stored, before the heading and after "</table>".
    settings.SetHeader("<p>Head\r\nline</p>");
    settings.SetFooter("<p>Foot</p>\r\n");
    root = tmp.At("Src");
    output = tmp.At("Docs");

    Run({main});

    EXPECT_EQ(Read(tmp.At("Docs/index.htm")),
              kIndexHead + "<p>Head\r\nline</p>" + kTableHead +
                  Row(tmp.At("Docs/Main.bas.htm"), "/Main.bas", "Entry module") + "</table>" +
                  "<p>Foot</p>\r\n");
}

// The one message, the focus and the box texts of each check; nothing may be written and the
// pointer must not change.
TEST_F(GenerateTest, ValidationStopsAtTheFirstFailingCheck) {
    const std::string main = tmp.Write("Src/Main.bas", kMainBas);
    MakeFolder(tmp, "Docs");
    for (const test::GenerateCheck& c : test::GenerateChecks()) {
        SCOPED_TRACE(c.name);
        // The recorders add up over runs, so without clearing them a case would also see the
        // messages of the case before it.
        prompts.messages.clear();
        busy.clear();
        root = tmp.Expand(c.root);
        output = tmp.Expand(c.output);

        // A case with entries unset runs on an empty list, while the others get one real file, so
        // that the failure comes from the folder texts.
        const GenerateResult r = Run(c.entries ? std::vector{main} : std::vector<std::string>{});

        EXPECT_EQ(prompts.messages, std::vector{Info(c.message)});
        EXPECT_EQ(r.focus, c.focus);
        EXPECT_FALSE(r.validated);
        EXPECT_EQ(root, tmp.Expand(c.rootAfter));
        EXPECT_EQ(output, tmp.Expand(c.outputAfter));
        EXPECT_TRUE(busy.empty());
        EXPECT_TRUE(Listing(tmp.At("Docs")).empty());
        EXPECT_EQ(Listing(tmp.At("Src")), std::set<std::string>{"Main.bas"});
    }
}

// One trailing separator goes, a second stays; the root kept as "/" is not emptied.
TEST_F(GenerateTest, TrailingSeparatorsAndTheLinkTexts) {
    struct Case {
        std::string root, output;  // "@" stands for the temporary folder
        std::string rootAfter, outputAfter, link, page;
    };
    // Third case: "@/Src//" loses one slash and becomes "@/Src/", so taking it out of
    // "@/Src/a.bas" leaves "a.bas" without a leading slash; "@/Docs/" plus the joining slash gives
    // "@/Docs//a.bas.htm". Fourth case: with "/" as root the link stays the whole path, and none
    // of its slashes are dropped.
    const std::vector<Case> cases = {
        {"@/Src/", "@/Docs/", "@/Src", "@/Docs", "/a.bas", "@/Docs/a.bas.htm"},
        {"@/Src", "@/Docs", "@/Src", "@/Docs", "/a.bas", "@/Docs/a.bas.htm"},
        {"@/Src//", "@/Docs//", "@/Src/", "@/Docs/", "a.bas", "@/Docs//a.bas.htm"},
        {"/", "@/Docs", "/", "@/Docs", "@/Src/a.bas", "@/Docs/a.bas.htm"},
    };
    const std::string entry = tmp.Write("Src/a.bas", "x\r\n'@desc A\r\n");
    MakeFolder(tmp, "Docs");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root + " " + c.output);
        root = tmp.Expand(c.root);
        output = tmp.Expand(c.output);

        Run({entry});

        EXPECT_EQ(root, tmp.Expand(c.rootAfter));
        EXPECT_EQ(output, tmp.Expand(c.outputAfter));
        EXPECT_EQ(Read(tmp.At("Docs/index.htm")),
                  kIndexHead + kTableHead + Row(tmp.Expand(c.page), tmp.Expand(c.link), "A") +
                      "</table>");
        // The path with a doubled slash opens the same file as the plain one. The cases share one
        // output folder, so the page must be read before the next run overwrites it.
        EXPECT_EQ(Read(tmp.Expand(c.page)), PageOf(entry, settings));
    }
}

TEST_F(GenerateTest, LinkTextDropsEveryExactOccurrenceOfTheRoot) {
    // The root text again in the middle of the path, and a folder that differs only in case.
    const std::string twice = tmp.Write("Src/x" + tmp.Path() + "/Src/y.bas", "x\r\n");
    // Nothing of this path matches the root exactly, so its row is expected to show the full path
    // as link text.
    const std::string upper = tmp.Write("SRC/z.bas", "x\r\n");
    MakeFolder(tmp, "Docs");
    root = tmp.At("Src");
    output = tmp.At("Docs");

    Run({twice, upper});

    EXPECT_EQ(Read(tmp.At("Docs/index.htm")),
              kIndexHead + kTableHead + Row(tmp.At("Docs/y.bas.htm"), "/x/y.bas", "") +
                  Row(tmp.At("Docs/z.bas.htm"), upper, "") + "</table>");
}

TEST_F(GenerateTest, SameNameInOtherFoldersGetsNumberedPages) {
    const std::string a = tmp.Write("Src/a/default.asp", "x\r\n'@desc A\r\n");
    const std::string b = tmp.Write("Src/b/default.asp", "x\r\n'@desc B\r\n");
    const std::string c = tmp.Write("Src/c/default.asp", "x\r\n'@desc C\r\n");
    // Differs from the others in case only and so keeps its name without a number. The test needs
    // a file system that tells case apart, or this page would land on the first one.
    const std::string lower = tmp.Write("Src/d/Default.asp", "x\r\n'@desc D\r\n");
    MakeFolder(tmp, "Docs");
    root = tmp.At("Src");
    output = tmp.At("Docs");

    // The repeated a goes back to its own page and uses up no number: b gets 2 and c gets 3,
    // although c is the fourth entry.
    const GenerateResult r = Run({a, b, a, c, lower});

    EXPECT_EQ(Read(tmp.At("Docs/index.htm")),
              kIndexHead + kTableHead + Row(tmp.At("Docs/default.asp.htm"), "/a/default.asp", "A") +
                  Row(tmp.At("Docs/default.asp.2.htm"), "/b/default.asp", "B") +
                  Row(tmp.At("Docs/default.asp.htm"), "/a/default.asp", "A") +
                  Row(tmp.At("Docs/default.asp.3.htm"), "/c/default.asp", "C") +
                  Row(tmp.At("Docs/Default.asp.htm"), "/d/Default.asp", "D") + "</table>");
    EXPECT_EQ(Read(tmp.At("Docs/default.asp.htm")), PageOf(a, settings));
    EXPECT_EQ(Read(tmp.At("Docs/default.asp.2.htm")), PageOf(b, settings));
    EXPECT_EQ(Read(tmp.At("Docs/default.asp.3.htm")), PageOf(c, settings));
    EXPECT_EQ(Read(tmp.At("Docs/Default.asp.htm")), PageOf(lower, settings));
    // Four pages and the index. The count of pages written is also five, but for another reason:
    // it counts the repeated entry's write again.
    EXPECT_EQ(Listing(tmp.At("Docs")).size(), 5u);
    EXPECT_EQ(r.pagesWritten, 5);
}

TEST_F(GenerateTest, SamePathTwiceGivesOnePageAndTwoRows) {
    const std::string main = tmp.Write("Src/Main.bas", kMainBas);
    MakeFolder(tmp, "Docs");
    root = tmp.At("Src");
    output = tmp.At("Docs");

    const GenerateResult r = Run({main, main});

    const std::string row = Row(tmp.At("Docs/Main.bas.htm"), "/Main.bas", "Entry module");
    EXPECT_EQ(Read(tmp.At("Docs/index.htm")), kIndexHead + kTableHead + row + row + "</table>");
    EXPECT_EQ(Listing(tmp.At("Docs")), (std::set<std::string>{"Main.bas.htm", "index.htm"}));
    // Counted per entry, so two writes are reported although both went to the same file.
    EXPECT_EQ(r.pagesWritten, 2);
}

TEST_F(GenerateTest, UnreadableFileWarnsTwiceAndStillGetsPageAndRow) {
    // As root every permission lets a read through; this file opens but fails to read.
    const std::string broken = tmp.At("Src/broken.bas");
    MakeFolder(tmp, "Src");
    // Opening this works, but a read from its start fails because nothing is mapped at address
    // zero. It ties the test to Linux.
    std::filesystem::create_symlink("/proc/self/mem", broken);
    const std::string main = tmp.Write("Src/Main.bas", kMainBas);
    MakeFolder(tmp, "Docs");
    root = tmp.At("Src");
    output = tmp.At("Docs");

    Run({broken, main});

    // The source is read once for its page and again for its index row, and each failed read gives
    // its own warning.
    const std::string warning = broken + "\r\n57 : Device I/O error";
    EXPECT_EQ(prompts.messages, (std::vector{Warning(warning), Warning(warning), Info("Done!")}));
    // The expected page has the file's name and nothing else: no methods and no description.
    EXPECT_EQ(Read(tmp.At("Docs/broken.bas.htm")),
              BuildFileReport("broken.bas", Method(), Methods(), "", ""));
    EXPECT_EQ(Read(tmp.At("Docs/index.htm")),
              kIndexHead + kTableHead + Row(tmp.At("Docs/broken.bas.htm"), "/broken.bas", "") +
                  Row(tmp.At("Docs/Main.bas.htm"), "/Main.bas", "Entry module") + "</table>");
}

TEST_F(GenerateTest, EntryThatNamesNoFileIsReportedAndSkipped) {
    const std::string gone = tmp.Write("Src/gone.bas", "x\r\n");
    const std::string nowFolder = tmp.Write("Src/dir.bas", "x\r\n");
    const std::string main = tmp.Write("Src/Main.bas", kMainBas);
    const std::string second = tmp.Write("Src/b/Main.bas", kMainBas);
    MakeFolder(tmp, "Docs");
    std::filesystem::remove(gone);
    std::filesystem::remove(nowFolder);
    // A folder now stands under the entry's name; it must be reported just like a missing file,
    // with error 53.
    MakeFolder(tmp, "Src/dir.bas");
    root = tmp.At("Src");
    output = tmp.At("Docs");

    const GenerateResult r = Run({gone, main, nowFolder, second});

    // One warning for each skipped entry, in entry order, unlike the unreadable file, which gets a
    // page and a row and so warns twice.
    EXPECT_EQ(prompts.messages,
              (std::vector{Warning(gone + "\r\n53 : File not found"),
                           Warning(nowFolder + "\r\n53 : File not found"), Info("Done!")}));
    // The skipped entries take no page name away from the next file of the same name.
    EXPECT_EQ(Read(tmp.At("Docs/index.htm")),
              kIndexHead + kTableHead +
                  Row(tmp.At("Docs/Main.bas.htm"), "/Main.bas", "Entry module") +
                  Row(tmp.At("Docs/Main.bas.2.htm"), "/b/Main.bas", "Entry module") + "</table>");
    EXPECT_EQ(Listing(tmp.At("Docs")),
              (std::set<std::string>{"Main.bas.htm", "Main.bas.2.htm", "index.htm"}));
    EXPECT_EQ(r.entriesSkipped, 2);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

TEST_F(GenerateTest, PageThatCannotBeWrittenKeepsItsRow) {
    const std::string main = tmp.Write("Src/Main.bas", kMainBas);
    MakeFolder(tmp, "Docs/Main.bas.htm");  // a folder where the page should go
    root = tmp.At("Src");
    output = tmp.At("Docs");

    const GenerateResult r = Run({main});

    // Refused with its reason, not offered for Retry: the folder will not go away by itself.
    EXPECT_TRUE(prompts.retries.empty());
    EXPECT_EQ(prompts.messages,
              (std::vector{Warning(tmp.At("Docs/Main.bas.htm") +
                                   "\r\nThis is a folder, not a regular file; it is not written."),
                           Info("Done!")}));
    EXPECT_EQ(Read(tmp.At("Docs/index.htm")),
              kIndexHead + kTableHead +
                  Row(tmp.At("Docs/Main.bas.htm"), "/Main.bas", "Entry module") + "</table>");
    // The failed page is only counted: the run goes on to write the index, whose row still links
    // to the path, and ends with "Done!".
    EXPECT_EQ(r.pagesFailed, 1);
    EXPECT_TRUE(r.indexWritten);
}

TEST(LinkText, RemovesEveryOccurrenceLeftToRightWithoutRescanning) {
    struct Case {
        std::string entry, root, link;
    };
    // In "aab" the match for "ab" starts at the second letter, leaving "a". An entry equal to the
    // root gives an empty text, and an empty root removes nothing.
    const std::vector<Case> cases = {
        {"/Src/a.bas", "/Src", "/a.bas"},
        {"/Src/x/Src/a.bas", "/Src", "/x/a.bas"},
        {"/src/a.bas", "/Src", "/src/a.bas"},
        {"aab", "ab", "a"},
        {"/a.bas", "/a.bas", ""},
        {"/a.bas", "", "/a.bas"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinkText(c.entry, c.root), c.link) << c.entry << " - " << c.root;
    }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Generate reads the setting once, as it starts: a change while it runs applies to the next
// run, and the index rows are read as the pages are. Built in turn and ahead alike.
TEST_F(GenerateTest, ReadingIsTheOneSetWhenTheRunStarts) {
    // The comments are plain ones without '@desc, so they count as descriptions only with extended
    // reading on; with it off the index cells stay empty.
    const std::string lead =
        "Option Explicit\r\n' Entry module\r\nDim x\r\n' Adds.\r\nSub Add()\r\n";
    const std::vector<std::string> entries = {
        tmp.Write("Src/a.bas", lead), tmp.Write("Src/b.bas", lead), tmp.Write("Src/c.bas", lead)};
    MakeFolder(tmp, "Docs");
    for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        for (const bool on : {true, false}) {
            settings.SetExtendedReading(on);
            // Built before the run, while the setting still has the value under test, since the
            // progress hook below turns it over.
            std::vector<std::string> expected;
            for (const std::string& entry : entries) {
                expected.push_back(PageOf(entry, settings));
            }
            // Makes sure the two readings give different pages; otherwise the comparisons below
            // would pass whichever reading the run used.
            EXPECT_EQ(expected[0].find("<h3>Method: Sub Add()</h3>") != std::string::npos, on);
            root = tmp.At("Src");
            output = tmp.At("Docs");
            // Set up by hand because the fixture's Run offers no way to choose threads or follow
            // progress.
            GenerateHooks hooks;
            hooks.threads = threads;
            // Turned over after the first entry: the run goes on as it began.
            hooks.progress = [&](std::size_t done, std::size_t) {
                if (done == 1) {
                    // The setting stays turned over after the run; the next round sets it afresh
                    // before building its expected pages.
                    settings.SetExtendedReading(!on);
                }
            };
            Generate(entries, root, output, settings, prompts, hooks);
            std::string rows;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const std::string name = std::string(1, static_cast<char>('a' + i)) + ".bas";
                EXPECT_EQ(Read(tmp.At("Docs/" + name + ".htm")), expected[i]);
                rows += Row(tmp.At("Docs/" + name + ".htm"), "/" + name, on ? "Entry module" : "");
            }
            EXPECT_EQ(Read(tmp.At("Docs/index.htm")), kIndexHead + kTableHead + rows + "</table>");
        }
    }
}

}  // namespace
}  // namespace qm
