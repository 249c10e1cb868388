#pragma once

#include <cstdint>
#include <string>

struct stat;

namespace qm {

// What tells one content of a file from another without reading it: the device, the inode,
// the size and the times of the last change of the data and of the inode, to the nanosecond.
// A text (or a value) read from a file is reused only while a fresh stamp of the file equals
// the stamp taken when it was read: any write, truncation, replacement or rename over the path
// changes at least one of them, with one exception that `settled` rules out.
struct FileStamp {
    bool exists = false;  // false: no such file (or it could not be looked up)
    // The file systems keep their times in steps of a clock tick, not of a nanosecond, so a
    // second write of the same size within the tick of the first leaves the stamp as it was.
    // Only a file whose data last changed well before the stamp was taken can no longer change
    // unseen (a later write moves the modification time; setting the times by hand moves the
    // change time); a stamp of any other file proves nothing and is never reused.
    bool settled = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds

    bool operator==(const FileStamp&) const = default;

    // Whether a text read with this stamp is still the file's text, now that the file has
    // the stamp `now`.
    bool StillHolds(const FileStamp& now) const { return exists && settled && *this == now; }

    // The stamp of what the path leads to now (links followed), from one stat.
    static FileStamp Of(const std::string& path);
    // The stamp of an open file.
    static FileStamp OfOpen(int fd);
    // The stamp from what a stat of the file gave, taken just now.
    static FileStamp OfStat(const struct ::stat& st);
};

}  // namespace qm
