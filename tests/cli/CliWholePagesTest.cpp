// quillmark-cli writes every page whole or not at all: a disk that fills half way, a run
// killed at any moment, leave the pages of earlier runs as they were; a link in a page's
// place is replaced, never written through; a pipe or standard output named with -o still
// gets the page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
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

// A page of an earlier run, which a run may replace: it begins as the program's pages begin.
const std::string kEarlierPage =
    "<html><head><title>earlier</title><style type=\"text/css\"><!--h2 {  font-family: x";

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
    const std::string earlier = tree.Write("out/Big.bas.htm", kEarlierPage);

    // One page: said once, the earlier file whole.
    CliProcess::Options limited;
    limited.fileSizeLimit = room;
    auto r = CliProcess::Run({"report", big, "-o", earlier}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmark-cli: cannot write " + earlier + ": Disk full\n");
    EXPECT_EQ(Files(out), (std::map<std::string, std::string>{{"Big.bas.htm", kEarlierPage}}));

    // A project: the page that does not fit keeps its earlier file, the rest is written.
    r = CliProcess::Run({"project", "--root", root, "--output", out, root}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmark-cli: cannot write " + earlier +
                         ": Disk full\nquillmark-cli: 1 page written, 1 failed\n");
    const auto files = Files(out);
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(files.at("Big.bas.htm"), kEarlierPage);
    EXPECT_EQ(files.at("Small.bas.htm"), PageOf(small, storedSettings));
    EXPECT_EQ(files.count("index.htm"), 1u);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Reads a named pipe to its end on a thread of its own, as the reader at its other end.
class PipeReader {
  public:
    explicit PipeReader(const std::string& fifo)
        : thread_([this, fifo] {
              const int fd = ::open(fifo.c_str(), O_RDONLY);
              char buf[4096];
              for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
                  read_.append(buf, static_cast<std::size_t>(n));
              }
              ::close(fd);
          }) {}
    std::string Take() {
        thread_.join();
        return read_;
    }

  private:
    std::string read_;
    std::thread thread_;
};

// What stands at the name a page goes to, from -o or as a project's page, and what comes of
// it: a file there is replaced by the page, keeping only its permission bits; a link there is
// replaced by the page, with the mode of a new file, and the file it leads to is left as it
// is; a pipe or a device, or a link to one, gets the page straight from -o and is refused as a
// project's page (nobody reads it, and the run must not stall).
TEST_F(CliWholePages, LinksAndModesAtAPageName) {
    enum class Goes { ToTheName, IntoThePipe, ToStandardOutput, Nowhere };
    struct Case {
        const char* name;
        // Puts what stands at `at`, with anything it leads to in `elsewhere`; gives what -o
        // names (`at` itself, unless the case names another path).
        std::function<std::string(const std::string& at, const std::string& elsewhere)> make;
        Goes fromO;
        Goes fromProject;
        mode_t mode;  // of the page at the name, where it goes there
    };
    const auto file = [](mode_t mode) {
        return [mode](const std::string& at, const std::string&) {
            WriteFile(at, kEarlierPage);
            EXPECT_EQ(::chmod(at.c_str(), mode), 0);
            return at;
        };
    };
    const auto linkToFile = [](mode_t mode) {
        return [mode](const std::string& at, const std::string& elsewhere) {
            WriteFile(elsewhere + "/private.htm", "a file elsewhere");
            EXPECT_EQ(::chmod((elsewhere + "/private.htm").c_str(), mode), 0);
            fs::create_symlink(elsewhere + "/private.htm", at);
            return at;
        };
    };
    const auto fifo = [](const std::string& at, const std::string&) {
        EXPECT_EQ(::mkfifo(at.c_str(), 0600), 0);
        return at;
    };
    const auto linkToFifo = [](const std::string& at, const std::string& elsewhere) {
        EXPECT_EQ(::mkfifo((elsewhere + "/pipe").c_str(), 0600), 0);
        fs::create_symlink(elsewhere + "/pipe", at);
        return at;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const std::string& at, const std::string&) { return at; }, Goes::ToTheName,
         Goes::ToTheName, 0644},
        {"file of mode 4777", file(04777), Goes::ToTheName, Goes::ToTheName, 0777},
        {"file of mode 0600", file(0600), Goes::ToTheName, Goes::ToTheName, 0600},
        {"link to a file of mode 4777", linkToFile(04777), Goes::ToTheName, Goes::ToTheName, 0644},
        {"link to a file of mode 0600", linkToFile(0600), Goes::ToTheName, Goes::ToTheName, 0644},
        {"dangling link",
         [](const std::string& at, const std::string& elsewhere) {
             fs::create_symlink(elsewhere + "/nowhere.htm", at);
             return at;
         },
         Goes::ToTheName, Goes::ToTheName, 0644},
        {"named pipe", fifo, Goes::IntoThePipe, Goes::Nowhere, 0},
        {"link to a named pipe", linkToFifo, Goes::IntoThePipe, Goes::Nowhere, 0},
        // Standard output is a pipe here, as in a script; -o names /dev/stdout itself.
        {"/dev/stdout",
         [](const std::string& at, const std::string&) {
             fs::create_symlink("/dev/stdout", at);
             return std::string("/dev/stdout");
         },
         Goes::ToStandardOutput, Goes::Nowhere, 0},
    };
    const std::string main = tree.Write("src/Main.bas", Module("Main", 3));
    const std::string page = PageOf(main, storedSettings);
    const mode_t mask = ::umask(022);
    for (const Case& c : cases) {
        for (const bool fromO : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fromO ? ", report -o" : ", project"));
            TempFolder place;
            const std::string output = place.At("out");
            const std::string elsewhere = place.At("elsewhere");
            fs::create_directories(output);
            fs::create_directories(elsewhere);
            const std::string at = output + "/Main.bas.htm";
            const std::string named = c.make(at, elsewhere);
            const auto before = Files(elsewhere);
            std::map<std::string, mode_t> modesBefore;
            for (const auto& [name, bytes] : before) {
                modesBefore[name] = ModeOf(elsewhere + "/" + name);
            }
            const bool wasLink = fs::is_symlink(at);
            const Goes goes = fromO ? c.fromO : c.fromProject;

            std::optional<PipeReader> reader;
            if (goes == Goes::IntoThePipe) {
                reader.emplace(at);
            }
            const auto r = fromO ? CliProcess::Run({"report", main, "-o", named})
                                 : CliProcess::Run({"project", "--root", tree.Path() + "/src",
                                                    "--output", output, tree.Path() + "/src"});
            const std::string piped = reader ? reader->Take() : "";

            EXPECT_EQ(r.status, goes == Goes::Nowhere ? 1 : 0) << r.err;
            EXPECT_EQ(r.out, goes == Goes::ToStandardOutput ? page : "");
            EXPECT_EQ(piped, goes == Goes::IntoThePipe ? page : "");
            if (goes == Goes::ToTheName) {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
                EXPECT_EQ(TempFolder::Read(at), page);
                EXPECT_EQ(ModeOf(at), c.mode);
            } else {
                EXPECT_EQ(fs::is_symlink(at), wasLink);
            }
            if (goes == Goes::Nowhere) {
                EXPECT_NE(r.err.find("not a regular file; it is not written."), std::string::npos)
                    << r.err;
            }
            // What the name led to is as it was, bytes and mode; nothing was made there.
            EXPECT_EQ(Files(elsewhere), before);
            for (const auto& [name, mode] : modesBefore) {
                EXPECT_EQ(ModeOf(elsewhere + "/" + name), mode) << name;
            }
            // No temporary stays beside the page.
            for (const auto& [name, bytes] : Files(output)) {
                EXPECT_TRUE(name == "Main.bas.htm" || (!fromO && name == "index.htm")) << name;
            }
        }
    }
    ::umask(mask);
}

// Standard output sent to a file by the shell, named with -o: the page goes where the shell's
// redirection puts it, after what is there for `>>`, never in place of the file.
TEST_F(CliWholePages, StandardOutputNamedWithOIsWrittenWhereTheShellPointsIt) {
    const std::string main = tree.Write("src/Main.bas", Module("Main", 3));
    const std::string all = tree.Write("all.htm", "earlier pages\n");
    const std::string command = std::string("'") + QM_CLI_BINARY + "' report '" + main +
                                "' -o /dev/stdout >> '" + all + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(TempFolder::Read(all), "earlier pages\n" + PageOf(main, storedSettings));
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
