// quillmark-cli writes every page whole or not at all: a disk that fills half way, a run
// killed at any moment, leave the pages of earlier runs as they were; a pipe or standard
// output named with -o still gets the page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/fs/AtomicWrite.h"
#include "report/page/FileReport.h"
#include "report/settings/SettingsStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/PageOf.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Every entry of a folder by name, with the bytes of each regular file (a pipe is not read).
std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        files[e.path().filename().string()] =
            e.is_regular_file() ? TempFolder::Read(e.path().string()) : "<not a file>";
    }
    return files;
}

std::string Module(const std::string& name, int procedures) {
    std::string text = "Attribute VB_Name = \"" + name + "\"\r\n'@desc Module " + name + "\r\n";
    for (int i = 0; i < procedures; ++i) {
        text += "'@desc Step " + std::to_string(i) + "\r\n'@param a The a\r\nPublic Sub S" +
                std::to_string(i) + "(a)\r\nEnd Sub\r\n";
    }
    return text;
}

class CliWholePages : public ::testing::Test {
  protected:
    void SetUp() override {
        CliProcess::ConfigHome();
        SettingsStore store;
        store.SetHeader("");
        store.SetFooter("");
        root = tree.Path() + "/src";
        out = tree.Path() + "/out";
        fs::create_directories(out);
    }

    // The stored settings, which the child reads as well: what the pages are made with.
    SettingsStore storedSettings;
    TempFolder tree;
    std::string root;
    std::string out;
};

TEST_F(CliWholePages, DiskThatFillsHalfWayKeepsTheEarlierPage) {
    const std::string big = tree.Write("src/Big.bas", Module("Big", 2000));
    const std::string small = tree.Write("src/Small.bas", Module("Small", 1));
    const std::size_t room = PageOf(big, storedSettings).size() / 2;
    ASSERT_LT(PageOf(small, storedSettings).size() * 4, room);
    const std::string earlier = tree.Write("out/Big.bas.htm", "earlier page");

    // One page: said once, the earlier file whole.
    CliProcess::Options limited;
    limited.fileSizeLimit = room;
    auto r = CliProcess::Run({"report", big, "-o", earlier}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmark-cli: cannot write " + earlier + ": Disk full\n");
    EXPECT_EQ(Files(out), (std::map<std::string, std::string>{{"Big.bas.htm", "earlier page"}}));

    // A project: the page that does not fit keeps its earlier file, the rest is written.
    r = CliProcess::Run({"project", "--root", root, "--output", out, root}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmark-cli: cannot write " + earlier +
                         ": Disk full\nquillmark-cli: 1 page written, 1 failed\n");
    const auto files = Files(out);
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(files.at("Big.bas.htm"), "earlier page");
    EXPECT_EQ(files.at("Small.bas.htm"), PageOf(small, storedSettings));
    EXPECT_EQ(files.count("index.htm"), 1u);
}

TEST_F(CliWholePages, PipeAndStandardOutputNamedWithOStillGetThePage) {
    const std::string main = tree.Write("src/Main.bas", Module("Main", 3));
    const std::string fifo = out + "/pipe.htm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string read;
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
            read.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fd);
    });
    const auto toPipe = CliProcess::Run({"report", main, "-o", fifo});
    reader.join();
    EXPECT_EQ(toPipe.status, 0) << toPipe.err;
    EXPECT_EQ(read, PageOf(main, storedSettings));
    EXPECT_TRUE(fs::is_fifo(fifo));

    const auto toStdout = CliProcess::Run({"report", main, "-o", "/dev/stdout"});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, PageOf(main, storedSettings));
    EXPECT_EQ(Files(out), (std::map<std::string, std::string>{{"pipe.htm", "<not a file>"}}));
}

// A pipe where a page goes, with nobody reading it: refused by name, and the run ends.
TEST_F(CliWholePages, PipeInTheOutputFolderIsRefusedAndTheRunEnds) {
    tree.Write("src/ok.bas", Module("ok", 1));
    const std::string other = tree.Write("src/Other.bas", Module("Other", 1));
    const std::string fifo = out + "/ok.bas.htm";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto r = CliProcess::Run({"project", "--root", root, "--output", out, root});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmark-cli: " + fifo +
                         ": This is a named pipe (FIFO), not a regular file; it is not written.\n"
                         "quillmark-cli: 1 page written, 1 failed\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(TempFolder::Read(out + "/Other.bas.htm"), PageOf(other, storedSettings));
    EXPECT_TRUE(fs::is_regular_file(out + "/index.htm"));
}

// Runs killed at random moments: whatever is in the output folder is a whole page of some run
// or a marked temporary, and the next run clears the temporaries and lists none of them.
TEST_F(CliWholePages, KilledRunsLeaveWholePagesAndStraysTheNextRunClears) {
    for (int i = 0; i < 60; ++i) {
        tree.Write("src/m" + std::to_string(i) + ".bas", Module("m" + std::to_string(i), 40));
    }
    const std::vector<std::string> args = {"project", "--root", root, "--output", out, root};
    ASSERT_EQ(CliProcess::Run(args).status, 0);
    const auto whole = Files(out);
    std::mt19937 random(18);
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        // Every other run finds a third of the pages gone, which it writes ahead as new files.
        if (run % 2 == 1) {
            for (const auto& [name, bytes] : whole) {
                if (random() % 3 == 0) {
                    fs::remove(out + "/" + name);
                }
            }
        }
        std::vector<char*> argv;
        std::vector<std::string> text = {QM_CLI_BINARY};
        text.insert(text.end(), args.begin(), args.end());
        for (std::string& a : text) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        for (const auto& [name, bytes] : Files(out)) {
            if (AtomicWrite::IsTemporary(name)) {
                continue;
            }
            ASSERT_EQ(whole.count(name), 1u) << name;
            EXPECT_EQ(bytes, whole.at(name)) << name;
        }
    }
    ASSERT_EQ(CliProcess::Run(args).status, 0);
    EXPECT_EQ(Files(out), whole);
}

}  // namespace
}  // namespace qm::test
