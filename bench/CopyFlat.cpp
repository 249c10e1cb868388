// The limit a project run is judged against: the same reads and writes with no work between
// them. Every source file of a tree is read whole and its bytes written as one new file into
// one flat folder, on as many threads as asked, while the tree is still being walked.
//
//   qm-copy-flat copy SRC OUT [THREADS [WRITERS]]
//       walks SRC (the folder's own entry types; only links and unknowns are looked up), and
//       writes each file's bytes to OUT/NAME.htm; THREADS defaults to the usable processors.
//       With WRITERS, at most that many of the threads create and write files at one time.
//       With one thread, the walking thread reads and writes each file as it finds it: one
//       processor's limit, with no path handed to another thread and no lock taken.
//   qm-copy-flat writers SRC OUT MAX [ROUNDS]
//       reads every file of SRC into memory first, then for 1 to MAX threads writes them all
//       as new files into a fresh folder below OUT; prints per thread count the median wall
//       time and the CPU time (user + system) of ROUNDS runs (default 3).

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "core/base/Processors.h"

namespace {

// The paths handed from the walk to the workers, in walk order.
class PathQueue {
  public:
    void Push(std::string path) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            paths_.push_back(std::move(path));
        }
        ready_.notify_one();
    }
    void Close() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }
    // The next path, or false once the walk ended and every path was taken.
    bool Pop(std::string& path) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return closed_ || !paths_.empty(); });
        if (paths_.empty()) {
            return false;
        }
        path = std::move(paths_.front());
        paths_.pop_front();
        return true;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> paths_;
    bool closed_ = false;
};

// Depth first, a folder's own files before its subfolders, each in byte order of names.
template <typename Found>
void Walk(const std::string& folder, const Found& found) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        std::fprintf(stderr, "qm-copy-flat: cannot read %s: %s\n", folder.c_str(),
                     std::strerror(errno));
        return;
    }
    std::vector<std::string> files;
    std::vector<std::string> folders;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) {
            continue;
        }
        unsigned char type = e->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0) {
                continue;
            }
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_REG) {
            files.emplace_back(e->d_name);
        } else if (type == DT_DIR) {
            folders.emplace_back(e->d_name);
        }
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::string& f : files) {
        found(folder + "/" + f);
    }
    for (const std::string& f : folders) {
        Walk(folder + "/" + f, found);
    }
}

bool ReadWhole(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    text.clear();
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        text.resize(static_cast<std::size_t>(st.st_size));
    }
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            text.resize(text.size() + 65536);
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            text.resize(got);
            ::close(fd);
            return n == 0;
        }
        got += static_cast<std::size_t>(n);
    }
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes the text as a new file NAME.htm in the folder; a name taken already gets a number.
bool WriteNew(const std::string& folder, const std::string& name, const std::string& text,
              std::atomic<unsigned long>& clashes) {
    std::string path = folder + "/" + name + ".htm";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EEXIST) {
        path = folder + "/" + name + "." + std::to_string(++clashes + 1) + ".htm";
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

double CpuSeconds() {
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    const auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return s(ru.ru_utime) + s(ru.ru_stime);
}

bool CopiedAll(bool failed) {
    if (failed) {
        std::fprintf(stderr, "qm-copy-flat: some files were not copied\n");
    }
    return !failed;
}

// Walk, read, write, in one thread: what a run on one processor cannot beat.
int CopyAlone(const std::string& src, const std::string& out) {
    std::atomic<unsigned long> clashes{0};
    std::string text;
    bool failed = false;
    Walk(src, [&](const std::string& path) {
        failed = !ReadWhole(path, text) || !WriteNew(out, BaseName(path), text, clashes) || failed;
    });
    return CopiedAll(failed) ? 0 : 1;
}

int Copy(const std::string& src, const std::string& out, unsigned threads, unsigned writers) {
    if (threads == 1) {
        return CopyAlone(src, out);
    }
    std::counting_semaphore<> writing(writers);
    PathQueue queue;
    std::atomic<unsigned long> clashes{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            std::string path;
            std::string text;
            while (queue.Pop(path)) {
                if (!ReadWhole(path, text)) {
                    failed = true;
                    continue;
                }
                writing.acquire();
                failed = !WriteNew(out, BaseName(path), text, clashes) || failed;
                writing.release();
            }
        });
    }
    Walk(src, [&](std::string path) { queue.Push(std::move(path)); });
    queue.Close();
    for (std::thread& w : workers) {
        w.join();
    }
    return CopiedAll(failed) ? 0 : 1;
}

void RemoveFolder(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                names.emplace_back(e->d_name);
            }
        }
        ::closedir(dir);
    }
    for (const std::string& n : names) {
        ::unlink((folder + "/" + n).c_str());
    }
    ::rmdir(folder.c_str());
}

int Writers(const std::string& src, const std::string& out, unsigned max, unsigned rounds) {
    std::vector<std::string> names;
    std::vector<std::string> texts;
    Walk(src, [&](const std::string& path) {
        names.push_back(BaseName(path));
        texts.emplace_back();
        ReadWhole(path, texts.back());
    });
    std::printf("%zu files; threads, median wall ms, median CPU ms (user + system)\n",
                names.size());
    for (unsigned k = 1; k <= max; ++k) {
        std::vector<double> walls;
        std::vector<double> cpus;
        for (unsigned r = 0; r < rounds; ++r) {
            const std::string folder = out + "/w" + std::to_string(k);
            ::mkdir(folder.c_str(), 0777);
            ::sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::atomic<std::size_t> next{0};
            std::atomic<unsigned long> clashes{0};
            const double cpu0 = CpuSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            std::vector<std::thread> workers;
            for (unsigned t = 0; t < k; ++t) {
                workers.emplace_back([&] {
                    for (std::size_t i = next++; i < names.size(); i = next++) {
                        WriteNew(folder, names[i], texts[i], clashes);
                    }
                });
            }
            for (std::thread& w : workers) {
                w.join();
            }
            const auto t1 = std::chrono::steady_clock::now();
            walls.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            cpus.push_back((CpuSeconds() - cpu0) * 1000);
            RemoveFolder(folder);
        }
        std::sort(walls.begin(), walls.end());
        std::sort(cpus.begin(), cpus.end());
        std::printf("%2u %10.1f %10.1f\n", k, walls[walls.size() / 2], cpus[cpus.size() / 2]);
        std::fflush(stdout);
    }
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: qm-copy-flat copy SRC OUT [THREADS [WRITERS]]\n"
                 "       qm-copy-flat writers SRC OUT MAX [ROUNDS]\n");
    return 2;
}

unsigned Number(const char* text) {
    const long v = std::strtol(text, nullptr, 10);
    return v > 0 ? static_cast<unsigned>(v) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args.size() <= 5 && args[0] == "copy") {
        const unsigned threads = args.size() >= 4 ? Number(argv[4]) : qm::UsableProcessors();
        return Copy(args[1], args[2], threads, args.size() == 5 ? Number(argv[5]) : threads);
    }
    if (args.size() >= 4 && args.size() <= 5 && args[0] == "writers") {
        return Writers(args[1], args[2], Number(argv[4]), args.size() == 5 ? Number(argv[5]) : 3);
    }
    return Usage();
}
