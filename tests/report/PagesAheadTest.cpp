// Generate with pages built ahead on worker threads writes the same files, shows the same
// messages and asks the same questions in the same order as a run that builds every page in
// its turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/project/PageProducer.h"
#include "report/project/ProjectGenerator.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreeSnapshot.h"

namespace qm {
namespace {

using test::TempFolder;
using test::TreeSnapshot;

// Every message and every retry question in one sequence, so that their order is compared.
class LoggingPrompts : public Prompts {
  public:
    void ShowMessage(const std::string& text, MessageIcon icon) override {
        log.push_back("message " + std::to_string(static_cast<int>(icon)) + " " + text);
        if (!throwOn.empty() && text.find(throwOn) != std::string::npos) {
            throwOn.clear();
            throw std::runtime_error("the message box went away");
        }
    }
    bool AskRetry(const std::string& description) override {
        log.push_back("retry? " + description);
        // Retry a failed write once, then give it up.
        return retries++ % 2 == 0;
    }
    std::vector<std::string> log;
    std::string throwOn;  // the first message holding this text throws
    int retries = 0;
};

struct Outcome {
    std::vector<std::string> log;
    std::vector<std::string> hooks;
    int pagesWritten = 0;
    int pagesFailed = 0;
    int entriesSkipped = 0;
    bool indexWritten = false;
    bool interrupted = false;
    std::string rootAfter;
    std::string outputAfter;
    bool threw = false;
    std::map<std::string, std::string> output;
};

// prefix, the number, suffix (built by appending: g++ 12 warns falsely on "..." + temporary).
std::string Numbered(std::string prefix, int i, const std::string& suffix = {}) {
    prefix += std::to_string(i);
    prefix += suffix;
    return prefix;
}

std::string Module(const std::string& name, const std::string& desc, int procedures) {
    std::string text = "Attribute VB_Name = \"" + name + "\"\r\n'@desc " + desc +
                       "\r\n'@author Jo\r\nOption Explicit\r\n";
    for (int i = 1; i <= procedures; ++i) {
        text += "'@desc Step " + std::to_string(i) + " of " + name + ".\r\n'@param a The 'a'\r\n";
        text += "Public Function Step" + std::to_string(i) + "(a)\r\n'@return \"" + desc +
                "\"\r\nEnd Function\r\n\r\n";
    }
    return text;
}

class PagesAhead : public testing::Test {
  protected:
    // Every page but that of big.bas, and the index, fit.
    static constexpr std::size_t kFileSizeLimit = 64 * 1024;

    // A project with every kind of entry a run treats differently.
    void MakeProject() {
        entries.clear();
        const std::string main = tmp.Write("Src/Main.bas", Module("Main", "Entry module", 3));
        entries.push_back(main);
        entries.push_back(tmp.Write("Src/b/Main.bas", Module("Main2", "Same name", 2)));
        entries.push_back(main);  // the same path twice: one page, two rows
        const std::string broken = tmp.At("Src/broken.bas");
        std::filesystem::create_symlink("/proc/self/mem", broken);  // opens, fails to read
        entries.push_back(broken);
        entries.push_back(tmp.Write("Src/blocked.bas", Module("Blocked", "No room", 1)));
        // Its page is larger than a file may grow during the run: the write fails half way.
        entries.push_back(tmp.Write("Src/big.bas", Module("Big", "Too large", 400)));
        entries.push_back(tmp.Write("Src/linked.bas", Module("Linked", "Page is a source", 1)));
        entries.push_back(tmp.Write("Src/early.bas", Module("Early", "Page is a link", 1)));
        entries.push_back(tmp.Write("Src/late.bas", Module("Late", "Page behind a link", 2)));
        for (int i = 0; i < 40; ++i) {
            entries.push_back(tmp.Write(Numbered("Src/many/m", i, ".cls"),
                                        Module(Numbered("m", i), "Many", i % 5)));
        }
        entries.push_back(tmp.Write("Src/empty.frm", ""));
    }

    // A fresh output folder where one page cannot be written (a folder stands in its place)
    // and, with links, one page would lead to a listed source and one page is a link to the
    // file of a later entry's page, which does not exist yet.
    void MakeOutput() {
        std::filesystem::remove_all(tmp.At("Docs"));
        std::filesystem::create_directories(tmp.At("Docs/blocked.bas.htm"));
        if (links) {
            std::filesystem::create_symlink(tmp.At("Src/Main.bas"), tmp.At("Docs/linked.bas.htm"));
            std::filesystem::create_symlink(tmp.At("Docs/late.bas.htm"),
                                            tmp.At("Docs/early.bas.htm"));
        }
    }

    // stopAt: the progress hook throws after that many entries, ending the run.
    Outcome Run(unsigned threads, std::size_t stopAt = 0, const std::string& throwOn = {}) {
        MakeOutput();
        if (stale) {
            // Pages of an earlier run, with other content, in every page's place.
            for (const std::string& name : staleNames) {
                tmp.Write("Docs/" + name, "old page");
            }
        }
        Outcome o;
        LoggingPrompts prompts;
        prompts.throwOn = throwOn;
        GenerateHooks hooks;
        hooks.threads = threads;
        hooks.busy = [&](bool b) { o.hooks.push_back(b ? "busy" : "idle"); };
        std::size_t entriesDone = 0;
        hooks.progress = [&](std::size_t done, std::size_t total) {
            o.hooks.push_back(std::to_string(done) + "/" + std::to_string(total));
            entriesDone = done;
            if (done == stopAt) {
                throw std::runtime_error("the window went away");
            }
        };
        hooks.stop = [&] { return stopAfter != 0 && entriesDone == stopAfter; };
        std::string root = tmp.At("Src/");
        std::string output = tmp.At("Docs/");
        try {
            const test::FileSizeLimit limit(kFileSizeLimit);
            const GenerateResult r = Generate(entries, root, output, settings, prompts, hooks);
            o.pagesWritten = r.pagesWritten;
            o.pagesFailed = r.pagesFailed;
            o.entriesSkipped = r.entriesSkipped;
            o.indexWritten = r.indexWritten;
            o.interrupted = r.interrupted;
        } catch (const std::runtime_error&) {
            o.threw = true;
        }
        o.log = prompts.log;
        o.rootAfter = root;
        o.outputAfter = output;
        o.output = TreeSnapshot(tmp.At("Docs")).Entries();
        return o;
    }

    static void ExpectSame(const Outcome& ahead, const Outcome& inTurn) {
        EXPECT_EQ(ahead.log, inTurn.log);
        EXPECT_EQ(ahead.hooks, inTurn.hooks);
        EXPECT_EQ(ahead.output, inTurn.output);
        EXPECT_EQ(ahead.pagesWritten, inTurn.pagesWritten);
        EXPECT_EQ(ahead.pagesFailed, inTurn.pagesFailed);
        EXPECT_EQ(ahead.entriesSkipped, inTurn.entriesSkipped);
        EXPECT_EQ(ahead.indexWritten, inTurn.indexWritten);
        EXPECT_EQ(ahead.interrupted, inTurn.interrupted);
        EXPECT_EQ(ahead.rootAfter, inTurn.rootAfter);
        EXPECT_EQ(ahead.outputAfter, inTurn.outputAfter);
        EXPECT_EQ(ahead.threw, inTurn.threw);
    }

    TempFolder tmp;
    test::MemorySettings settings;
    std::vector<std::string> entries;
    bool stale = false;
    bool links = false;
    std::vector<std::string> staleNames;
    std::size_t stopAfter = 0;  // the stop hook asks to stop once this many entries are done
};

TEST_F(PagesAhead, SameFilesMessagesQuestionsAndHooksAsPagesBuiltInTurn) {
    settings.SetHeader("<p>head</p>\r\n");
    settings.SetFooter("<p>foot</p>");
    MakeProject();
    const Outcome inTurn = Run(1);
    // The project holds what makes a difference: two read warnings, a write retried once
    // and given up, a page refused for the folder in its place, same names in two folders,
    // and pages for everything else.
    ASSERT_EQ(inTurn.pagesFailed, 2);
    ASSERT_EQ(inTurn.pagesWritten, static_cast<int>(entries.size()) - 2);
    ASSERT_EQ(std::count(inTurn.log.begin(), inTurn.log.end(), "retry? Disk full"), 2);
    ASSERT_NE(std::find(inTurn.log.begin(), inTurn.log.end(),
                        "message 2 " + tmp.At("Docs/blocked.bas.htm") +
                            "\r\nThis is a folder, not a regular file; it is not written."),
              inTurn.log.end());
    ASSERT_EQ(inTurn.output.count("Main.bas.2.htm"), 1u);
    for (unsigned threads : {2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        ExpectSame(Run(threads), inTurn);
    }
}

TEST_F(PagesAhead, LinksInTheOutputFolderGiveTheSameFilesAsInTurn) {
    // A page that leads to a listed source is refused; a page that is a link to where a later
    // page goes replaces the link, and the later page gets a file of its own.
    links = true;
    MakeProject();
    const Outcome inTurn = Run(1);
    ASSERT_EQ(inTurn.pagesFailed, 3);
    ASSERT_EQ(inTurn.output.count("late.bas.htm"), 1u);
    for (unsigned threads : {2u, 8u}) {
        SCOPED_TRACE(threads);
        ExpectSame(Run(threads), inTurn);
    }
}

TEST_F(PagesAhead, OutputHoldingThePagesOfAnEarlierRunIsWrittenInTurn) {
    MakeProject();
    const Outcome fresh = Run(1);
    for (const auto& [name, what] : fresh.output) {
        if (name.size() > 4 && name.substr(name.size() - 4) == ".htm" &&
            name != "blocked.bas.htm") {
            staleNames.push_back(name);
        }
    }
    stale = true;
    const Outcome inTurn = Run(1);
    ASSERT_EQ(inTurn.output, fresh.output);
    ExpectSame(Run(4), inTurn);
}

TEST_F(PagesAhead, MessageThatFailsWhileItsPageIsWrittenAheadLeavesNoPage) {
    // The read warning of the unreadable file comes while its page, built from no lines, may
    // already be written; the box failing ends that entry before its page in turn.
    MakeProject();
    const Outcome inTurn = Run(1, 0, "Device I/O error");
    ASSERT_EQ(inTurn.output.count("broken.bas.htm"), 0u);
    ExpectSame(Run(4, 0, "Device I/O error"), inTurn);
}

TEST_F(PagesAhead, ListMuchLongerThanTheEntriesBuiltAhead) {
    for (int i = 0; i < 300; ++i) {
        entries.push_back(tmp.Write(Numbered("Src/long/f", i, ".bas"),
                                    Module(Numbered("f", i), "Long list", i % 3)));
    }
    ExpectSame(Run(2), Run(1));
}

TEST_F(PagesAhead, EntryMissingWhenTheRunStartsIsReportedInItsTurn) {
    MakeProject();
    entries.insert(entries.begin() + 2, tmp.At("Src/never.bas"));
    const Outcome inTurn = Run(1);
    ASSERT_EQ(inTurn.entriesSkipped, 1);
    ExpectSame(Run(4), inTurn);
}

TEST_F(PagesAhead, ErrorThatEndsTheRunLeavesTheSamePagesBehind) {
    MakeProject();
    // Well inside the list, while later pages are already being built.
    const Outcome inTurn = Run(1, 12);
    ASSERT_TRUE(inTurn.threw);
    ASSERT_LT(inTurn.output.size(), entries.size());
    ExpectSame(Run(4, 12), inTurn);
}

// A stop asked for between two entries (Ctrl+C in quillmark-cli) ends the run there: the pages
// of the entries before it stay, those built ahead for the entries after it are removed, no
// temporary is left, and neither the index nor "Done!" follows.
TEST_F(PagesAhead, StopEndsTheRunBetweenTwoEntriesWithoutAnIndex) {
    MakeProject();
    stopAfter = 12;
    const Outcome inTurn = Run(1);
    ASSERT_TRUE(inTurn.interrupted);
    ASSERT_FALSE(inTurn.threw);
    EXPECT_FALSE(inTurn.indexWritten);
    EXPECT_EQ(inTurn.output.count("index.htm"), 0u);
    EXPECT_EQ(inTurn.hooks.back(), "idle");
    EXPECT_EQ(inTurn.hooks[inTurn.hooks.size() - 2], "12/" + std::to_string(entries.size()));
    EXPECT_EQ(std::count_if(inTurn.log.begin(), inTurn.log.end(),
                            [](const std::string& m) { return m.ends_with("Done!"); }),
              0);
    int pages = 0;
    for (const auto& [name, bytes] : inTurn.output) {
        EXPECT_NE(name.front(), '.') << "a temporary is left: " << name;
        pages += name.ends_with(".htm") && name != "blocked.bas.htm" ? 1 : 0;
    }
    EXPECT_EQ(pages + 1, inTurn.pagesWritten);  // Main.bas is listed twice: one page, two writes
    // The twelfth entry is m2.cls; nothing after it has a page.
    for (const char* page : {"Main.bas.htm", "Main.bas.2.htm", "m0.cls.htm", "m2.cls.htm"}) {
        EXPECT_EQ(inTurn.output.count(page), 1u) << page;
    }
    for (const char* page : {"m3.cls.htm", "m39.cls.htm", "empty.frm.htm"}) {
        EXPECT_EQ(inTurn.output.count(page), 0u) << page;
    }
    for (unsigned threads : {2u, 4u, 8u}) {
        SCOPED_TRACE(threads);
        ExpectSame(Run(threads), inTurn);
    }
}

TEST(AheadNameKey, NamesThatOneFileCouldHoldShareAKey) {
    EXPECT_EQ(AheadNameKey("Main.bas"), AheadNameKey("MAIN.BAS"));
    EXPECT_EQ(AheadNameKey("Main.bas"), "main.bas");
    EXPECT_NE(AheadNameKey("Main.bas"), AheadNameKey("Main.cls"));
    for (const char* folded : {"\xc3\x84.bas", "caf\xc3\xa9.asp", "LONGNA~1.BAS", ""}) {
        SCOPED_TRACE(folded);
        EXPECT_EQ(AheadNameKey(folded), "");
    }
}

}  // namespace
}  // namespace qm
