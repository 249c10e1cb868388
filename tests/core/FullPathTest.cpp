// Paths handed out by the file-system layer: a path already in full form is kept as it is,
// every other one is made absolute and tidy, so both roads give the same text.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/fs/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::TempFolder;

// What the layer gives for any path: absolute, lexically normal, no trailing separator.
std::string Expected(const std::string& path) {
    // Neither step follows links on disk: absolute puts the working folder before a relative path,
    // and lexically_normal folds "." and ".." and doubled slashes in the text alone, so
    // "/a/b/../f" becomes "/a/f".
    std::string s = std::filesystem::absolute(path).lexically_normal().string();
    // Normalising "/a/." leaves "/a/", so the separator is cut here. The size test keeps the root,
    // a single slash, from becoming an empty string.
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    return s;
}

TEST(FullPath, EveryFormOfAPathGivesTheTidyAbsolutePath) {
    TempFolder tmp;
    tmp.Write("a/f.bas", "x");
    // "...", ".hidden", "b.." and "..c" are ordinary folder names. Code that looks for dots
    // without looking at the whole component would take them for "." or ".." steps.
    tmp.Write("a/.../f.bas", "x");
    tmp.Write("a/.hidden/f.bas", "x");
    tmp.Write("a/b../f.bas", "x");
    tmp.Write("a/..c/f.bas", "x");
    const std::string t = tmp.Path();
    const std::vector<std::string> files = {
        t + "/a/f.bas",     t + "/a/./f.bas",          t + "/a//f.bas",        t + "/a/../a/f.bas",
        t + "/./a/f.bas",   t + "/a/.../f.bas",        t + "/a/.hidden/f.bas", t + "/a/b../f.bas",
        t + "/a/..c/f.bas", t + "/a/.hidden/../f.bas",
    };
    FileSystemObject fso;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fso.GetFile(path).Path(), Expected(path));
    }
    // The path ending in "/a/.." must come out as the temporary folder itself, without a slash at
    // its end.
    const std::vector<std::string> folders = {
        t + "/a", t + "/a/", t + "/a/.", t + "/a/..", t + "/a/...", t + "/a//", "/", "//",
    };
    for (const std::string& path : folders) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fso.GetFolder(path).Path(), Expected(path));
    }
    // A relative path is taken from the working folder.
    const std::string here = std::filesystem::current_path().string();
    // The working folder belongs to the whole process, so the result is taken in between and
    // compared after the way back.
    ASSERT_EQ(::chdir(t.c_str()), 0);
    const std::string relative = fso.GetFile("a/./f.bas").Path();
    ASSERT_EQ(::chdir(here.c_str()), 0);
    EXPECT_EQ(relative, t + "/a/f.bas");
}

std::vector<std::string> PathsOf(const std::vector<File>& files) {
    std::vector<std::string> paths;
    for (const File& f : files) {
        paths.push_back(f.Path());
    }
    return paths;
}

std::vector<std::string> PathsOf(const std::vector<Folder>& folders) {
    std::vector<std::string> paths;
    for (const Folder& f : folders) {
        paths.push_back(f.Path());
    }
    return paths;
}

TEST(FolderListing, OneReadingGivesTheFilesAndSubfoldersInByteOrder) {
    TempFolder tmp;
    // These two names differ in letter case alone, which needs a case-sensitive file system. Byte
    // order puts "." (0x2e) before "B" (0x42) and "B" before "b" (0x62).
    tmp.Write("top/b.bas", "x");
    tmp.Write("top/B.bas", "x");
    tmp.Write("top/.hidden.bas", "x");
    tmp.Write("top/sub/deep.bas", "x");
    tmp.Write("top/Zed/z.bas", "x");
    namespace fs = std::filesystem;
    // A link is expected under its own name, in the list that fits what it leads to; the dangling
    // one belongs to neither list.
    fs::create_symlink(tmp.At("top/b.bas"), tmp.At("top/link-to-file.bas"));
    fs::create_directory_symlink(tmp.At("top/sub"), tmp.At("top/link-to-folder"));
    fs::create_symlink(tmp.At("top/none"), tmp.At("top/dangling.bas"));
    // The pipe ends in .bas too and is still in neither list, so the kind of entry decides and not
    // its ending.
    ASSERT_EQ(::mkfifo(tmp.At("top/pipe.bas").c_str(), 0600), 0);
    // The FileSystemObject is a temporary and gone after this statement, so the Folder has to work
    // without it.
    const Folder top = FileSystemObject().GetFolder(tmp.At("top"));

    std::vector<File> files;
    std::vector<Folder> folders;
    top.List(files, folders);

    const std::string t = tmp.At("top/");
    EXPECT_EQ(PathsOf(files), (std::vector<std::string>{t + ".hidden.bas", t + "B.bas", t + "b.bas",
                                                        t + "link-to-file.bas"}));
    EXPECT_EQ(PathsOf(folders),
              (std::vector<std::string>{t + "Zed", t + "link-to-folder", t + "sub"}));
}

}  // namespace
}  // namespace qm
