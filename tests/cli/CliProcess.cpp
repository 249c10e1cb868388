#include "tests/cli/CliProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

namespace qm::test {

namespace {

// Removes the shared settings folder when the test process ends.
struct ConfigFolder {
    std::string path;
    ConfigFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillmark-cli-config-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary settings folder");
        }
        path = pattern;
        ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    }
    ~ConfigFolder() {
        // With an error code, a failed removal is not thrown; an exception leaving a destructor
        // would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Reads what the child writes to `fds` until every one of them is at its end.
void Drain(int outFd, int errFd, std::string& out, std::string& err) {
    // Both streams are polled together, since blocking on one while the child fills the other
    // would deadlock.
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("poll failed");
        }
        for (int k = 0; k < 2; ++k) {
            // Any event leads to a read, not just POLLIN, because a closed writer may show up as
            // POLLHUP alone.
            if (fds[k].fd < 0 || fds[k].revents == 0) {
                continue;
            }
            const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[k]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // End of a pipe, or EIO from a terminal whose other side is closed.
                ::close(fds[k].fd);
                // poll ignores negative descriptors, so the finished stream drops out while the
                // other goes on.
                fds[k].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

const std::string& CliProcess::ConfigHome() {
    static ConfigFolder folder;
    return folder.path;
}

CliProcess::Result CliProcess::Run(const std::vector<std::string>& args, const Options& options) {
    ConfigHome();
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    if (options.errOnTerminal) {
        // Raw, so that the terminal passes the bytes on as written (no LF to CR LF).
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&errPipe[0], &errPipe[1], nullptr, &raw, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        ::fcntl(errPipe[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(errPipe[1], F_SETFD, FD_CLOEXEC);
    } else if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }

    std::vector<std::string> argv_text = {QM_CLI_BINARY};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        const int devnull =
            ::open(options.input.empty() ? "/dev/null" : options.input.c_str(), O_RDONLY);
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) {
            ::_exit(126);
        }
        // The terminal the child is told it writes to, whatever the test runs under.
        ::setenv("TERM", options.term.c_str(), 1);
        if (options.fileSizeLimit > 0) {
            // A write past the limit then fails as on a full disk instead of ending the child.
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(options.fileSizeLimit);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                ::_exit(125);
            }
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    Result result;
    Drain(outPipe[0], errPipe[0], result.out, result.err);
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return result;
}

}  // namespace qm::test
