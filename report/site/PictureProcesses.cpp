#include "report/site/PictureProcesses.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "report/site/NeighbourPicture.h"

extern char** environ;

namespace qm::site {

namespace {

// Writes all of `data` to `fd`; false when the other end is gone. To a socket, a peer that
// ended gives an error here, not the signal that a pipe would raise.
bool WriteAll(int fd, std::string_view data, bool socket) {
    while (!data.empty()) {
        const ssize_t n = socket ? ::send(fd, data.data(), data.size(), MSG_NOSIGNAL)
                                 : ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads exactly `size` bytes into `out`; false at the end of the stream or an error.
bool ReadAll(int fd, std::size_t size, std::string& out) {
    out.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, out.data() + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Frame(std::string_view data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    std::string frame;
    frame.reserve(4 + data.size());
    for (int shift = 0; shift < 32; shift += 8) {
        frame += static_cast<char>((size >> shift) & 0xFF);
    }
    frame += data;
    return frame;
}

// The next frame's bytes from `fd`; false at the end of the stream or an error.
bool ReadFrame(int fd, std::string& data) {
    std::string head;
    if (!ReadAll(fd, 4, head)) {
        return false;
    }
    std::uint32_t size = 0;
    for (int k = 3; k >= 0; --k) {
        size = (size << 8) | static_cast<unsigned char>(head[static_cast<std::size_t>(k)]);
    }
    // No picture of a screenful of boxes comes near this; a larger length is no frame of ours.
    constexpr std::uint32_t kMost = 64u << 20;
    return size <= kMost && ReadAll(fd, size, data);
}

}  // namespace

PictureProcesses::PictureProcesses(std::string program, unsigned processes)
    : program_(std::move(program)), most_(processes == 0 ? 1 : processes) {}

PictureProcesses::~PictureProcesses() {
    for (const Worker& w : idle_) {
        End(w);
    }
}

std::optional<std::string> PictureProcesses::Draw(std::string_view dot) {
    const std::optional<Worker> worker = Take();
    if (!worker) {
        return std::nullopt;
    }
    std::string svg;
    if (!WriteAll(worker->socket, Frame(dot), true) || !ReadFrame(worker->socket, svg)) {
        // A worker that ended, or answers no more: none is started again, the pictures left
        // are drawn by the callers.
        End(*worker);
        const std::lock_guard<std::mutex> lock(mutex_);
        --started_;
        failed_ = true;
        freed_.notify_all();
        return std::nullopt;
    }
    Give(*worker);
    return svg;
}

std::optional<PictureProcesses::Worker> PictureProcesses::Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (!idle_.empty()) {
            const Worker w = idle_.back();
            idle_.pop_back();
            return w;
        }
        if (!failed_ && started_ < most_) {
            ++started_;
            lock.unlock();
            const std::optional<Worker> w = Start();
            lock.lock();
            if (!w) {
                --started_;
                failed_ = true;
                freed_.notify_all();
            }
            return w;
        }
        if (started_ == 0) {
            return std::nullopt;
        }
        freed_.wait(lock);
    }
}

void PictureProcesses::Give(Worker worker) {
    const std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(worker);
    freed_.notify_one();
}

void PictureProcesses::End(Worker worker) {
    // Its input ends, and so does it.
    ::close(worker.socket);
    while (::waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::optional<PictureProcesses::Worker> PictureProcesses::Start() const {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    // The worker's standard input and output are its end of the socket; its error output is
    // ours. It starts with no signal blocked and the stop signals as the system has them.
    ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&defaults, s);
    }
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string argument(kPictureWorkerArgument);
    char* argv[] = {const_cast<char*>(program_.c_str()), argument.data(), nullptr};
    pid_t pid = -1;
    const int status = ::posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    if (status != 0) {
        ::close(ends[0]);
        return std::nullopt;
    }
    return Worker{pid, ends[0]};
}

int RunPictureWorker() {
    std::string dot;
    while (ReadFrame(STDIN_FILENO, dot)) {
        if (!WriteAll(STDOUT_FILENO, Frame(DrawPicture(dot)), false)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace qm::site
