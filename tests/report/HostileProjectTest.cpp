// Generate over hostile trees: strange names, the output folder inside the sources, pages that
// cannot be written. In every case the source tree is the same byte for byte afterwards.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>

#include "core/FileCollection.h"
#include "report/FileReport.h"
#include "report/ProjectGenerator.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreeSnapshot.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::RecordingPrompts;
using test::TempFolder;
using test::TreeSnapshot;

const char* const kVisualBasic = "Visual Basic (*.frm, *.bas, *.cls, *.ctl)";

const std::string kModule =
    "Attribute VB_Name = \"Main\"\r\n'@desc Entry module\r\nOption Explicit\r\n\r\n"
    "'@desc Adds.\r\nPublic Function Add(a, b)\r\nEnd Function\r\n";

std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// The list the project window would hold after the folder was dropped on it.
std::vector<std::string> Collect(const std::string& folder) {
    std::vector<std::string> list;
    FileCollection collection(list, [] { return std::string(kVisualBasic); });
    EXPECT_EQ(collection.AddDropped({folder}), 0);
    return list;
}

RecordingPrompts::Shown Info(const std::string& text) {
    return {text, MessageIcon::Information};
}

class HostileProjectTest : public ::testing::Test {
  protected:
    std::string PageOf(const std::string& entry) {
        RecordingPrompts quiet;
        return CreateFileReport(entry, settings, quiet);
    }

    TempFolder tmp;
    test::MemorySettings settings;
    RecordingPrompts prompts;
};

// Blanks, quotes, apostrophes, "#", "%" and bytes that are not UTF-8, in the folder and the
// file names: every file gets its page under its own name and its row in the index.
TEST_F(HostileProjectTest, StrangeNamesArePagedUnderTheirOwnNames) {
    const std::string folder = "it's a \"#1\" 100% folder \xe9";
    const std::vector<std::string> names = {
        "with blank.bas", "quote\"d.bas",       "it's.bas",         "#hash.bas", "100%.bas",
        "%41%00.bas",     "caf\xe9 latin1.bas", "\xff\xfe\x80.bas", "-o.bas",    "tab\there.bas"};
    for (const std::string& n : names) {
        tmp.Write("Src/" + folder + "/" + n, kModule);
    }
    fs::create_directories(tmp.At("Docs"));
    const TreeSnapshot before(tmp.At("Src"));

    const std::vector<std::string> entries = Collect(tmp.At("Src"));
    ASSERT_EQ(entries.size(), names.size());
    std::string root = tmp.At("Src");
    std::string output = tmp.At("Docs");
    const GenerateResult r = Generate(entries, root, output, settings, prompts);

    EXPECT_EQ(prompts.messages, std::vector{Info("Done!")});
    EXPECT_EQ(r.pagesWritten, static_cast<int>(names.size()));
    std::set<std::string> expected = {"index.htm"};
    for (const std::string& n : names) {
        expected.insert(n + ".htm");
    }
    EXPECT_EQ(Listing(tmp.At("Docs")), expected);
    const std::string index = TempFolder::Read(tmp.At("Docs/index.htm"));
    for (const std::string& entry : entries) {
        const std::string name = fs::path(entry).filename().string();
        const std::string page = TempFolder::Read(tmp.At("Docs/" + name + ".htm"));
        EXPECT_EQ(page, PageOf(entry)) << name;
        EXPECT_NE(page.find("<title>" + name + "</title>"), std::string::npos) << name;
        EXPECT_NE(index.find("<a href=\"" + tmp.At("Docs/" + name + ".htm") + "\">/" + folder +
                             "/" + name + "</a></td><td>Entry module&nbsp;"),
                  std::string::npos)
            << name;
    }
    EXPECT_EQ(TreeSnapshot(tmp.At("Src")), before);
}

// Pages and the index land beside the sources; a second run over the same folder collects
// only the sources again (pages are not of the filter's kind) and rewrites the same pages.
TEST_F(HostileProjectTest, OutputFolderEqualToTheRootLeavesTheSourcesAlone) {
    tmp.Write("Src/Main.bas", kModule);
    tmp.Write("Src/Forms/frmMain.frm", "VERSION 5.00\r\n'@desc The form\r\n");
    tmp.Write("Src/notes.txt", "not a source\r\n");
    const TreeSnapshot sources(tmp.At("Src"));

    std::string firstIndex;
    for (const char* output_text : {"/Src", "/Src/"}) {
        SCOPED_TRACE(output_text);
        RecordingPrompts run;
        const std::vector<std::string> entries = Collect(tmp.At("Src"));
        ASSERT_EQ(entries.size(), 2u);
        std::string root = tmp.At("Src");
        std::string output = tmp.Path() + output_text;
        const GenerateResult r = Generate(entries, root, output, settings, run);
        EXPECT_EQ(run.messages, std::vector{Info("Done!")});
        EXPECT_EQ(r.pagesWritten, 2);
        EXPECT_TRUE(r.indexWritten);
        EXPECT_EQ(TempFolder::Read(tmp.At("Src/Main.bas")), kModule);
        const std::string index = TempFolder::Read(tmp.At("Src/index.htm"));
        if (firstIndex.empty()) {
            firstIndex = index;
        } else {
            EXPECT_EQ(index, firstIndex);
        }
    }
    EXPECT_EQ(Listing(tmp.At("Src")),
              (std::set<std::string>{"Forms", "Main.bas", "notes.txt", "Main.bas.htm",
                                     "frmMain.frm.htm", "index.htm"}));
    const TreeSnapshot after(tmp.At("Src"));
    for (const auto& [path, what] : sources.Entries()) {
        ASSERT_TRUE(after.Entries().count(path)) << path;
        EXPECT_EQ(after.Entries().at(path), what) << path;
    }
}

// A page or the index whose file is a full device: the write is asked about once, given up
// (Cancel), counted as failed, and everything else is still written.
TEST_F(HostileProjectTest, FullDiskPageOrIndexIsCountedAsNotWritten) {
    struct Case {
        const char* name;
        const char* linked;  // the file in the output folder that leads to /dev/full
        std::deque<bool> answers;
        int pagesWritten, pagesFailed;
        bool indexWritten;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"page, Cancel", "Main.bas.htm", {}, 1, 1, true, {"Disk full"}},
        {"page, Retry then Cancel",
         "Main.bas.htm",
         {true, false},
         1,
         1,
         true,
         {"Disk full", "Disk full"}},
        {"index, Cancel", "index.htm", {}, 2, 0, false, {"Disk full"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        const std::string main = t.Write("Src/Main.bas", kModule);
        const std::string other = t.Write("Src/Other.bas", "'x\r\n'@desc Other\r\n");
        fs::create_directories(t.At("Docs"));
        fs::create_symlink("/dev/full", t.At(std::string("Docs/") + c.linked));
        const TreeSnapshot before(t.At("Src"));

        RecordingPrompts run;
        run.answers = c.answers;
        std::string root = t.At("Src");
        std::string output = t.At("Docs");
        const GenerateResult r = Generate({main, other}, root, output, settings, run);

        EXPECT_EQ(run.retries, c.asked);
        EXPECT_EQ(run.messages, std::vector{Info("Done!")});
        EXPECT_EQ(r.pagesWritten, c.pagesWritten);
        EXPECT_EQ(r.pagesFailed, c.pagesFailed);
        EXPECT_EQ(r.indexWritten, c.indexWritten);
        EXPECT_EQ(TempFolder::Read(t.At("Docs/Other.bas.htm")), PageOf(other));
        EXPECT_TRUE(fs::is_symlink(t.At(std::string("Docs/") + c.linked)));
        EXPECT_EQ(TreeSnapshot(t.At("Src")), before);
    }
}

// A file dropped with the folder and deleted before Generate: named with the error, no page
// and no row for it, the others documented, nothing else in the tree touched.
TEST_F(HostileProjectTest, FileThatVanishedAfterCollectionIsSkipped) {
    tmp.Write("Src/a.bas", kModule);
    const std::string gone = tmp.Write("Src/b.bas", kModule);
    tmp.Write("Src/c.bas", kModule);
    fs::create_directories(tmp.At("Docs"));
    const std::vector<std::string> entries = Collect(tmp.At("Src"));
    ASSERT_EQ(entries.size(), 3u);
    fs::remove(gone);
    const TreeSnapshot before(tmp.At("Src"));

    std::string root = tmp.At("Src");
    std::string output = tmp.At("Docs");
    const GenerateResult r = Generate(entries, root, output, settings, prompts);

    EXPECT_EQ(prompts.messages,
              (std::vector<RecordingPrompts::Shown>{
                  {gone + "\r\n53 : File not found", MessageIcon::Exclamation}, Info("Done!")}));
    EXPECT_EQ(r.entriesSkipped, 1);
    EXPECT_EQ(r.pagesWritten, 2);
    EXPECT_EQ(Listing(tmp.At("Docs")),
              (std::set<std::string>{"a.bas.htm", "c.bas.htm", "index.htm"}));
    EXPECT_EQ(TempFolder::Read(tmp.At("Docs/index.htm")).find("b.bas"), std::string::npos);
    EXPECT_EQ(TreeSnapshot(tmp.At("Src")), before);
}

// A page name in the output folder that leads to a listed source (a link, or a hard link):
// writing through it would replace the source, so that page is refused, named and counted as
// not written; the rest of the run goes on.
TEST_F(HostileProjectTest, PageThatLeadsToASourceIsNotWritten) {
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard link" : "symbolic link");
        TempFolder t;
        const std::string main = t.Write("Src/Main.bas", kModule);
        const std::string other = t.Write("Src/Other.bas", kModule);
        fs::create_directories(t.At("Docs"));
        if (hard) {
            fs::create_hard_link(main, t.At("Docs/Main.bas.htm"));
        } else {
            fs::create_symlink("../Src/Main.bas", t.At("Docs/Main.bas.htm"));
        }
        const TreeSnapshot before(t.At("Src"));

        RecordingPrompts run;
        std::string root = t.At("Src");
        std::string output = t.At("Docs");
        const GenerateResult r = Generate({main, other}, root, output, settings, run);

        EXPECT_EQ(run.messages,
                  (std::vector<RecordingPrompts::Shown>{
                      {t.At("Docs/Main.bas.htm") + "\r\nThis page would replace the source file " +
                           main + "; it is not written.",
                       MessageIcon::Exclamation},
                      Info("Done!")}));
        EXPECT_TRUE(run.retries.empty());
        EXPECT_EQ(r.pagesFailed, 1);
        EXPECT_EQ(r.pagesWritten, 1);
        EXPECT_TRUE(r.indexWritten);
        EXPECT_EQ(TreeSnapshot(t.At("Src")), before);
        EXPECT_EQ(TempFolder::Read(main), kModule);
    }
}

}  // namespace
}  // namespace qm
