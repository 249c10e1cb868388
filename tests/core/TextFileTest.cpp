// Reading and writing whole files, and the file-system operations beneath them.

#include "core/fs/TextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/fs/FileSystem.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::RecordingPrompts;
using test::TempFolder;
using Shown = RecordingPrompts::Shown;

// --- Reading -------------------------------------------------------------------------------

TEST(ReadTextFile, ReturnsEveryByteOfAFileWithoutFinalLineBreak) {
    TempFolder tmp;
    // NUL, a byte above 127, lone CR and LF: all are plain bytes of the text.
    const std::string bytes = std::string("a\r\nb\0\xe9\r\n\rx\ny\r\nlast", 19);
    const std::string path = tmp.Write("no-final-break.bas", bytes);
    RecordingPrompts prompts;
    EXPECT_EQ(ReadTextFile(path, prompts), bytes);
    EXPECT_TRUE(prompts.messages.empty());
}

// The read makes room from the size seen at the open; a text of another size is still read
// whole, and nothing but the bytes read is kept.
TEST(ReadTextFile, TextOfAnotherSizeThanAtTheOpenIsReadWhole) {
    TempFolder tmp;
    std::string grown;
    for (int i = 0; i < 20000; ++i) {
        grown += "line " + std::to_string(i) + "\r\n";
    }
    const std::string path = tmp.Write("grows.bas", "' short\r\n");
    OpenedFile opened(path);
    ASSERT_TRUE(opened.IsOpen());
    ASSERT_EQ(opened.Stamp().size, 9);
    tmp.Write("grows.bas", grown);  // rewritten in place, many times as long
    EXPECT_EQ(opened.ReadAll(), grown);
    OpenedFile again(path);
    tmp.Write("grows.bas", grown + grown);
    EXPECT_EQ(again.ReadSource().View(), grown + grown);

    const std::string shrunk = tmp.Write("shrinks.bas", grown);
    OpenedFile second(shrunk);
    OpenedFile third(shrunk);
    std::filesystem::resize_file(shrunk, 7);
    EXPECT_EQ(second.ReadAll(), grown.substr(0, 7));
    EXPECT_EQ(third.ReadSource().View(), grown.substr(0, 7));

    // A file the system reports empty while it gives a text, larger than the first room made.
    std::ifstream in("/proc/self/smaps");
    const std::string expected((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(expected.size(), 8192u);
    for (const bool unfilled : {false, true}) {
        const File maps("/proc/self/smaps");
        const std::string read = unfilled ? std::string(FileSystemObject().ReadSource(maps).View())
                                          : FileSystemObject().ReadAll(maps);
        // Its counts change between the reads; the line of its first mapping, the program, stays.
        EXPECT_GT(read.size(), 8192u);
        EXPECT_EQ(read.substr(0, read.find('\n')), expected.substr(0, expected.find('\n')));
        EXPECT_EQ(read.find('\0'), std::string::npos);
    }
}

// A read that fails part way leaves no descriptor open, whichever kind of read it was.
TEST(ReadTextFile, FailedReadClosesItsFile) {
    const auto openFiles = [] {
        const std::filesystem::directory_iterator fds("/proc/self/fd");
        return std::distance(std::filesystem::begin(fds), std::filesystem::end(fds));
    };
    const auto before = openFiles();
    const File mem("/proc/self/mem");  // opens, and fails to read at offset 0
    EXPECT_THROW(FileSystemObject().ReadAll(mem), FsError);
    EXPECT_THROW(FileSystemObject().ReadSource(mem), FsError);
    EXPECT_THROW(OpenedFile("/proc/self/mem").ReadSource(), FsError);
    EXPECT_EQ(openFiles(), before);
}

TEST(ReadTextFile, EmptyFileGivesEmptyTextWithoutMessage) {
    TempFolder tmp;
    RecordingPrompts prompts;
    EXPECT_EQ(ReadTextFile(tmp.Write("empty.bas", ""), prompts), "");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(ReadTextFile, EmptyPathIsNotLookedUp) {
    RecordingPrompts prompts;
    EXPECT_EQ(ReadTextFile("", prompts), "");
    EXPECT_TRUE(prompts.messages.empty());
}

// A failed read warns with the path on the first line and "number : description" on the
// second, and yields the empty text.
TEST(ReadTextFile, FailuresWarnWithPathAndErrorAndGiveEmptyText) {
    TempFolder tmp;
    std::filesystem::create_directory(tmp.At("folder.bas"));
    tmp.Write("plain.txt", "x");
    struct Case {
        const char* name;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"path naming a folder", tmp.At("folder.bas")},
        {"path naming nothing", tmp.At("missing.bas")},
        {"path made of spaces is looked up", "   "},
        {"path below a regular file", tmp.At("plain.txt/x.bas")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrompts prompts;
        EXPECT_EQ(ReadTextFile(c.path, prompts), "");
        EXPECT_EQ(
            prompts.messages,
            (std::vector<Shown>{{c.path + "\r\n53 : File not found", MessageIcon::Exclamation}}));
        EXPECT_TRUE(prompts.retries.empty());
    }
}

// --- Writing -------------------------------------------------------------------------------

TEST(WriteTextFile, ReplacesOrCreatesWithTheTextExactly) {
    struct Case {
        const char* name;
        const char* old;  // nullptr: no file before
        std::string text;
    };
    const std::vector<Case> cases = {
        {"new file gets the text, no line break added", nullptr, "<html>\r\n</html>"},
        {"empty text empties an existing file", "old content\r\n", ""},
        {"longer old content leaves nothing behind", "0123456789\r\n0123456789\r\n", "ab"},
        {"shorter old content gets nothing appended", "x", "longer text\r\n"},
        {"bytes pass unchanged", "x", std::string("\0\xff\r\n\n\r", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const std::string path = c.old ? tmp.Write("page.htm", c.old) : tmp.At("page.htm");
        RecordingPrompts prompts;
        EXPECT_TRUE(WriteTextFile(path, c.text, prompts));
        EXPECT_EQ(TempFolder::Read(path), c.text);
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_TRUE(prompts.retries.empty());
    }
}

// An attempt that keeps failing is asked about once per attempt; Cancel gives the write up and
// nothing is written.
TEST(WriteTextFile, FailingAttemptIsRetriedUntilCancelled) {
    TempFolder tmp;
    const std::string regular = tmp.Write("regular", "keep me");
    const std::string earlier = tmp.Write("page.htm", "earlier page");
    const std::string large(64 * 1024, 'x');
    struct Case {
        const char* name;
        std::string path;
        std::deque<bool> answers;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"target below a regular file, Retry then Cancel",
         tmp.At("regular/x.htm"),
         {true, false},
         {"Path not found", "Path not found"}},
        {"target below a regular file, Cancel at once",
         tmp.At("regular/x.htm"),
         {},
         {"Path not found"}},
        {"disk full half way", earlier, {}, {"Disk full"}},
        {"disk full half way, and again on Retry",
         earlier,
         {true, false},
         {"Disk full", "Disk full"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrompts prompts;
        prompts.answers = c.answers;
        {
            const test::FileSizeLimit limit(large.size() / 2);
            EXPECT_FALSE(WriteTextFile(c.path, large, prompts));
        }
        EXPECT_EQ(prompts.retries, c.asked);
        EXPECT_TRUE(prompts.messages.empty());
    }
    // The earlier content, whole, and no temporary left beside it.
    EXPECT_EQ(TempFolder::Read(earlier), "earlier page");
    EXPECT_EQ(TempFolder::Read(regular), "keep me");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

// A target that is not a regular file is refused with its name and what it is, without a
// question and without being opened: a pipe with no reader would block the open forever.
TEST(WriteTextFile, TargetThatIsNoFileIsRefusedWithoutOpeningIt) {
    TempFolder tmp;
    std::filesystem::create_directory(tmp.At("folder"));
    ASSERT_EQ(::mkfifo(tmp.At("pipe.htm").c_str(), 0600), 0);
    std::filesystem::create_symlink(tmp.At("pipe.htm"), tmp.At("link-to-pipe.htm"));
    struct Case {
        std::string path;
        const char* what;
    };
    const std::vector<Case> cases = {
        {tmp.At("folder"), "a folder"},
        {tmp.At("pipe.htm"), "a named pipe (FIFO)"},
        {tmp.At("link-to-pipe.htm"), "a named pipe (FIFO)"},
        {"/dev/full", "a character device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingPrompts prompts;
        prompts.answers = {true, true};  // a Retry would change nothing
        EXPECT_FALSE(WriteTextFile(c.path, "<html></html>", prompts));
        EXPECT_EQ(prompts.messages,
                  (std::vector<Shown>{{c.path + "\r\nThis is " + c.what +
                                           ", not a regular file; it is not written.",
                                       MessageIcon::Exclamation}}));
        EXPECT_TRUE(prompts.retries.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp.At("folder")));
    EXPECT_TRUE(std::filesystem::is_fifo(tmp.At("pipe.htm")));
    EXPECT_TRUE(std::filesystem::is_symlink(tmp.At("link-to-pipe.htm")));
}

// --- File system ---------------------------------------------------------------------------

TEST(FileSystemObject, FilesAndFoldersAreToldApart) {
    TempFolder tmp;
    const std::string file = tmp.Write("src/Maths.bas", "x");
    tmp.Write("src/sub/Deep.bas", "x");
    FileSystemObject fso;

    EXPECT_TRUE(fso.FileExists(file));
    EXPECT_FALSE(fso.FileExists(tmp.At("src")));
    EXPECT_FALSE(fso.FileExists(tmp.At("src/none.bas")));
    EXPECT_FALSE(fso.FileExists(""));

    EXPECT_EQ(fso.GetFileName(file), "Maths.bas");
    const File f = fso.GetFile(file);
    EXPECT_EQ(f.Name(), "Maths.bas");
    EXPECT_EQ(f.Path(), file);
    EXPECT_EQ(f.ParentFolder().Path(), tmp.At("src"));

    for (const std::string& notAFile : {tmp.At("src"), tmp.At("src/none.bas")}) {
        SCOPED_TRACE(notAFile);
        try {
            fso.GetFile(notAFile);
            ADD_FAILURE() << "GetFile succeeded";
        } catch (const FsError& e) {
            EXPECT_EQ(e.Number(), 53);
            EXPECT_EQ(e.Description(), "File not found");
        }
    }
    EXPECT_THROW(fso.GetFolder(file), FsError);
    EXPECT_THROW(fso.GetFolder(tmp.At("nowhere")), FsError);

    // A folder lists its own files and its direct subfolders only.
    const Folder src = fso.GetFolder(tmp.At("src"));
    std::vector<File> files;
    std::vector<Folder> subs;
    src.List(files, subs);
    std::vector<std::string> names;
    for (const File& each : files) {
        names.push_back(each.Name());
    }
    EXPECT_EQ(names, std::vector<std::string>{"Maths.bas"});
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0].Path(), tmp.At("src/sub"));
}

}  // namespace
}  // namespace qm
