#include "core/fs/FileStamp.h"

#include <sys/stat.h>
#include <time.h>

namespace qm {

namespace {

// How long after its last change a file counts as settled: far more than the tick of any
// local file system's clock, and enough for a file server whose clock runs a little ahead.
constexpr std::int64_t kSettleNanoseconds = 2'000'000'000;

std::int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(t.tv_nsec);
}

FileStamp FromStat(const struct stat& st) {
    FileStamp s;
    s.exists = true;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::int64_t>(st.st_size);
    s.modified = Nanoseconds(st.st_mtim);
    s.changed = Nanoseconds(st.st_ctim);
    struct timespec now {};
    // The coarse clock is the one the file systems stamp files with.
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0) {
        s.settled = s.modified + kSettleNanoseconds < Nanoseconds(now);
    }
    return s;
}

}  // namespace

FileStamp FileStamp::Of(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        return {};
    }
    return FromStat(st);
}

FileStamp FileStamp::OfStat(const struct ::stat& st) {
    return FromStat(st);
}

FileStamp FileStamp::OfOpen(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return {};
    }
    return FromStat(st);
}

}  // namespace qm
