// Generate over hostile trees: strange names, the output folder inside the sources, pages that
// cannot be written. In every case the source tree is the same byte for byte afterwards.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <set>

#include "core/fs/FileCollection.h"
#include "report/page/FileReport.h"
#include "report/page/IndexLinks.h"
#include "report/project/ProjectGenerator.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/IndexHrefs.h"
#include "tests/support/Listing.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/PageOf.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreeSnapshot.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::Listing;
using test::PageOf;
using test::RecordingPrompts;
using test::TempFolder;
using test::TreeSnapshot;

const char* const kVisualBasic = "Visual Basic (*.frm, *.bas, *.cls, *.ctl)";

const std::string kModule =
    "Attribute VB_Name = \"Main\"\r\n'@desc Entry module\r\nOption Explicit\r\n\r\n"
    "'@desc Adds.\r\nPublic Function Add(a, b)\r\nEnd Function\r\n";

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
    TempFolder tmp;
    test::MemorySettings settings;
    RecordingPrompts prompts;
};

// Blanks, quotes, apostrophes, "#", "%" and bytes that are not UTF-8, in the folder and the
// file names: every file gets its page under its own name and its row in the index, whose href
// leads a browser to that page.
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
        EXPECT_EQ(page, PageOf(entry, settings)) << name;
        EXPECT_NE(page.find("<title>" + name + "</title>"), std::string::npos) << name;
        EXPECT_NE(index.find("<a href=\"" + AbsoluteHref(tmp.At("Docs/" + name + ".htm")) + "\">/" +
                             folder + "/" + name + "</a></td><td>Entry module&nbsp;"),
                  std::string::npos)
            << name;
    }
    const std::vector<std::string> hrefs = test::IndexHrefs(index);
    ASSERT_EQ(hrefs.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string page =
            tmp.At("Docs/" + fs::path(entries[i]).filename().string() + ".htm");
        EXPECT_EQ(test::OpenedPath(tmp.At("Docs/index.htm"), hrefs[i]), page) << hrefs[i];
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

// A page or the index that the disk has no room for, found half way through its write: the
// write is asked about once per attempt, given up (Cancel), counted as failed, the file of
// that name from an earlier run is left exactly as it was, no temporary stays behind, and
// everything else is still written.
TEST_F(HostileProjectTest, PageOrIndexThatFillsTheDiskKeepsTheEarlierFile) {
    constexpr std::size_t kRoom = 32 * 1024;  // the most a file may grow to in this test
    struct Case {
        const char* name;
        const char* full;  // the file that finds no room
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
        const bool page = std::string(c.full) != "index.htm";
        std::string mainText = kModule;
        std::string otherText = "'x\r\n'@desc Other\r\n";
        if (page) {
            // Many procedures: a page larger than the room, a short index.
            for (int i = 0; i < 300; ++i) {
                mainText += "'@desc Adds " + std::to_string(i) + ".\r\nPublic Function Add" +
                            std::to_string(i) + "(a, b)\r\nEnd Function\r\n";
            }
        } else {
            // Two long descriptions: each page fits, the index holding both does not.
            mainText = "'x\r\n'@desc " + std::string(kRoom * 2 / 3, 'm') + "\r\n";
            otherText = "'x\r\n'@desc " + std::string(kRoom * 2 / 3, 'o') + "\r\n";
        }
        const std::string main = t.Write("Src/Main.bas", mainText);
        const std::string other = t.Write("Src/Other.bas", otherText);
        ASSERT_EQ(PageOf(main, settings).size() > kRoom, page);
        ASSERT_LT(PageOf(other, settings).size(), kRoom);
        const std::string earlier = t.Write(std::string("Docs/") + c.full, "earlier run\r\n");
        const TreeSnapshot before(t.At("Src"));

        RecordingPrompts run;
        run.answers = c.answers;
        std::string root = t.At("Src");
        std::string output = t.At("Docs");
        GenerateResult r;
        {
            const test::FileSizeLimit limit(kRoom);
            r = Generate({main, other}, root, output, settings, run);
        }

        EXPECT_EQ(run.retries, c.asked);
        EXPECT_EQ(run.messages, std::vector{Info("Done!")});
        EXPECT_EQ(r.pagesWritten, c.pagesWritten);
        EXPECT_EQ(r.pagesFailed, c.pagesFailed);
        EXPECT_EQ(r.indexWritten, c.indexWritten);
        EXPECT_EQ(TempFolder::Read(earlier), "earlier run\r\n");
        EXPECT_EQ(TempFolder::Read(t.At("Docs/Other.bas.htm")), PageOf(other, settings));
        EXPECT_EQ(Listing(t.At("Docs")),
                  (std::set<std::string>{"Main.bas.htm", "Other.bas.htm", "index.htm"}));
        EXPECT_EQ(TreeSnapshot(t.At("Src")), before);
    }
}

// A page or the index whose name is taken by something that is not a file (a pipe, a device,
// a folder, a socket, or a link to one of them): refused with its name and what it is, never
// opened, counted as not written; the run goes on and ends, and the thing is left alone.
TEST_F(HostileProjectTest, PageOrIndexNameThatIsNoFileIsRefused) {
    struct Case {
        const char* name;
        const char* taken;  // the output name that is no file
        std::function<void(const std::string&)> make;
        const char* what;
        int pagesWritten, pagesFailed;
        bool indexWritten;
    };
    const auto fifo = [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); };
    const auto socket = [](const std::string& at) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(at.size(), sizeof addr.sun_path);
        at.copy(addr.sun_path, at.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
    };
    const auto device = [](const std::string& at) { fs::create_symlink("/dev/null", at); };
    const auto folder = [](const std::string& at) { fs::create_directories(at + "/inside"); };
    const std::vector<Case> cases = {
        {"named pipe as a page", "ok.bas.htm", fifo, "a named pipe (FIFO)", 1, 1, true},
        {"named pipe as the index", "index.htm", fifo, "a named pipe (FIFO)", 2, 0, false},
        {"link to a device as a page", "ok.bas.htm", device, "a character device", 1, 1, true},
        {"socket as a page", "ok.bas.htm", socket, "a socket", 1, 1, true},
        {"folder as the index", "index.htm", folder, "a folder", 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        const std::string ok = t.Write("Src/ok.bas", kModule);
        const std::string other = t.Write("Src/Other.bas", "'x\r\n'@desc Other\r\n");
        fs::create_directories(t.At("Docs"));
        const std::string taken = t.At(std::string("Docs/") + c.taken);
        c.make(taken);
        const auto kind = fs::symlink_status(taken).type();

        for (const unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(threads);
            RecordingPrompts run;
            std::string root = t.At("Src");
            std::string output = t.At("Docs");
            GenerateHooks hooks;
            hooks.threads = threads;
            const GenerateResult r = Generate({ok, other}, root, output, settings, run, hooks);

            EXPECT_EQ(run.messages,
                      (std::vector<RecordingPrompts::Shown>{{taken + "\r\nThis is " + c.what +
                                                                 ", not a regular file; it is not "
                                                                 "written.",
                                                             MessageIcon::Exclamation},
                                                            Info("Done!")}));
            EXPECT_TRUE(run.retries.empty());
            EXPECT_EQ(r.pagesWritten, c.pagesWritten);
            EXPECT_EQ(r.pagesFailed, c.pagesFailed);
            EXPECT_EQ(r.indexWritten, c.indexWritten);
            EXPECT_EQ(TempFolder::Read(t.At("Docs/Other.bas.htm")), PageOf(other, settings));
            EXPECT_EQ(fs::symlink_status(taken).type(), kind);
        }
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
