// check --fix against what happens to a user's tree while it runs: other programs appending to
// the files it fixes, and the run killed or interrupted at any moment. Every source holds its
// old or its new bytes, no write of another program is lost without the file being named, and
// nothing of the run is left beside the sources once the next run is over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/fs/AtomicWrite.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/Listing.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

const std::string kSource = "' @desc Tidies.\r\nPublic Sub Tidy()\r\nEnd Sub\r\n";
const std::string kFixed = "'@desc Tidies.\r\nPublic Sub Tidy()\r\nEnd Sub\r\n";

// A quillmark-cli check --fix started in the background, its standard error read at the end.
class FixRun {
  public:
    explicit FixRun(const std::string& folder) {
        CliProcess::ConfigHome();
        int fds[2];
        if (::pipe(fds) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 2);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::close(fds[0]);
            ::execl(QM_CLI_BINARY, QM_CLI_BINARY, "check", "--fix", folder.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        err_ = fds[0];
    }
    FixRun(const FixRun&) = delete;
    FixRun& operator=(const FixRun&) = delete;
    ~FixRun() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }

    void Signal(int signal) const { ::kill(pid_, signal); }
    bool Running() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }
    // The exit status, or less the signal that ended it; standard error in Said().
    int Wait() {
        char buf[4096];
        for (ssize_t n; (n = ::read(err_, buf, sizeof buf)) > 0;) {
            said_.append(buf, static_cast<std::size_t>(n));
        }
        ::close(err_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    const std::string& Said() const { return said_; }

  private:
    pid_t pid_ = -1;
    int err_ = -1;
    std::string said_;
};

std::vector<std::string> MakeTree(const TempFolder& tree, int files) {
    std::vector<std::string> paths;
    for (int i = 0; i < files; ++i) {
        paths.push_back(tree.Write("t/m" + std::to_string(i) + ".bas", kSource));
    }
    return paths;
}

std::size_t Temporaries(const std::string& folder) {
    std::size_t count = 0;
    for (const std::string& name : Listing(folder)) {
        count += AtomicWrite::IsTemporary(name) ? 1 : 0;
    }
    return count;
}

// Ten rounds of another program appending lines to the files while --fix fixes them, as a
// shell's >> does (open, write, close): every line appended is in its file afterwards, or the
// file is named as changed.
TEST(CliFixSafety, AppendsDuringTheFixAreKeptOrTheFileIsNamed) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder tree;
        const std::vector<std::string> paths = MakeTree(tree, 60);
        std::vector<std::vector<std::string>> appended(paths.size());
        FixRun run(tree.At("t"));
        std::atomic<bool> done{false};
        std::thread appender([&] {
            for (std::size_t k = 0; !done.load(); ++k) {
                const std::size_t i = k % paths.size();
                const std::string line = "' appended " + std::to_string(k) + "\r\n";
                const int fd = ::open(paths[i].c_str(), O_WRONLY | O_APPEND);
                if (fd >= 0 &&
                    ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
                    appended[i].push_back(line);
                }
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        });
        const int status = run.Wait();
        done = true;
        appender.join();
        EXPECT_TRUE(status == 0 || status == 1) << run.Said();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (run.Said().find(paths[i] + ": changed") != std::string::npos ||
                run.Said().find(paths[i] + ": open for writing") != std::string::npos) {
                continue;
            }
            const std::string text = TempFolder::Read(paths[i]);
            std::size_t at = 0;
            for (const std::string& line : appended[i]) {
                at = text.find(line, at);
                ASSERT_NE(at, std::string::npos) << paths[i] << " lost " << line << run.Said();
            }
        }
        EXPECT_EQ(Temporaries(tree.At("t")), 0u);
    }
}

// The run ended at a random moment by SIGKILL, or stopped by SIGINT, SIGTERM or SIGHUP once it
// fixes: each file holds its old or its new bytes; a stopped run says what it fixed and ends
// with the signal's status, a killed one may leave a temporary, which the next run removes.
TEST(CliFixSafety, AKillOrAStopLeavesEveryFileWholeAndTheNextRunNoStray) {
    std::mt19937 random(20270104);
    const int stops[] = {SIGINT, SIGTERM, SIGHUP};
    for (int round = 0; round < 9; ++round) {
        const bool kill = round % 2 == 0;
        const int signal = kill ? SIGKILL : stops[(round / 2) % 3];
        SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signal));
        TempFolder tree;
        const std::vector<std::string> paths = MakeTree(tree, kill ? 400 : 1500);
        FixRun run(tree.At("t"));
        if (kill) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        } else {
            // Once fixing has begun, so that the signal meets the run's own handling.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            bool begun = false;
            while (!begun && run.Running() && std::chrono::steady_clock::now() < deadline) {
                for (std::size_t i = 0; i < 8; ++i) {
                    if (TempFolder::Read(paths[i]) == kFixed) {
                        begun = true;
                        break;
                    }
                }
            }
        }
        run.Signal(signal);
        const int status = run.Wait();
        if (!kill) {
            // A run whose work was over when the signal came ends as usual, or, in the moment
            // after its summary, as the signal ends a program.
            const bool over = run.Said().find("quillmark-cli: files: ") != std::string::npos;
            if (status != 0 && !(over && status == -signal)) {
                EXPECT_EQ(status, 128 + signal) << run.Said();
                EXPECT_NE(run.Said().find("quillmark-cli: fixed "), std::string::npos)
                    << run.Said();
                EXPECT_TRUE(over) << run.Said();
            }
            EXPECT_EQ(Temporaries(tree.At("t")), 0u);
        }
        for (const std::string& p : paths) {
            const std::string text = TempFolder::Read(p);
            ASSERT_TRUE(text == kSource || text == kFixed) << p << ": " << text;
        }
        FixRun next(tree.At("t"));
        EXPECT_EQ(next.Wait(), 0) << next.Said();
        EXPECT_EQ(Temporaries(tree.At("t")), 0u);
        for (const std::string& p : paths) {
            ASSERT_EQ(TempFolder::Read(p), kFixed) << p;
        }
    }
}

}  // namespace
}  // namespace qm::test
