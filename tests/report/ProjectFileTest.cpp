// quillmark.ini: what Load reads of each key, what it refuses and why, Text read back as it was
// written, Find in the nearest folder, and paths made full against the file's folder.
#include "report/settings/ProjectFile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::TempFolder;

// One file sets all the keys at once, in mixed spellings: yes, False and 1 for switches, lists
// with and without a blank after the comma, and values with and without quotes.
TEST(ProjectFile, ReadsEveryKeyOfEachSection) {
    TempFolder dir;
    const std::string path = dir.Write("quillmark.ini",
                                       "[project]\n"
                                       "root = .\n"
                                       "output = public/docs\n"
                                       "vb = src, lib\n"
                                       "asp = web\n"
                                       "site = yes\n"
                                       "relative-links = False\n"
                                       "source-encoding = CP932\n"
                                       "title = Billing, old and new\n"
                                       "\n"
                                       "[pages]\n"
                                       "extended = 1\n"
                                       "header-file = doc/header.htm\n"
                                       "footer-file = \"doc/foot, er.htm\"\n"
                                       "\n"
                                       "[check]\n"
                                       "min-coverage = 47.26\n"
                                       "select = malformed-tag,parameter-mismatch\n"
                                       "ignore = untagged-comment\n"
                                       "format = sarif\n");
    ProjectFile file;
    std::string error;
    // ASSERT ends the test here, since after a failed Load the comparisons below would only add
    // noise; the error text says why it failed.
    ASSERT_TRUE(ProjectFile::Load(path, file, error)) << error;
    EXPECT_EQ(file.root, ".");
    EXPECT_EQ(file.output, "public/docs");
    // The list is split at the comma and the blank after it dropped, so "src, lib" gives "src" and
    // "lib".
    EXPECT_EQ(file.vb, (std::vector<std::string>{"src", "lib"}));
    EXPECT_EQ(file.asp, (std::vector<std::string>{"web"}));
    EXPECT_EQ(file.site, true);
    EXPECT_EQ(file.relativeLinks, false);
    EXPECT_EQ(file.sourceEncoding, "CP932");
    // A comma splits only the list keys; this key takes one value, so its comma stays in the text.
    EXPECT_EQ(file.title, "Billing, old and new");
    EXPECT_EQ(file.extended, true);
    EXPECT_EQ(file.headerFile, "doc/header.htm");
    // The quotes around the value are removed and the comma and blank inside them kept.
    EXPECT_EQ(file.footerFile, "doc/foot, er.htm");
    // Compared as text, so the digits must come through exactly as the file has them.
    EXPECT_EQ(file.minCoverage, "47.26");
    EXPECT_EQ(file.select, (std::vector<std::string>{"malformed-tag", "parameter-mismatch"}));
    EXPECT_EQ(file.ignore, (std::vector<std::string>{"untagged-comment"}));
    EXPECT_EQ(file.format, "sarif");
}

// text is the whole content of the file, and error the exact message Load must give for it.
struct RefusedCase {
    const char* name;
    const char* text;
    const char* error;
};

// gtest finds this overload through the namespace of RefusedCase and prints the case name in place
// of the raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// Names must match exactly: relative_links is not relative-links, and [Project] is not [project].
// A key that is valid under [pages] is still unknown under [project].
const RefusedCase kRefused[] = {
    {"mistyped key", "[project]\nrelative_links = yes\n", "[project] relative_links: unknown key"},
    {"key of another section", "[project]\nextended = yes\n", "[project] extended: unknown key"},
    {"unknown section", "[Project]\nroot = .\n",
     "unknown section [Project] (project, pages or check)"},
    {"key before any section", "root = .\n",
     "key root outside a section ([project], [pages] or [check])"},
    {"yes/no that is neither", "[pages]\nextended = maybe\n",
     "[pages] extended: takes yes or no, not maybe"},
};

class ProjectFileRefused : public ::testing::TestWithParam<RefusedCase> {};

// root is set beforehand to a value that no case contains. Two of the cases hold "root = .", so a
// Load that stored values before it refused the file would leave "." here.
TEST_P(ProjectFileRefused, SaysWhichKeyAndKeepsNothing) {
    TempFolder dir;
    const std::string path = dir.Write("quillmark.ini", GetParam().text);
    ProjectFile file;
    file.root = "kept";
    std::string error;
    EXPECT_FALSE(ProjectFile::Load(path, file, error));
    EXPECT_EQ(error, GetParam().error);
    EXPECT_EQ(file.root, "kept");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectFileRefused, ::testing::ValuesIn(kRefused),
                         test::CaseName());

// Both calls share one error string, so the second must replace the first message, not add to it.
TEST(ProjectFile, MissingFileAndFolderAreRefused) {
    TempFolder dir;
    ProjectFile file;
    std::string error;
    EXPECT_FALSE(ProjectFile::Load(dir.At("none.ini"), file, error));
    EXPECT_EQ(error, "File not found");
    EXPECT_FALSE(ProjectFile::Load(dir.Path(), file, error));
    EXPECT_EQ(error, "not a regular file");
}

TEST(ProjectFile, TextIsReadBackAsWritten) {
    ProjectFile file;
    file.root = ".";
    file.output = "out dir";
    // Each entry tries one quoting rule: a comma, blanks at the ends, a quote, a backslash and a
    // semicolon all need quotes, while plain words and UTF-8 bytes go out bare.
    file.vb = {"src", "a,b", " blank ", "quote\"d", "back\\slash", "caf\xc3\xa9", "semi;colon"};
    file.asp = {"web"};
    file.relativeLinks = true;
    file.extended = false;
    file.minCoverage = "90";
    file.ignore = {"malformed-tag", "untagged-comment"};
    // Keys that were never set, such as site and title, get no line at all, whereas extended, set
    // to false, is written as no.
    EXPECT_EQ(file.Text(),
              "[project]\n"
              "root = .\n"
              "output = out dir\n"
              "vb = src, \"a,b\", \" blank \", \"quote\\\"d\", \"back\\\\slash\", caf\xc3\xa9, "
              "\"semi;colon\"\n"
              "asp = web\n"
              "relative-links = yes\n"
              "\n"
              "[pages]\n"
              "extended = no\n"
              "\n"
              "[check]\n"
              "min-coverage = 90\n"
              "ignore = malformed-tag, untagged-comment\n");
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(file.Save(dir.At("quillmark.ini"), error)) << error;
    // A fresh object, so that what is compared below can only have come from the saved file.
    ProjectFile read;
    ASSERT_TRUE(ProjectFile::Load(dir.At("quillmark.ini"), read, error)) << error;
    EXPECT_EQ(read.root, file.root);
    EXPECT_EQ(read.output, file.output);
    EXPECT_EQ(read.vb, file.vb);
    EXPECT_EQ(read.asp, file.asp);
    EXPECT_EQ(read.relativeLinks, true);
    EXPECT_EQ(read.extended, false);
    // An absent key stays without a value, which differs from an explicit no.
    EXPECT_EQ(read.site, std::nullopt);
    EXPECT_EQ(read.ignore, file.ignore);
    // Also covers what is not compared singly above, such as minCoverage.
    EXPECT_EQ(read.Text(), file.Text());
}

TEST(ProjectFile, FoundInTheNearestFolderAbove) {
    TempFolder dir;
    dir.Write("repo/quillmark.ini", "");
    dir.Write("repo/src/deep/x.bas", "");
    dir.Write("repo/src/quillmark.ini/stray", "");  // a folder of that name is no project file
    // The search starts in deep, passes src, where the name belongs to a folder, and ends in repo.
    EXPECT_EQ(ProjectFile::Find(dir.At("repo/src/deep")), dir.At("repo/quillmark.ini"));
    EXPECT_EQ(ProjectFile::Find(dir.At("repo")), dir.At("repo/quillmark.ini"));
    // An empty file is enough to be found, and being nearer it now wins over the one in repo.
    dir.Write("repo/src/deep/quillmark.ini", "");
    EXPECT_EQ(ProjectFile::Find(dir.At("repo/src/deep")), dir.At("repo/src/deep/quillmark.ini"));
}

// The test creates none of these folders. Dot parts and a trailing slash are removed, ".." climbs
// above the base if need be, and a path that is already absolute ignores the base.
TEST(ProjectFile, PathsAreMadeFullAgainstTheFilesFolder) {
    EXPECT_EQ(ProjectFile::Resolve("/repo", "."), "/repo");
    EXPECT_EQ(ProjectFile::Resolve("/repo", "src/"), "/repo/src");
    EXPECT_EQ(ProjectFile::Resolve("/repo", "./src/../lib"), "/repo/lib");
    EXPECT_EQ(ProjectFile::Resolve("/repo", "../shared"), "/shared");
    EXPECT_EQ(ProjectFile::Resolve("/repo", "/srv/www"), "/srv/www");
    // The root keeps its slash, though trailing slashes are dropped elsewhere.
    EXPECT_EQ(ProjectFile::Resolve("/", "."), "/");
}

}  // namespace
}  // namespace qm
