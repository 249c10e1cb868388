#include "core/fs/SourceRewrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fs/AtomicWrite.h"
#include "core/fs/FileSystem.h"
#include "core/fs/FsError.h"

namespace qm {

namespace {

using Result = SourceRewrite::Result;
using Outcome = SourceRewrite::Outcome;

Result Refused(std::string why) {
    return {Outcome::Refused, "not fixed: " + std::move(why)};
}

Result Changed() {
    return {Outcome::Changed, "changed since it was read; not fixed"};
}

std::string ErrnoText(int err) {
    return FsError::FromErrno(err).Description();
}

std::string FolderOf(const std::string& path) {
    const std::size_t at = path.find_last_of('/');
    if (at == std::string::npos) {
        return ".";
    }
    return at == 0 ? std::string("/") : path.substr(0, at);
}

// What a failed change of the folder means to the user: the folder's own fault where it is one.
std::string FolderCause(int err, const std::string& folder) {
    if (err == EROFS) {
        return "read-only file system";
    }
    if (err == EACCES || err == EPERM) {
        return "the folder " + folder + " is not writable";
    }
    return ErrnoText(err);
}

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// A name beside the source that is removed when this goes, unless it was let go.
class NamedTemporary {
  public:
    NamedTemporary() = default;
    NamedTemporary(const NamedTemporary&) = delete;
    NamedTemporary& operator=(const NamedTemporary&) = delete;
    ~NamedTemporary() {
        if (!name_.empty()) {
            ::unlink(name_.c_str());
        }
    }
    void Hold(std::string name) { name_ = std::move(name); }
    const std::string& Name() const { return name_; }
    void LetGo() { name_.clear(); }

  private:
    std::string name_;
};

bool SameText(int fd, const std::string& text) {
    std::string now;
    now.resize(text.size() + 1);
    std::size_t got = 0;
    while (got < now.size()) {
        const ssize_t n = ::pread(fd, now.data() + got, now.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got == text.size() && std::string_view(now.data(), got) == text;
}

bool InGroup(gid_t gid) {
    if (gid == ::getegid()) {
        return true;
    }
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) {
        return false;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == gid) {
            return true;
        }
    }
    return false;
}

// Whether the file's mode lets this user write it. The superuser may write anything, but a
// file that no one may write by its mode was made read-only on purpose.
bool WritableByMode(const struct stat& st) {
    const uid_t uid = ::geteuid();
    if (uid == 0) {
        return (st.st_mode & 0222) != 0;
    }
    if (st.st_uid == uid) {
        return (st.st_mode & S_IWUSR) != 0;
    }
    if (InGroup(st.st_gid)) {
        return (st.st_mode & S_IWGRP) != 0;
    }
    return (st.st_mode & S_IWOTH) != 0;
}

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Copies every extended attribute of `from` to `to` (the access and default ACLs are such
// attributes). The name of the first that cannot be copied, and why, or nothing.
std::string CopyAttributes(int from, int to) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0) {
        return {};  // none, or a file system without them
    }
    std::vector<char> names(static_cast<std::size_t>(size));
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0) {
        return "its extended attributes cannot be read: " + ErrnoText(errno);
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        const ssize_t length = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (length < 0) {
            return "its extended attribute " + name + " cannot be read: " + ErrnoText(errno);
        }
        value.resize(static_cast<std::size_t>(length));
        const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (got < 0 ||
            ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0) {
            return "its extended attribute " + name + " cannot be kept: " + ErrnoText(errno);
        }
    }
    return {};
}

// Creates a new temporary beside `path`, locked so that no other run takes it for a stray.
int CreateTemporary(const std::string& path, NamedTemporary& named, int& err) {
    for (int tries = 0; tries < 100; ++tries) {
        std::string candidate = AtomicWrite::TemporaryNameFor(path);
        const int fd =
            ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) {
                continue;
            }
            err = errno;
            return -1;
        }
        named.Hold(std::move(candidate));
        if (::flock(fd, LOCK_EX) == 0) {
            return fd;
        }
        err = errno;
        ::close(fd);
        return -1;
    }
    err = EEXIST;
    return -1;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameContentStamp(const FileStamp& a, const FileStamp& b) {
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified == b.modified;
}

// A read lease on the old file, where the file system gives one: granted only while no other
// program has the file open for writing, and broken when one opens it so (that opener waits
// until the lease is let go). So a writer that holds the file open, or opens it during the
// swap, is seen however slow it is between its open and its write. The notice of a break comes
// as SIGURG, which a process ignores unless it asks for it: the lease is looked at instead.
class ReadLease {
  public:
    explicit ReadLease(int fd) : fd_(fd) {
        (void)::fcntl(fd, F_SETSIG, SIGURG);
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            held_ = true;
        } else {
            writerOpen_ = errno == EAGAIN;
        }
    }
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;
    ~ReadLease() {
        if (held_) {
            (void)::fcntl(fd_, F_SETLEASE, F_UNLCK);
        }
    }
    // Another program has the file open for writing.
    bool WriterOpen() const { return writerOpen_; }
    // Another program asked to open the file for writing since the lease was taken.
    bool Broken() const { return held_ && ::fcntl(fd_, F_GETLEASE) != F_RDLCK; }

  private:
    int fd_;
    bool held_ = false;
    bool writerOpen_ = false;
};

// Why the file open at `fd`, whose stat is `st`, may not be rewritten where it is, or nothing.
std::optional<Result> Refusal(int fd, const struct stat& st, const FileStamp& stamp,
                              const std::string& read, const std::string& folder) {
    if (!S_ISREG(st.st_mode)) {
        return Refused("not a regular file");
    }
    const FileStamp seen = FileStamp::OfStat(st);
    if (!(SameContentStamp(seen, stamp) && seen.changed == stamp.changed) || !SameText(fd, read)) {
        return Changed();
    }
    if (st.st_nlink > 1) {
        const auto others = static_cast<unsigned long>(st.st_nlink - 1);
        return Refused("it has " + std::to_string(others) +
                       (others == 1 ? " other name (a hard link)" : " other names (hard links)") +
                       ", which would keep the old text");
    }
    if (!WritableByMode(st)) {
        return Refused("its mode " + ModeText(st.st_mode) + " does not let this user write it");
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return Refused(FolderCause(errno, folder));
    }
    return std::nullopt;
}

// Gives the complete new text at `out` everything the old file at `old` has but its text, and
// puts it on the disk.
std::optional<Result> Dress(int out, int old, const struct stat& st) {
    if (::fchown(out, st.st_uid, st.st_gid) != 0) {
        return Refused("its owner and group (" + std::to_string(st.st_uid) + ":" +
                       std::to_string(st.st_gid) + ") cannot be kept: " + ErrnoText(errno));
    }
    if (::fchmod(out, st.st_mode & 07777) != 0) {
        return Refused("its mode " + ModeText(st.st_mode) + " cannot be kept: " + ErrnoText(errno));
    }
    if (std::string why = CopyAttributes(old, out); !why.empty()) {
        return Refused(std::move(why));
    }
    if (::fsync(out) != 0) {
        return Refused(ErrnoText(errno));
    }
    return std::nullopt;
}

void SyncFolder(int dir) {
    if (dir >= 0) {
        (void)::fsync(dir);
    }
}

// After the swap, the old file was written to: it goes back, with that write, unless the new
// one (open at `out`, complete at `written`) was written to as well.
Result PutBack(const std::string& path, NamedTemporary& before, int out, const FileStamp& written,
               int dir) {
    if (before.Name().empty()) {
        return {Outcome::Changed, "changed while it was fixed; a write made to it then is lost"};
    }
    if (SameContentStamp(FileStamp::OfOpen(out), written) &&
        ::rename(before.Name().c_str(), path.c_str()) == 0) {
        before.LetGo();
        SyncFolder(dir);
        return {Outcome::Changed, "changed while it was fixed; not fixed"};
    }
    const std::string kept = path + ".before-fix";
    if (::rename(before.Name().c_str(), kept.c_str()) == 0) {
        before.LetGo();
        return {Outcome::Changed,
                "changed while it was fixed; its text before the fix, with what was written to "
                "it then, is in " +
                    kept};
    }
    return {Outcome::Changed, "changed while it was fixed; a write made to it then is lost"};
}

}  // namespace

Result SourceRewrite::Rewrite(const std::string& path, const std::string& read,
                              const FileStamp& stamp, const std::string& text,
                              const std::function<bool()>& stop) {
    const Descriptor old(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (old.get() < 0) {
        if (errno == ELOOP) {
            return Refused("a link is not replaced by a file");
        }
        return errno == ENOENT ? Changed() : Refused(ErrnoText(errno));
    }
    struct stat st {};
    if (::fstat(old.get(), &st) != 0) {
        return Refused(ErrnoText(errno));
    }
    const ReadLease lease(old.get());
    if (lease.WriterOpen()) {
        return {Outcome::Changed, "open for writing in another program; not fixed"};
    }
    const std::string folder = FolderOf(path);
    if (std::optional<Result> refused = Refusal(old.get(), st, stamp, read, folder)) {
        return *refused;
    }

    // The new text, complete and on the disk, with everything the file had but its text.
    NamedTemporary fresh;
    int err = 0;
    const Descriptor out(CreateTemporary(path, fresh, err));
    if (out.get() < 0) {
        return Refused(FolderCause(err, folder));
    }
    try {
        WriteAll(out.get(), text);
    } catch (const FsError& e) {
        return Refused(e.Description());
    }
    if (std::optional<Result> refused = Dress(out.get(), old.get(), st)) {
        return *refused;
    }
    const FileStamp written = FileStamp::OfOpen(out.get());

    // A second name for the file as it is, so that a write made to it in the moment of the
    // swap is not lost: the old file is put back then. Where the file system has no hard
    // links the swap goes without it, and such a write is still told.
    NamedTemporary before;
    std::string backup = AtomicWrite::TemporaryNameFor(path);
    if (::link(path.c_str(), backup.c_str()) == 0) {
        before.Hold(std::move(backup));
    }
    const FileStamp held = FileStamp::OfOpen(old.get());
    struct stat now {};
    if (!SameContentStamp(held, stamp) || !SameText(old.get(), read) ||
        ::lstat(path.c_str(), &now) != 0 || !SameFile(now, st)) {
        return Changed();
    }
    if (stop && stop()) {
        return Refused("the run was stopped");
    }
    if (::rename(fresh.Name().c_str(), path.c_str()) != 0) {
        return Refused(FolderCause(errno, folder));
    }
    fresh.LetGo();
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    SyncFolder(dir.get());

    // Looked at after the sync, so that a writer who opened the old file just before the swap
    // has written by then. Its change time moved with the rename; its size, data time and
    // text tell whether it was written to.
    if (lease.Broken() || !SameContentStamp(FileStamp::OfOpen(old.get()), held) ||
        !SameText(old.get(), read)) {
        return PutBack(path, before, out.get(), written, dir.get());
    }
    return {Outcome::Rewritten, {}};
}

}  // namespace qm
