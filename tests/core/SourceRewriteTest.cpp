// Rewriting a user's source in its place: the file keeps everything but its text, or is left
// exactly as it was with the reason; no temporary stays beside it either way.

#include "core/fs/SourceRewrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "tests/support/Listing.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::Listing;
using test::TempFolder;
using Outcome = SourceRewrite::Outcome;

constexpr const char* kOld = "'@Desc old\r\nPublic Sub A()\r\nEnd Sub\r\n";
constexpr const char* kNew = "'@desc old\r\nPublic Sub A()\r\nEnd Sub\r\n";

void Append(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

std::string Attribute(const std::string& path, const char* name) {
    char value[64];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("<none>") : std::string(value, static_cast<std::size_t>(n));
}

// A descriptor a case holds open while the file is rewritten.
int gHeldOpen = -1;

struct Case {
    const char* name;
    // Makes the situation around the source at `path` in `folder` before it is read.
    std::function<void(const TempFolder& folder, const std::string& path)> arrange;
    // Called just after the read.
    std::function<void(const TempFolder& folder)> afterRead;
    // Called by the rewrite just before its swap.
    std::function<void(const std::string& path)> atSwap;
    Outcome outcome;
    const char* why;                // the start of the reason given, for a file not rewritten
    std::string bytes;              // what the file holds after
    std::set<std::string> listing;  // the folder's entries after
};

TEST(SourceRewrite, KeepsTheFileOrLeavesItWithTheReason) {
    const std::string old = kOld;
    const std::set<std::string> alone{"m.bas"};
    const Case cases[] = {
        // name, arrange, afterRead, atSwap, outcome, why, bytes, listing
        {"a plain file is rewritten", {}, {}, {}, Outcome::Rewritten, "", kNew, alone},
        {"its text changed after the read",
         {},
         [](const TempFolder& f) { f.Write("m.bas", "'@Desc other\r\n"); },
         {},
         Outcome::Changed,
         "changed since it was read",
         "'@Desc other\r\n",
         alone},
        // Another program's append: its open waits for the rewrite's lease, if there is one,
        // and its write lands in the file that is put back.
        {"a write in the moment of the swap",
         {},
         {},
         [](const std::string& path) {
             if (::fork() == 0) {
                 Append(path, "' added\r\n");
                 ::_exit(0);
             }
             ::usleep(50000);  // its open has begun by then
         },
         Outcome::Changed,
         "changed while it was fixed",
         old + "' added\r\n",
         alone},
        {"a file another program holds open for writing",
         [](const TempFolder&, const std::string& path) {
             gHeldOpen = ::open(path.c_str(), O_WRONLY | O_APPEND);
         },
         {},
         {},
         Outcome::Changed,
         "open for writing in another program",
         old,
         alone},
        {"a second name, which would keep the old text",
         [](const TempFolder& f, const std::string& path) {
             ASSERT_EQ(::link(path.c_str(), f.At("other.bas").c_str()), 0);
         },
         {},
         {},
         Outcome::Refused,
         "not fixed: it has 1 other name (a hard link)",
         old,
         {"m.bas", "other.bas"}},
        {"a file no one may write",
         [](const TempFolder&, const std::string& path) { ::chmod(path.c_str(), 0444); },
         {},
         {},
         Outcome::Refused,
         "not fixed: its mode 0444 does not let this user write it",
         old,
         alone},
        {"a link in the file's place",
         [](const TempFolder& f, const std::string& path) {
             ::rename(path.c_str(), f.At("real.bas").c_str());
             ASSERT_EQ(::symlink("real.bas", path.c_str()), 0);
         },
         {},
         {},
         Outcome::Refused,
         "not fixed: a link is not replaced by a file",
         old,
         {"m.bas", "real.bas"}},
        {"the run stopped just before the swap",
         {},
         {},
         {},
         Outcome::Refused,
         "not fixed: the run was stopped",
         old,
         alone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.Write("m.bas", old);
        if (c.arrange) {
            c.arrange(folder, path);
        }
        const FileStamp stamp = FileStamp::Of(path);
        if (c.afterRead) {
            c.afterRead(folder);
        }
        const bool stopping = std::string(c.why) == "not fixed: the run was stopped";
        const SourceRewrite::Result r = SourceRewrite::Rewrite(path, old, stamp, kNew, [&] {
            if (c.atSwap) {
                c.atSwap(path);
            }
            return stopping;
        });
        while (::wait(nullptr) > 0) {
        }
        if (gHeldOpen >= 0) {
            ::close(std::exchange(gHeldOpen, -1));
        }
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.why.compare(0, std::string(c.why).size(), c.why), 0) << r.why;
        EXPECT_EQ(TempFolder::Read(path), c.bytes);
        EXPECT_EQ(Listing(folder.Path()), c.listing);
    }
}

// The rewritten file is the same file to everyone but its text: owner, group, mode (set-id
// bits included) and extended attributes, the access control list among them.
TEST(SourceRewrite, KeepsOwnerGroupModeAndAttributes) {
    TempFolder folder;
    const std::string path = folder.Write("m.bas", kOld);
    ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
    if (::setxattr(path.c_str(), "user.origin", "vcs", 3, 0) != 0) {
        GTEST_SKIP() << "no extended attributes on this file system";
    }
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
        ASSERT_EQ(::chmod(path.c_str(), 02640), 0);  // chown clears the set-id bits
    }
    const struct stat before = StatOf(path);
    const SourceRewrite::Result r = SourceRewrite::Rewrite(path, kOld, FileStamp::Of(path), kNew);
    ASSERT_EQ(r.outcome, Outcome::Rewritten) << r.why;
    const struct stat after = StatOf(path);
    EXPECT_EQ(TempFolder::Read(path), kNew);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the name whole
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 02640u);
    EXPECT_EQ(Attribute(path, "user.origin"), "vcs");
    EXPECT_EQ(Listing(folder.Path()), std::set<std::string>{"m.bas"});
}

// The real cause of a refusal, not the "Permission denied" of the file: a folder that is not
// writable, a file system mounted read-only. Made in a mount namespace of a child of its own
// where the test runs as root; as another user the folder's mode shows the first.
TEST(SourceRewrite, NamesTheFolderOrTheFileSystemThatRefuses) {
    TempFolder folder;
    const std::string path = folder.Write("d/m.bas", kOld);
    const FileStamp stamp = FileStamp::Of(path);
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(folder.At("d").c_str(), 0555), 0);
        const SourceRewrite::Result r = SourceRewrite::Rewrite(path, kOld, stamp, kNew);
        ::chmod(folder.At("d").c_str(), 0755);
        EXPECT_EQ(r.why, "not fixed: the folder " + folder.At("d") + " is not writable");
        EXPECT_EQ(TempFolder::Read(path), kOld);
        return;
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string why = "no mount namespace";
        if (::unshare(CLONE_NEWNS) == 0 &&
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
            ::mount(folder.At("d").c_str(), folder.At("d").c_str(), nullptr, MS_BIND, nullptr) ==
                0 &&
            ::mount(nullptr, folder.At("d").c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                    nullptr) == 0) {
            why = SourceRewrite::Rewrite(path, kOld, stamp, kNew).why;
        }
        (void)!::write(pipeFds[1], why.data(), why.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string why;
    char buf[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) {
        why.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (why == "no mount namespace") {
        GTEST_SKIP() << "no mount namespace for a read-only file system";
    }
    EXPECT_EQ(why, "not fixed: read-only file system");
    EXPECT_EQ(TempFolder::Read(path), kOld);
}

}  // namespace
}  // namespace qm
