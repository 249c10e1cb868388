// The stamp that decides whether a text read from a file may be used again without reading it.

#include "core/fs/FileStamp.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "core/fs/FileSystem.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::TempFolder;
namespace fs = std::filesystem;

// Dates the file's data an hour back, as for a source nobody touched during the run.
void Age(const std::string& path) {
    // A stamp of a file just written is not settled and does not hold, so a test that expects a
    // stamp to hold must call this first.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

struct StampCase {
    const char* name;
    // Runs between the two stamps. It gets the folder as well because some changes write through
    // it.
    std::function<void(const TempFolder&, const std::string&)> change;
    bool holds;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of StampCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.name;
}

// "One" and "Two" are equally long, so size alone misses the first rewrite. Setting the times
// again or changing the permissions leaves the text as it was, yet the stamp must not hold: a
// refusal costs only another read.
const StampCase kStampCases[] = {
    {"untouched", [](const TempFolder&, const std::string&) {}, true},
    {"rewritten in place with as many bytes",
     [](const TempFolder& tmp, const std::string&) { tmp.Write("a.bas", "'@desc Two\r\n"); },
     false},
    {"rewritten shorter",
     [](const TempFolder& tmp, const std::string&) { tmp.Write("a.bas", "'@desc\r\n"); }, false},
    {"replaced by another file of the same size",
     [](const TempFolder& tmp, const std::string& path) {
         // The other file has the same size and is also dated an hour back, so neither size nor a
         // fresh date gives the swap away.
         const std::string other = tmp.Write("b.bas", "'@desc Two\r\n");
         Age(other);
         fs::rename(other, path);
     },
     false},
    {"its times set back to what they were",
     [](const TempFolder&, const std::string& path) {
         const auto t = fs::last_write_time(path);
         // The data's date stays the same, but on POSIX systems setting it still moves the file's
         // status change time.
         fs::last_write_time(path, t);
     },
     false},
    {"its permissions changed",
     [](const TempFolder&, const std::string& path) { ::chmod(path.c_str(), 0600); }, false},
    {"removed", [](const TempFolder&, const std::string& path) { fs::remove(path); }, false},
};

class FileStampChange : public ::testing::TestWithParam<StampCase> {};

TEST_P(FileStampChange, HoldsOnlyWhileTheFileIsUnchanged) {
    TempFolder tmp;
    const std::string path = tmp.Write("a.bas", "'@desc One\r\n");
    Age(path);
    const FileStamp read = FileStamp::Of(path);
    ASSERT_TRUE(read.exists);
    // Without this check the cases that expect false could pass just because the first stamp was
    // unusable.
    ASSERT_TRUE(read.settled);
    GetParam().change(tmp, path);
    EXPECT_EQ(read.StillHolds(FileStamp::Of(path)), GetParam().holds);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileStampChange, ::testing::ValuesIn(kStampCases),
                         test::CaseName());

TEST(FileStamp, AFileWrittenJustNowProvesNothing) {
    // A second write within the clock tick of the first could leave every field as it was.
    TempFolder tmp;
    const std::string path = tmp.Write("a.bas", "'@desc One\r\n");
    const FileStamp read = FileStamp::Of(path);
    EXPECT_TRUE(read.exists);
    EXPECT_FALSE(read.settled);
    EXPECT_FALSE(read.StillHolds(FileStamp::Of(path)));
}

TEST(FileStamp, NoFileHoldsNothing) {
    TempFolder tmp;
    const FileStamp missing = FileStamp::Of(tmp.At("missing.bas"));
    EXPECT_FALSE(missing.exists);
    // Neither stamp found a file, but that must not count as a match, as there is no text to use
    // again.
    EXPECT_FALSE(missing.StillHolds(FileStamp::Of(tmp.At("missing.bas"))));
    EXPECT_FALSE(FileStamp::Of("").exists);
}

TEST(FileStamp, AReadGivesTheStampOfTheFileItRead) {
    TempFolder tmp;
    const std::string path = tmp.Write("a.bas", "'@desc One\r\n");
    // Comes before the read, or the stamp taken with it would not be settled and the last check
    // would fail.
    Age(path);
    FileStamp stamp;
    const FileSystemObject fso;
    EXPECT_EQ(fso.ReadAll(fso.GetFile(path), &stamp), "'@desc One\r\n");
    EXPECT_TRUE(stamp.StillHolds(FileStamp::Of(path)));
}

// A source opened by its path: only a regular file is kept open, and nothing else blocks the
// open or is read.
TEST(OpenedFile, OpensOnlyRegularFiles) {
    TempFolder tmp;
    const std::string file = tmp.Write("a.bas", "'@desc One\r\n");
    Age(file);
    const std::string fifo = tmp.At("pipe.bas");
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = tmp.At("folder.bas");
    fs::create_directory(folder);

    OpenedFile opened(file);
    ASSERT_TRUE(opened.IsOpen());
    EXPECT_TRUE(opened.Stamp().StillHolds(FileStamp::Of(file)));
    EXPECT_EQ(opened.ReadAll(), "'@desc One\r\n");
    // The read closes the file, so an OpenedFile gives its text once and a second read throws.
    EXPECT_FALSE(opened.IsOpen());
    EXPECT_THROW(opened.ReadAll(), FsError);

    for (const std::string& other : {fifo, folder, tmp.At("missing.bas"), std::string()}) {
        EXPECT_FALSE(OpenedFile(other).IsOpen()) << other;
    }
}

}  // namespace
}  // namespace qm
