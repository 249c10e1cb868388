// Generate leaves only whole pages: two runs into one folder at once, a reader looking while
// they write, and what a killed run left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/fs/AtomicWrite.h"
#include "report/page/FileReport.h"
#include "report/project/ProjectGenerator.h"
#include "tests/support/Listing.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/PageOf.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::Listing;
using test::RecordingPrompts;
using test::TempFolder;

std::string Module(const std::string& tag, int i) {
    std::string text = "Attribute VB_Name = \"m" + std::to_string(i) + "\"\r\n'@desc " + tag +
                       " module " + std::to_string(i) + "\r\n";
    // Pages of some size, so that a write takes long enough to be seen half done.
    for (int p = 0; p < 200 + 50 * i; ++p) {
        text += "'@desc " + tag + " step " + std::to_string(p) + "\r\nPublic Sub S" +
                std::to_string(p) + "()\r\nEnd Sub\r\n";
    }
    return text;
}

// Two projects whose files have the same names, so that their pages go to the same files.
class WholePages : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* tag : {"A", "B"}) {
            for (int i = 0; i < 12; ++i) {
                const std::string path =
                    tmp.Write(std::string(tag) + "/m" + std::to_string(i) + ".bas", Module(tag, i));
                entries[tag].push_back(path);
                pages[tag]["m" + std::to_string(i) + ".bas.htm"] = test::PageOf(path, settings);
            }
        }
        fs::create_directories(tmp.At("Docs"));
    }

    GenerateResult Run(const std::string& tag, unsigned threads, RecordingPrompts& prompts) {
        std::string root = tmp.At(tag);
        std::string output = tmp.At("Docs");
        GenerateHooks hooks;
        hooks.threads = threads;
        return Generate(entries[tag], root, output, settings, prompts, hooks);
    }

    // Whether the bytes are the whole page of that name of one of the two projects.
    bool Whole(const std::string& name, const std::string& bytes) {
        return bytes == pages["A"][name] || bytes == pages["B"][name];
    }

    TempFolder tmp;
    test::MemorySettings settings;
    std::map<std::string, std::vector<std::string>> entries;
    std::map<std::string, std::map<std::string, std::string>> pages;
};

TEST_F(WholePages, TwoRunsIntoOneFolderAtOnceLeaveOnlyWholePages) {
    std::atomic<bool> running{true};
    std::atomic<int> torn{0};
    // A reader, as a browser or a copy would read the pages while the runs write them.
    std::thread reader([&] {
        while (running) {
            for (const auto& [name, page] : pages["A"]) {
                const std::string bytes = TempFolder::Read(tmp.At("Docs/" + name));
                if (!bytes.empty() && !Whole(name, bytes)) {
                    ++torn;
                }
            }
        }
    });
    std::vector<RecordingPrompts> prompts(2);
    std::vector<std::thread> runs;
    runs.emplace_back([&] {
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(Run("A", 1, prompts[0]).pagesWritten, 12);
        }
    });
    runs.emplace_back([&] {
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(Run("B", 4, prompts[1]).pagesWritten, 12);
        }
    });
    for (std::thread& r : runs) {
        r.join();
    }
    running = false;
    reader.join();

    EXPECT_EQ(torn, 0);
    for (const RecordingPrompts& p : prompts) {
        EXPECT_TRUE(p.retries.empty());
        EXPECT_EQ(p.messages.size(), 8u);  // "Done!" after each run, nothing else
    }
    std::set<std::string> expected = {"index.htm"};
    for (const auto& [name, page] : pages["A"]) {
        expected.insert(name);
        EXPECT_TRUE(Whole(name, TempFolder::Read(tmp.At("Docs/" + name)))) << name;
    }
    EXPECT_EQ(Listing(tmp.At("Docs")), expected);
}

// A killed run left a temporary: the next run removes it and lists no such file. One that a
// live writer holds stays; one that merely looks alike, without the mark, is a user's file.
TEST_F(WholePages, StrayTemporaryOfAKilledRunIsRemovedByTheNextRunAndNotIndexed) {
    const std::string stray = tmp.Write("Docs/.m3.bas.htm.quillmark-Dead01", "half a pa");
    const std::string strayIndex = tmp.Write("Docs/.index.htm.quillmark-Dead02", "<head>");
    const std::string held = tmp.Write("Docs/.m4.bas.htm.quillmark-Live01", "being written");
    const std::string usersOwn = tmp.Write("Docs/m3.bas.htm.quillmark-Dead01", "mine");
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    RecordingPrompts prompts;
    const GenerateResult r = Run("A", 4, prompts);
    ::close(fd);

    EXPECT_EQ(r.pagesWritten, 12);
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_FALSE(fs::exists(strayIndex));
    EXPECT_EQ(TempFolder::Read(held), "being written");
    EXPECT_EQ(TempFolder::Read(usersOwn), "mine");
    const std::string index = TempFolder::Read(tmp.At("Docs/index.htm"));
    EXPECT_EQ(index.find(".quillmark-"), std::string::npos);
    for (const auto& [name, page] : pages["A"]) {
        EXPECT_EQ(TempFolder::Read(tmp.At("Docs/" + name)), page) << name;
    }
}

}  // namespace
}  // namespace qm
