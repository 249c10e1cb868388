#include "core/fs/AtomicWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "core/fs/FileSystem.h"
#include "core/fs/FsError.h"

namespace qm {

namespace {

constexpr char kSep = '/';
constexpr const char* kMark = ".quillmark-";
constexpr std::size_t kMarkSize = 11;
constexpr std::size_t kRandomSize = 6;
constexpr std::size_t kNameMax = 255;
constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

struct Split {
    std::string folder;  // "." for a bare name
    std::string name;
};

Split SplitPath(const std::string& path) {
    const std::size_t at = path.find_last_of(kSep);
    if (at == std::string::npos) {
        return {".", path};
    }
    return {at == 0 ? std::string(1, kSep) : path.substr(0, at), path.substr(at + 1)};
}

// ".NAME.quillmark-": hidden, and marked as ours. A long name is cut so that the temporary's
// name still fits the file system's limit.
std::string TemporaryPrefix(const std::string& name) {
    const std::size_t room = kNameMax - 1 - kMarkSize - kRandomSize;
    std::string prefix = ".";
    prefix.append(name, 0, room);
    prefix += kMark;
    return prefix;
}

std::string RandomSuffix() {
    unsigned char bytes[kRandomSize];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy at hand this early: the clock and a counter are unique enough, as a
        // clash only means another try.
        static std::atomic<unsigned long> counter{0};
        auto seed = static_cast<unsigned long>(
                        std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (counter.fetch_add(1) * 2654435761UL) ^ static_cast<unsigned long>(::getpid());
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(seed & 0xff);
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            seed ^= seed >> 29;
        }
    }
    std::string s;
    for (const unsigned char b : bytes) {
        s += kAlphabet[b % (sizeof kAlphabet - 1)];
    }
    return s;
}

// The permission bits any new file gets here: 0666 less the umask. The umask is read from
// the kernel's account of this process, since the only call that tells it also changes it,
// for every thread at once; where that cannot be read, a file stays its owner's alone.
unsigned NewFileMode() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0600;
    }
    char buf[4096];
    std::size_t got = 0;
    for (ssize_t n;
         got < sizeof buf - 1 && (n = ::read(fd, buf + got, sizeof buf - 1 - got)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buf[got] = '\0';
    const char* line = std::strstr(buf, "\nUmask:");
    if (line == nullptr) {
        return 0600;
    }
    char* end = nullptr;
    const unsigned long mask = std::strtoul(line + 7, &end, 8);
    return end == line + 7 ? 0600u : 0666u & ~static_cast<unsigned>(mask);
}

// The permission bits of the file that takes the place of what was seen at its name: those
// of the regular file it replaces, or those of any new file (a link's target, or whatever
// else stood there, lends it nothing).
unsigned FinalMode(const AtomicWrite::Target& seen, bool noReplace) {
    if (!noReplace && !seen.link && seen.kind == TargetKind::RegularFile) {
        return seen.mode & 0777;
    }
    return NewFileMode();
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void CloseQuietly(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// A temporary file being written: removed again unless it was renamed into its place.
class Temporary {
  public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        CloseQuietly(fd_);
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
        CloseQuietly(lock_);
    }

    // Creates a new temporary beside `path`, locked so that no other run takes it for a
    // stray one. Throws FsError.
    void Create(const std::string& path) {
        const Split split = SplitPath(path);
        if (split.name.empty()) {
            throw FsError(fserr::kPathNotFound, FsError::DescriptionOf(fserr::kPathNotFound));
        }
        const std::string stem = (split.folder == "/" ? split.folder : split.folder + kSep) +
                                 TemporaryPrefix(split.name);
        for (int tries = 0; tries < 100; ++tries) {
            std::string candidate = stem + RandomSuffix();
            // Its owner's alone while it is written: the page it replaces may be private, and
            // others see the file's final mode only once it is complete.
            const int fd = OpenRetrying(candidate.c_str(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST) {
                    continue;
                }
                throw FsError::FromErrno(errno, fserr::kPathFileAccess);
            }
            fd_ = fd;
            path_ = std::move(candidate);
            if (Lock()) {
                return;
            }
            // Another run cleared it as a stray in the moment before the lock: try anew.
            CloseQuietly(fd_);
            CloseQuietly(lock_);
            path_.clear();
        }
        throw FsError(fserr::kPathFileAccess, FsError::DescriptionOf(fserr::kPathFileAccess));
    }

    // Writes the whole text, then gives the file its final mode.
    void Write(const std::string& text, unsigned mode) {
        WriteAll(fd_, text);
        // Where the mode cannot be set, the file stays its owner's alone.
        (void)::fchmod(fd_, mode);
        // Closed before the rename: file systems that report write errors late report them
        // here, while the target is still untouched.
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR) {
            throw FsError::FromErrno(errno, fserr::kDeviceIO);
        }
    }

    // Moves the complete temporary into its place; `noReplace` only where nothing is yet.
    // False when something was there (nothing changed then).
    bool MoveTo(const std::string& path, bool noReplace) {
        if (!noReplace) {
            if (::rename(path_.c_str(), path.c_str()) != 0) {
                throw FsError::FromErrno(errno, fserr::kPathFileAccess);
            }
        } else if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) !=
                   0) {
            if (errno != EINVAL && errno != ENOSYS) {
                if (errno == EEXIST) {
                    return false;
                }
                throw FsError::FromErrno(errno, fserr::kPathFileAccess);
            }
            // No such rename here: a hard link is made only where nothing is, too; a file
            // system without hard links leaves the page to be written in its turn.
            if (::link(path_.c_str(), path.c_str()) != 0) {
                return false;
            }
            ::unlink(path_.c_str());
        }
        path_.clear();
        CloseQuietly(lock_);
        return true;
    }

  private:
    // Locks the file just created. The lock stays on a second descriptor of the same open file,
    // so the written file can be closed (and its errors seen) before the rename while the lock
    // holds until after it. A cleaner that took the file for a stray in the moment between its
    // creation and the lock has unlinked it: false then.
    bool Lock() {
        int rc;
        do {
            rc = ::flock(fd_, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        struct stat st {};
        if (rc != 0 || ::fstat(fd_, &st) != 0 || st.st_nlink == 0) {
            return false;
        }
        lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        return lock_ >= 0;
    }

    int fd_ = -1;
    int lock_ = -1;
    std::string path_;  // empty once renamed
};

std::atomic<bool> unnamedFiles{true};

// How a file with no name is given one here: through its descriptor, or through its entry in
// /proc where the kernel allows the first only to the privileged.
std::atomic<bool> linkThroughProc{false};

enum class Linked { Yes, Exists, Failed, Unsupported };

// Gives the unnamed file open at `fd` the name `to`, only where nothing is.
Linked LinkUnnamed(int fd, const std::string& to) {
    if (!linkThroughProc.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) {
            return Linked::Yes;
        }
        if (errno == EEXIST) {
            return Linked::Exists;
        }
        if (errno != ENOENT && errno != EPERM) {
            return Linked::Failed;
        }
        linkThroughProc.store(true, std::memory_order_relaxed);
    }
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return Linked::Yes;
    }
    if (errno == EEXIST) {
        return Linked::Exists;
    }
    const int err = errno;
    if (::access("/proc/self/fd", F_OK) != 0) {
        // No /proc: this process cannot name such files at all.
        unnamedFiles.store(false, std::memory_order_relaxed);
        return Linked::Unsupported;
    }
    errno = err;
    return Linked::Failed;
}

// Links the complete unnamed file open at `fd` in under a temporary's name beside `path`,
// locked as every temporary is, and renames it over `path`. Nothing when the file system
// cannot name such files after all.
std::optional<bool> ReplaceWithUnnamed(int fd, const Split& split, const std::string& path) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    const std::string stem =
        (split.folder == "/" ? split.folder : split.folder + kSep) + TemporaryPrefix(split.name);
    for (int tries = 0; tries < 100; ++tries) {
        const std::string candidate = stem + RandomSuffix();
        const Linked linked = LinkUnnamed(fd, candidate);
        if (linked == Linked::Exists) {
            continue;
        }
        if (linked == Linked::Unsupported) {
            return std::nullopt;
        }
        if (linked == Linked::Failed) {
            throw FsError::FromErrno(errno, fserr::kPathFileAccess);
        }
        if (::rename(candidate.c_str(), path.c_str()) != 0) {
            const int err = errno;
            ::unlink(candidate.c_str());
            throw FsError::FromErrno(err, fserr::kPathFileAccess);
        }
        return true;
    }
    throw FsError(fserr::kPathFileAccess, FsError::DescriptionOf(fserr::kPathFileAccess));
}

// The way most local file systems allow: the text goes to a file with no name in the target's
// folder, which is linked in only when complete. A writer killed on the way leaves nothing
// behind, and a target where nothing is yet costs one new entry in the folder, as a plain
// create does, rather than a temporary's and a rename's. Where something is, the file is
// linked in under a temporary's name, locked as every temporary is, and renamed over it.
// Nothing when the file system has no such files (nothing is changed then): the named
// temporary is used instead, and reports any error as before.
std::optional<bool> WriteUnnamed(const std::string& path, const std::string& text, bool noReplace,
                                 const AtomicWrite::Target& seen) {
    const Split split = SplitPath(path);
    if (split.name.empty() || !unnamedFiles.load(std::memory_order_relaxed)) {
        return std::nullopt;
    }
    int fd = OpenRetrying(split.folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0) {
        return std::nullopt;
    }
    struct Closer {
        int& fd;
        ~Closer() { CloseQuietly(fd); }
    } closer{fd};
    // Created with the mode any new file gets here; no one else can open it before it has a
    // name, and it has one only once complete, with its final mode.
    const bool exists = !noReplace && (seen.kind != TargetKind::Absent || seen.link);
    // The file cannot be closed before it has a name, or it would be gone; the local file
    // systems that have such files report no write errors at the close.
    WriteAll(fd, text);
    if (exists && !seen.link && seen.kind == TargetKind::RegularFile) {
        (void)::fchmod(fd, seen.mode & 0777);
    }
    if (!exists) {
        const Linked linked = LinkUnnamed(fd, path);
        if (linked == Linked::Yes || (linked == Linked::Exists && noReplace)) {
            return linked == Linked::Yes;
        }
        if (linked == Linked::Unsupported) {
            return std::nullopt;
        }
        if (linked == Linked::Failed) {
            throw FsError::FromErrno(errno, fserr::kPathFileAccess);
        }
    }
    return ReplaceWithUnnamed(fd, split, path);
}

// `seen` is what the target was a moment ago; only its mode matters when nothing may be
// replaced.
bool WriteThrough(const std::string& path, const std::string& text, bool noReplace,
                  const AtomicWrite::Target& seen) {
    if (const std::optional<bool> written = WriteUnnamed(path, text, noReplace, seen)) {
        return *written;
    }
    Temporary tmp;
    tmp.Create(path);
    tmp.Write(text, FinalMode(seen, noReplace));
    return tmp.MoveTo(path, noReplace);
}

bool IsStrayFor(const std::string& name, const std::string& prefix) {
    return AtomicWrite::IsTemporary(name) &&
           (prefix.empty() || (name.size() == prefix.size() + kRandomSize &&
                               name.compare(0, prefix.size(), prefix) == 0));
}

// Removes the temporary `name` in the open folder if no writer holds its lock.
bool RemoveIfUnheld(int dirFd, const char* name) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat open {};
    struct stat named {};
    if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == open.st_ino &&
        named.st_dev == open.st_dev) {
        removed = ::unlinkat(dirFd, name, 0) == 0;
    }
    ::close(fd);
    return removed;
}

// Whether a folder, named as realpath names it, is where the kernel lists the open
// descriptors of this process (or of one of its threads).
bool IsOwnDescriptorFolder(const std::string& folder) {
    const std::string own = "/proc/" + std::to_string(::getpid());
    if (folder == own + "/fd") {
        return true;
    }
    const std::string task = own + "/task/";
    return folder.size() > task.size() + 3 && folder.compare(0, task.size(), task) == 0 &&
           folder.compare(folder.size() - 3, 3, "/fd") == 0;
}

// The descriptor of this process that the path names, itself or through the links it leads
// through (/dev/stdout leads to /proc/self/fd/1), or -1.
int OwnDescriptorNamed(const std::string& path) {
    std::string hop = path;
    for (int links = 0; links < 40 && !hop.empty(); ++links) {
        const Split split = SplitPath(hop);
        char folder[PATH_MAX];
        if (::realpath(split.folder.c_str(), folder) != nullptr && IsOwnDescriptorFolder(folder)) {
            char* end = nullptr;
            const long fd = std::strtol(split.name.c_str(), &end, 10);
            return !split.name.empty() && *end == '\0' && fd >= 0 && fd <= INT_MAX
                       ? static_cast<int>(fd)
                       : -1;
        }
        struct stat st {};
        if (::lstat(hop.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return -1;
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(hop.c_str(), target, sizeof target - 1);
        if (n <= 0) {
            return -1;
        }
        const std::string next(target, static_cast<std::size_t>(n));
        hop = next.front() == kSep
                  ? next
                  : (split.folder == "/" ? split.folder : split.folder + kSep) + next;
    }
    return -1;
}

}  // namespace

namespace {

// Whether the regular file standing at `path` (no link) holds exactly `text`: then a write
// would change nothing but its time, and a deploy that copies what changed (rsync, say) would
// send every page of a run that changed one.
bool HoldsExactly(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::size_t>(st.st_size) == text.size();
    std::string chunk(std::size_t{1} << 16, '\0');
    std::size_t at = 0;
    while (same && at < text.size()) {
        const ssize_t n = ::read(fd, chunk.data(), std::min(chunk.size(), text.size() - at));
        if (n <= 0) {
            same = false;
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        same = text.compare(at, got, chunk.data(), got) == 0;
        at += got;
    }
    if (same) {
        char extra = 0;
        same = ::read(fd, &extra, 1) == 0;
    }
    ::close(fd);
    return same;
}

}  // namespace

void AtomicWrite::Replace(const std::string& path, const std::string& text) {
    Replace(path, text, Look(path));
}

void AtomicWrite::Replace(const std::string& path, const std::string& text, const Target& seen) {
    if (seen.kind == TargetKind::RegularFile && !seen.link && HoldsExactly(path, text)) {
        return;
    }
    WriteThrough(path, text, false, seen);
}

bool AtomicWrite::CreateNew(const std::string& path, const std::string& text) {
    return WriteThrough(path, text, true, Target{});
}

std::size_t AtomicWrite::RemoveStrays(const std::string& folder, const std::string& targetName) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const std::string prefix = targetName.empty() ? std::string() : TemporaryPrefix(targetName);
    std::size_t removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (IsStrayFor(e->d_name, prefix) && RemoveIfUnheld(::dirfd(dir), e->d_name)) {
            ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

std::size_t AtomicWrite::RemoveStraysOf(const std::string& path) {
    const Split split = SplitPath(path);
    return split.name.empty() ? 0 : RemoveStrays(split.folder, split.name);
}

void AtomicWrite::UseUnnamedFiles(bool use) {
    unnamedFiles.store(use, std::memory_order_relaxed);
}

std::string AtomicWrite::TemporaryNameFor(const std::string& path) {
    const Split split = SplitPath(path);
    return (split.folder == "/" ? split.folder : split.folder + kSep) +
           TemporaryPrefix(split.name) + RandomSuffix();
}

bool AtomicWrite::IsTemporary(const std::string& name) {
    if (name.size() < 2 + kMarkSize + kRandomSize || name[0] != '.') {
        return false;
    }
    const std::size_t mark = name.size() - kRandomSize - kMarkSize;
    if (name.compare(mark, kMarkSize, kMark) != 0) {
        return false;
    }
    for (std::size_t i = name.size() - kRandomSize; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

AtomicWrite::Target AtomicWrite::Look(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) {
        return {};
    }
    Target target;
    if (S_ISLNK(st.st_mode)) {
        target.link = true;
        if (::stat(path.c_str(), &st) != 0) {
            return target;  // a dangling link: the write creates the file in its place
        }
    } else if (S_ISREG(st.st_mode)) {
        target.mode = static_cast<unsigned>(st.st_mode & 0777);
    }
    target.kind = [&st] {
        if (S_ISREG(st.st_mode)) {
            return TargetKind::RegularFile;
        }
        if (S_ISDIR(st.st_mode)) {
            return TargetKind::Folder;
        }
        if (S_ISFIFO(st.st_mode)) {
            return TargetKind::NamedPipe;
        }
        if (S_ISCHR(st.st_mode)) {
            return TargetKind::CharacterDevice;
        }
        if (S_ISBLK(st.st_mode)) {
            return TargetKind::BlockDevice;
        }
        if (S_ISSOCK(st.st_mode)) {
            return TargetKind::Socket;
        }
        return TargetKind::Other;
    }();
    return target;
}

bool AtomicWrite::GoesStraight(const std::string& path) {
    if (OwnDescriptorNamed(path) >= 0) {
        return true;
    }
    const TargetKind kind = Look(path).kind;
    return kind == TargetKind::NamedPipe || kind == TargetKind::CharacterDevice;
}

void AtomicWrite::Send(const std::string& path, const std::string& text) {
    const int own = OwnDescriptorNamed(path);
    if (own >= 0) {
        WriteAll(own, text);
        return;
    }
    // Opened as any tool opens it, waiting for a pipe's reader; never created.
    int fd = OpenRetrying(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throw FsError::FromErrno(errno, fserr::kDeviceIO);
    }
    struct Closer {
        int& fd;
        ~Closer() { CloseQuietly(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        // Something else took its place since it was looked at: it is not written into.
        throw FsError(fserr::kPathFileAccess, FsError::DescriptionOf(fserr::kPathFileAccess));
    }
    WriteAll(fd, text);
    if (::close(std::exchange(fd, -1)) != 0 && errno != EINTR) {
        throw FsError::FromErrno(errno, fserr::kDeviceIO);
    }
}

TargetKind AtomicWrite::KindOf(const std::string& path) {
    return Look(path).kind;
}

const char* AtomicWrite::KindText(TargetKind kind) {
    switch (kind) {
        case TargetKind::Absent:
            return "nothing";
        case TargetKind::RegularFile:
            return "a regular file";
        case TargetKind::Folder:
            return "a folder";
        case TargetKind::NamedPipe:
            return "a named pipe (FIFO)";
        case TargetKind::CharacterDevice:
            return "a character device";
        case TargetKind::BlockDevice:
            return "a block device";
        case TargetKind::Socket:
            return "a socket";
        case TargetKind::Other:
            break;
    }
    return "a special file";
}

}  // namespace qm
