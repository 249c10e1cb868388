// Whole-file writes: a file holds its old content or the whole new one, for any reader, any
// second writer and after a kill; what a killed writer leaves is recognised and cleared.

#include "core/fs/AtomicWrite.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/fs/FsError.h"
#include "tests/support/Listing.h"
#include "tests/support/OneProcessor.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::Listing;
using test::OneProcessor;
using test::TempFolder;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// The writing tests run both ways a file is written: with no name until it is complete, and
// through a named temporary, as on file systems that have no unnamed files.
class AtomicWriteWays : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { AtomicWrite::UseUnnamedFiles(GetParam()); }
    void TearDown() override { AtomicWrite::UseUnnamedFiles(true); }
    static bool Unnamed() { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(, AtomicWriteWays, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& way) {
                             return way.param ? "Unnamed" : "NamedTemporary";
                         });

// Whether the process holds open a file in `folder` that has no name yet and some bytes in it.
bool HoldsUnnamedFileWithText(pid_t pid, const std::string& folder) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(e.path(), ec).string();
        struct stat st {};
        if (target.rfind(folder + "/#", 0) == 0 && ::stat(e.path().c_str(), &st) == 0 &&
            st.st_size > 0) {
            return true;
        }
    }
    return false;
}

// Whether the folder holds a temporary with some bytes in it.
bool HoldsTemporaryWithText(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder)) {
        std::error_code ec;
        if (AtomicWrite::IsTemporary(e.path().filename().string()) &&
            fs::file_size(e.path(), ec) > 0) {
            return true;
        }
    }
    return false;
}

// A regular file replaced lends the new one its permission bits, never its set-id or sticky
// bits; whatever else stood at the name, a link to a file of any mode included, lends nothing:
// the new file gets the mode of any new file.
TEST_P(AtomicWriteWays, ReplaceKeepsOnlyThePermissionBitsOfTheFileItReplaces) {
    struct Case {
        const char* name;
        mode_t file;  // of the file at the name, or of the file a link there leads to
        bool link;
        mode_t page;  // of the file written
    };
    const std::vector<Case> cases = {
        {"file 0640", 0640, false, 0640},          {"file 0600", 0600, false, 0600},
        {"file 4777", 04777, false, 0777},         {"file 2750", 02750, false, 0750},
        {"file 1644", 01644, false, 0644},         {"link to a file 4777", 04777, true, 0644},
        {"link to a file 0600", 0600, true, 0644},
    };
    const mode_t mask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const std::string file = tmp.Write("file.htm", "old");
        ASSERT_EQ(::chmod(file.c_str(), c.file), 0);
        const std::string page = c.link ? tmp.At("page.htm") : file;
        if (c.link) {
            fs::create_symlink(file, page);
        }
        AtomicWrite::Replace(page, "new");
        EXPECT_EQ(TempFolder::Read(page), "new");
        EXPECT_EQ(ModeOf(page), c.page);
        if (c.link) {
            EXPECT_EQ(TempFolder::Read(file), "old");
            EXPECT_EQ(ModeOf(file), c.file);
        }
    }
    TempFolder tmp;
    AtomicWrite::Replace(tmp.At("fresh.htm"), "fresh");
    EXPECT_EQ(ModeOf(tmp.At("fresh.htm")), 0644u);
    EXPECT_EQ(Listing(tmp.Path()), (std::set<std::string>{"fresh.htm"}));
    ::umask(mask);
}

// A temporary that others could open is never readable by more than the file it becomes:
// created its owner's alone, it gets its final mode only once complete, just before its
// rename. Watched as another user would watch for it, each time it is created or changed.
TEST(AtomicWrite, NamedTemporaryIsNeverWiderThanTheFileItBecomes) {
    struct Case {
        const char* name;
        bool existing;  // a page of that mode is replaced, or a new one is made
        mode_t mode;    // what the page ends with
    };
    const std::vector<Case> cases = {
        {"private page replaced", true, 0600},
        {"page for the group replaced", true, 0640},
        {"new page", false, 0644},
    };
    AtomicWrite::UseUnnamedFiles(false);
    const mode_t mask = ::umask(022);
    // Writer and watcher on one processor: a watcher woken by a new file runs before the
    // writer goes on, so it sees the temporary as it was created.
    const OneProcessor pinned;
    ASSERT_TRUE(pinned.Pinned());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const std::string page = tmp.At("page.htm");
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, tmp.Path().c_str(),
                                      IN_CREATE | IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE),
                  0);
        constexpr int kWrites = 100;
        std::atomic<bool> done{false};
        std::thread writer([&] {
            const std::string text(std::size_t(1) << 20, 'p');
            for (int i = 0; i < kWrites; ++i) {
                if (c.existing) {
                    tmp.Write("page.htm", "old");
                    ::chmod(page.c_str(), c.mode);
                } else {
                    ::unlink(page.c_str());
                }
                AtomicWrite::Replace(page, text);
            }
            done = true;
            // Wakes the watcher, which reads until this event comes.
            tmp.Write("end", "");
        });
        int created = 0;
        std::vector<mode_t> seen;
        alignas(inotify_event) char buf[65536];
        for (bool end = false; !end;) {
            const ssize_t n = ::read(watch, buf, sizeof buf);
            ASSERT_GT(n, 0);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                const std::string name = e->len > 0 ? e->name : "";
                if (name == "end" && done) {
                    end = true;
                }
                if (!AtomicWrite::IsTemporary(name)) {
                    continue;
                }
                created += (e->mask & IN_CREATE) != 0 ? 1 : 0;
                struct stat st {};
                if (::lstat(tmp.At(name).c_str(), &st) == 0) {
                    seen.push_back(st.st_mode & 07777);
                }
            }
        }
        writer.join();
        ::close(watch);
        EXPECT_EQ(created, kWrites);
        EXPECT_FALSE(seen.empty());
        for (const mode_t mode : seen) {
            EXPECT_EQ(mode & ~c.mode, 0u) << std::oct << mode;
        }
        EXPECT_EQ(ModeOf(page), c.mode);
    }
    ::umask(mask);
    AtomicWrite::UseUnnamedFiles(true);
}

// A link in the target's place is replaced by the file; what the link led to is not touched,
// so a page name can never be a way to write into a file elsewhere.
TEST_P(AtomicWriteWays, ReplaceReplacesALinkNeverItsTarget) {
    TempFolder tmp;
    const std::string elsewhere = tmp.Write("elsewhere/source.bas", "the source");
    const std::string page = tmp.At("out/page.htm");
    fs::create_directories(tmp.At("out"));
    fs::create_symlink(elsewhere, page);
    AtomicWrite::Replace(page, "the page");
    EXPECT_FALSE(fs::is_symlink(page));
    EXPECT_EQ(TempFolder::Read(page), "the page");
    EXPECT_EQ(TempFolder::Read(elsewhere), "the source");
}

TEST_P(AtomicWriteWays, FailureLeavesTheTargetAndNoTemporary) {
    TempFolder tmp;
    const std::string regular = tmp.Write("regular", "keep");
    fs::create_directories(tmp.At("folder/inside"));
    for (const std::string& path :
         {tmp.At("regular/x.htm"), tmp.At("none/x.htm"), tmp.At("folder"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(AtomicWrite::Replace(path, "text"), FsError);
    }
    EXPECT_EQ(TempFolder::Read(regular), "keep");
    EXPECT_EQ(Listing(tmp.Path()), (std::set<std::string>{"regular", "folder"}));
    EXPECT_EQ(Listing(tmp.At("folder")), (std::set<std::string>{"inside"}));
}

TEST_P(AtomicWriteWays, CreateNewWritesOnlyWhereNothingIs) {
    TempFolder tmp;
    const std::string existing = tmp.Write("existing.htm", "keep");
    ASSERT_EQ(::mkfifo(tmp.At("pipe.htm").c_str(), 0600), 0);
    fs::create_symlink(tmp.At("nowhere"), tmp.At("dangling.htm"));
    for (const char* name : {"existing.htm", "pipe.htm", "dangling.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(AtomicWrite::CreateNew(tmp.At(name), "new"));
    }
    EXPECT_EQ(TempFolder::Read(existing), "keep");
    EXPECT_TRUE(fs::is_fifo(tmp.At("pipe.htm")));
    EXPECT_TRUE(fs::is_symlink(tmp.At("dangling.htm")));
    EXPECT_FALSE(fs::exists(tmp.At("nowhere")));

    EXPECT_TRUE(AtomicWrite::CreateNew(tmp.At("new.htm"), "new"));
    EXPECT_EQ(TempFolder::Read(tmp.At("new.htm")), "new");
    EXPECT_EQ(Listing(tmp.Path()),
              (std::set<std::string>{"existing.htm", "pipe.htm", "dangling.htm", "new.htm"}));
}

// The temporary's name is longer than its target's; for a name at the file system's limit it
// is cut, and still recognised as that target's.
TEST_P(AtomicWriteWays, NameAtTheLimitStillGetsATemporary) {
    TempFolder tmp;
    const std::string name = std::string(251, 'n') + ".htm";
    AtomicWrite::Replace(tmp.At(name), "first");
    AtomicWrite::Replace(tmp.At(name), "second");
    EXPECT_EQ(TempFolder::Read(tmp.At(name)), "second");
    EXPECT_FALSE(AtomicWrite::CreateNew(tmp.At(name), "third"));
    const std::string stray = "." + std::string(237, 'n') + ".quillmark-Dead00";
    tmp.Write(stray, "half");
    EXPECT_EQ(AtomicWrite::RemoveStraysOf(tmp.At(name)), 1u);
    EXPECT_EQ(Listing(tmp.Path()), (std::set<std::string>{name}));
}

TEST(AtomicWrite, TemporaryNamesAreHiddenAndMarked) {
    struct Case {
        const char* name;
        bool temporary;
    };
    const std::vector<Case> cases = {
        {".Main.bas.htm.quillmark-a1B2c3", true},
        {".x.quillmark-ZZZZZZ", true},
        {"Main.bas.htm.quillmark-a1B2c3", false},  // not hidden: a name a user may give
        {".Main.bas.htm.quillmark-a1B2c", false},  // one character short
        {".Main.bas.htm.quillmark-a1B2c3d", false},
        {".Main.bas.htm.quillmark-a1B2c_", false},
        {".quillmark-a1B2c3", false},  // no name of a target
        {"Main.bas.htm", false},
        {".hidden.htm", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AtomicWrite::IsTemporary(c.name), c.temporary);
    }
}

// What a writer killed half way leaves: its target as before and, where its file had a name
// already, one marked temporary, which the next clearing of that folder removes. A temporary
// that a live writer holds stays.
TEST_P(AtomicWriteWays, KilledWriterLeavesTheTargetWholeAndAnyStrayIsCleared) {
    TempFolder tmp;
    const std::string page = tmp.Write("out/page.htm", "earlier page");
    const std::string folder = tmp.At("out");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            AtomicWrite::Replace(page, std::string(std::size_t(256) << 20, 'x'));
        } catch (...) {
        }
        ::_exit(0);
    }
    // Killed as soon as its file holds a part of the text.
    bool seen = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!seen && std::chrono::steady_clock::now() < until) {
        seen = Unnamed() ? HoldsUnnamedFileWithText(child, fs::canonical(folder).string())
                         : HoldsTemporaryWithText(folder);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";

    EXPECT_EQ(TempFolder::Read(page), "earlier page");
    std::set<std::string> names = Listing(folder);
    if (Unnamed()) {
        EXPECT_EQ(names, (std::set<std::string>{"page.htm"}));
    } else {
        ASSERT_EQ(names.size(), 2u);
        names.erase("page.htm");
        const std::string stray = *names.begin();
        EXPECT_TRUE(AtomicWrite::IsTemporary(stray));
        EXPECT_EQ(stray.rfind(".page.htm.quillmark-", 0), 0u);
    }

    // Another writer at work in the same folder holds its own temporary.
    const std::string held = tmp.Write("out/.index.htm.quillmark-Held00", "being written");
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // Only the temporaries of another name: this one stays.
    EXPECT_EQ(AtomicWrite::RemoveStrays(folder, "other.htm"), 0u);
    EXPECT_EQ(AtomicWrite::RemoveStrays(folder), Unnamed() ? 0u : 1u);
    ::close(fd);
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"page.htm", ".index.htm.quillmark-Held00"}));
    EXPECT_EQ(AtomicWrite::RemoveStraysOf(tmp.At("out/index.htm")), 1u);
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"page.htm"}));
}

// Writers replacing one file over and over while a reader reads it: every read is one
// writer's whole text, and no temporary stays.
TEST_P(AtomicWriteWays, ConcurrentWritersAndAReaderSeeOnlyWholeFiles) {
    TempFolder tmp;
    const std::string page = tmp.Write("page.htm", std::string(200000, 'a'));
    const std::vector<std::string> texts = {std::string(200000, 'a'), std::string(300000, 'b'),
                                            std::string(100000, 'c')};
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (const std::string& text : texts) {
        writers.emplace_back([&, text] {
            for (int i = 0; i < 100; ++i) {
                try {
                    AtomicWrite::Replace(page, text);
                } catch (const FsError&) {
                    ++failures;
                }
            }
        });
    }
    int torn = 0;
    int reads = 0;
    std::thread reader([&] {
        while (!done) {
            const std::string got = TempFolder::Read(page);
            ++reads;
            if (got != texts[0] && got != texts[1] && got != texts[2]) {
                ++torn;
            }
        }
    });
    for (std::thread& w : writers) {
        w.join();
    }
    done = true;
    reader.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(Listing(tmp.Path()), (std::set<std::string>{"page.htm"}));
}

TEST(AtomicWrite, KindOfTellsWhatAPathLeadsTo) {
    TempFolder tmp;
    tmp.Write("file", "x");
    fs::create_directories(tmp.At("folder"));
    ASSERT_EQ(::mkfifo(tmp.At("pipe").c_str(), 0600), 0);
    fs::create_symlink(tmp.At("file"), tmp.At("link-to-file"));
    fs::create_symlink(tmp.At("nowhere"), tmp.At("dangling"));
    ASSERT_EQ(::chmod(tmp.At("file").c_str(), 04751), 0);
    struct Case {
        std::string path;
        TargetKind kind;
        bool link;
        unsigned mode;
    };
    const std::vector<Case> cases = {
        {tmp.At("file"), TargetKind::RegularFile, false, 0751},
        {tmp.At("link-to-file"), TargetKind::RegularFile, true, 0},
        {tmp.At("folder"), TargetKind::Folder, false, 0},
        {tmp.At("pipe"), TargetKind::NamedPipe, false, 0},
        {"/dev/null", TargetKind::CharacterDevice, false, 0},
        {tmp.At("dangling"), TargetKind::Absent, true, 0},
        {tmp.At("none"), TargetKind::Absent, false, 0},
        {tmp.At("file/below"), TargetKind::Absent, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AtomicWrite::KindOf(c.path), c.kind);
        const AtomicWrite::Target seen = AtomicWrite::Look(c.path);
        EXPECT_EQ(seen.link, c.link);
        EXPECT_EQ(seen.mode, c.mode);
    }
}

}  // namespace
}  // namespace qm
