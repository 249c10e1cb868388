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
// is complete. Where the file system allows, that file has no name until then, and a crash
// leaves nothing; elsewhere it is a temporary file renamed over the target. A rename replaces
// a link in the target's place, never the file the link leads to. After a crash only a
// temporary is left; its name is hidden and marked, so RemoveStrays clears it on the next run
// and no listing of pages takes it for one.
class AtomicWrite {
  public:
    // What a path leads to (links followed) and, for a regular file, its mode: one stat.
    struct Target {
        TargetKind kind = TargetKind::Absent;
        unsigned mode = 0;
    };
    static Target Look(const std::string& path);

    // For tests (the writers look the target up first and pass what they saw): replaces the
    // file at `path` with `text`, or creates it. An existing file keeps its mode. Throws
    // FsError; on any failure the target is as it was and the temporary is gone.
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
    // For tests: whether files are first written with no name where the file system allows it
    // (the default); false sends every write through a named temporary, as on other file
    // systems.
    static void UseUnnamedFiles(bool use);
    // Whether a file name is that of a temporary of this class.
    static bool IsTemporary(const std::string& name);

    static TargetKind KindOf(const std::string& path);
    // "a folder", "a named pipe (FIFO)", ... for a message.
    static const char* KindText(TargetKind kind);
};

}  // namespace qm
