#pragma once

#include <cstddef>
#include <string>

namespace qm {

// What a path leads to, as a writer of a whole file sees it (links followed).
enum class TargetKind {
    Absent,  // nothing there, a dangling link included: the write creates the file
    RegularFile,
    Folder,
    NamedPipe,
    CharacterDevice,
    BlockDevice,
    Socket,
    Other,
};

// Whole files written so that a reader, a second writer or a crash never sees one half done:
// the text goes to a new file beside the target, which takes the target's place only when it
// is complete. Where the file system allows, that file has no name until then, and no one
// else can open it; elsewhere it is a temporary file, created readable by its owner alone,
// given its final mode once complete and renamed over the target. A rename replaces a link in
// the target's place, never the file the link leads to. A crash can leave a temporary behind
// where replacing an existing file named it (or where files have no other way to be written);
// its name is hidden and marked, so RemoveStrays clears it on the next run and no listing of
// pages takes it for one.
class AtomicWrite {
  public:
    // What a path names: what it leads to, links followed, and, looked at without following
    // a link at the name, whether a link stands there and the permission bits of a regular
    // file that stands there itself.
    struct Target {
        TargetKind kind = TargetKind::Absent;
        bool link = false;
        unsigned mode = 0;  // 0777 bits, of a regular file at the name only
    };
    static Target Look(const std::string& path);

    // Replaces the file at `path` with `text`, or creates it, looking at the target first (as
    // check --fix does; the page writers look it up themselves, to refuse a folder or a pipe in
    // their own words, and pass what they saw). A regular file replaced keeps its permission
    // bits (never its set-id or sticky bits); a file in the place of anything else, a link
    // included, gets the mode any new file gets (0666 less the umask). Throws FsError; on
    // any failure the target is as it was and the temporary is gone. A regular file (not a
    // link) that holds exactly `text` already is left as it is, its time and inode kept.
    static void Replace(const std::string& path, const std::string& text);
    // The same for a target the caller has just looked at, which is not looked at again.
    static void Replace(const std::string& path, const std::string& text, const Target& seen);
    // Creates the file at `path` with `text` only if nothing is there yet, all at once. False
    // when something is there, or when the file system cannot tell without replacing it.
    // Throws FsError for the other failures.
    static bool CreateNew(const std::string& path, const std::string& text);
    // Removes the temporaries that no writer holds any more in `folder`: all of them, or only
    // those for the file named `targetName`. Returns how many were removed.
    static std::size_t RemoveStrays(const std::string& folder, const std::string& targetName = {});
    // RemoveStrays for the file at `path`, in its folder.
    static std::size_t RemoveStraysOf(const std::string& path);
    // Whether a text for `path`, a name the user gave for a command's output, goes straight
    // into what the name leads to (Send) rather than replacing it whole: a named pipe or a
    // character device (a link to one included), or one of this process's open descriptors
    // (/dev/stdout, /dev/fd/1), where a tool's output is meant to flow.
    static bool GoesStraight(const std::string& path);
    // Writes `text` into what GoesStraight accepts, as any tool writes there: nothing is
    // created or replaced, a pipe's reader is waited for, and a descriptor of this process is
    // written at its own place (so `>>` appends). Throws FsError.
    static void Send(const std::string& path, const std::string& text);

    // For tests: whether files are first written with no name where the file system
    // allows it (the default); false sends every write through a named temporary, as on file
    // systems that have no unnamed files.
    static void UseUnnamedFiles(bool use);
    // Whether a file name is that of a temporary of this class.
    static bool IsTemporary(const std::string& name);
    // A name for a new temporary beside the file at `path`, as this class names its own (so
    // RemoveStrays clears it once no one holds a lock on it); nothing is created.
    static std::string TemporaryNameFor(const std::string& path);

    static TargetKind KindOf(const std::string& path);
    // "a folder", "a named pipe (FIFO)", ... for a message.
    static const char* KindText(TargetKind kind);
};

}  // namespace qm
