// project replaces only what it wrote: a hand-written index.htm or page in the output folder is
// named and kept, and nothing is written, unless --force; its own pages of an earlier run,
// default or site, are replaced as before.
#include "cli/OwnPages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "tests/cli/CliProcess.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

struct HeadCase {
    const char* name;
    std::string head;
    bool ours;
};

void PrintTo(const HeadCase& c, std::ostream* os) {
    *os << c.name;
}

const HeadCase kHeads[] = {
    {"default page",
     "<html><head><title>modA.bas</title><style type=\"text/css\"><!--h2 {  font-family: "
     "Verdana",
     true},
    {"default index",
     "<head><title>File List</title><style type=\"text/css\"><!--h2 {  font-family: Verdana", true},
    {"site page",
     "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" "
     "content=\"width=device-width, initial-scale=1\">\n<title>a.asp</title>\n<link "
     "rel=\"stylesheet\" href=\"quillmark.css\">\n",
     true},
    {"site page of another version",
     "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>a.asp</title>\n<link "
     "rel=\"stylesheet\" href=\"quillmark.css\">\n</head>",
     true},
    {"site page in a folder",
     "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>a.asp</title>\n<link "
     "rel=\"stylesheet\" href=\"../../quillmark.css\">\n</head>",
     true},
    {"another stylesheet of that name",
     "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>a.asp</title>\n<link "
     "rel=\"stylesheet\" href=\"theme/quillmark.css\">\n</head>",
     false},
    {"our stylesheet named only in the body",
     "<!DOCTYPE html>\n<html>\n<head>\n</head><body><link rel=\"stylesheet\" "
     "href=\"quillmark.css\">",
     false},
    {"hand-written index", "<html><head><title>Welcome</title></head><body>", false},
    {"hand-written with our title only", "<head><title>File List</title><link rel=x>", false},
    {"another site's HTML5 page",
     "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" "
     "content=\"width=device-width, initial-scale=1\">\n<title>Shop</title>\n<script>",
     false},
    {"an ASP page", "<%@ Language=VBScript %>\r\n<html>", false},
    {"empty", "", false},
};

class OwnPageHead : public ::testing::TestWithParam<HeadCase> {};

TEST_P(OwnPageHead, IsTakenForOursOnlyWhenItBeginsAsOurPages) {
    EXPECT_EQ(cli::WrittenByThisProgram(GetParam().head), GetParam().ours);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnPageHead, ::testing::ValuesIn(kHeads), CaseName());

TEST(CliOwnPages, AHandWrittenIndexSurvivesARunIntoItsFolder) {
    CliProcess::ConfigHome();
    TempFolder site;
    const std::string index = "<html><head><title>Our shop</title></head></html>\r\n";
    const std::string page = "<p>notes</p>";
    site.Write("index.htm", index);
    site.Write("cart.asp", "<%\r\n'@desc Cart\r\nPublic Sub Add()\r\nEnd Sub\r\n%>\r\n");
    site.Write("cart.asp.htm", page);
    const std::vector<std::string> run = {"project",   "--root",   site.Path(), "--output",
                                          site.Path(), "--filter", "asp",       site.Path()};
    const auto refused = CliProcess::Run(run);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "quillmark-cli: " + site.At("cart.asp.htm") +
                  ": not a page this program wrote; it is left unchanged (--force replaces it)\n"
                  "quillmark-cli: " +
                  site.At("index.htm") +
                  ": not a page this program wrote; it is left unchanged (--force replaces it)\n"
                  "quillmark-cli: nothing written: 2 files in --output would be replaced\n");
    EXPECT_EQ(TempFolder::Read(site.At("index.htm")), index);
    EXPECT_EQ(TempFolder::Read(site.At("cart.asp.htm")), page);

    // Into a folder of its own the run goes, and goes again over its own pages, default or site.
    TempFolder out;
    std::vector<std::string> own = run;
    own[4] = out.Path();
    EXPECT_EQ(CliProcess::Run(own).status, 0);
    EXPECT_EQ(CliProcess::Run(own).status, 0);
    own.push_back("--site");
    EXPECT_EQ(CliProcess::Run(own).status, 0);
    own.pop_back();
    EXPECT_EQ(CliProcess::Run(own).status, 0);

    std::vector<std::string> forced = run;
    forced.push_back("--force");
    const auto replaced = CliProcess::Run(forced);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(TempFolder::Read(site.At("index.htm")).rfind("<head><title>File List</title>", 0),
              0u);
}

// The site's page of its modules is one of its pages: a hand-written one of that name stops the
// run, and a run without cross-references, which writes none, leaves it alone.
TEST(CliOwnPages, AHandWrittenModulesPageSurvivesASite) {
    CliProcess::ConfigHome();
    TempFolder tree;
    tree.Write("src/modA.bas", "'@desc A\r\nOption Explicit\r\n");
    const std::string mine = "<html><head><title>Our modules</title></head></html>";
    tree.Write("out/modules.htm", mine);
    const std::vector<std::string> run = {"project",  "--site",       "--root",      tree.At("src"),
                                          "--output", tree.At("out"), tree.At("src")};
    const auto refused = CliProcess::Run(run);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(tree.At("out/modules.htm") + ": not a page this program wrote"),
              std::string::npos)
        << refused.err;
    std::vector<std::string> without = run;
    without.push_back("--no-cross-references");
    EXPECT_EQ(CliProcess::Run(without).status, 0);
    EXPECT_EQ(TempFolder::Read(tree.At("out/modules.htm")), mine);
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// A repeat run leaves each page and the index whose bytes would not change as it is, its time
// kept, so that a deploy copying what changed sends only that; a changed page is written.
TEST(CliRepeatRun, LeavesUnchangedPagesAsTheyAre) {
    CliProcess::ConfigHome();
    TempFolder tree;
    tree.Write("src/modA.bas", "'@desc A\r\nOption Explicit\r\n");
    tree.Write("src/modB.bas", "'@desc B\r\nOption Explicit\r\n");
    const std::vector<std::string> run = {"project",  "--root",       tree.Path(),
                                          "--output", tree.At("out"), tree.At("src")};
    for (const char* mode : {"", "--site"}) {
        std::vector<std::string> args = run;
        if (*mode != '\0') {
            args.push_back(mode);
        }
        ASSERT_EQ(CliProcess::Run(args).status, 0);
        // The site's pages mirror the sources' folders below the root.
        const std::string pages = tree.At(*mode != '\0' ? "out/src/" : "out/");
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
        for (const std::string& page :
             {pages + "modA.bas.htm", pages + "modB.bas.htm", tree.At("out/index.htm")}) {
            fs::last_write_time(page, old);
        }
        // A procedure more: its page changes, the index (descriptions only) does not.
        tree.Write("src/modB.bas", std::string("'@desc B\r\nOption Explicit\r\nPublic Sub S") +
                                       (*mode != '\0' ? "2" : "1") + "()\r\nEnd Sub\r\n");
        ASSERT_EQ(CliProcess::Run(args).status, 0);
        EXPECT_EQ(fs::last_write_time(pages + "modA.bas.htm"), old) << mode;
        EXPECT_EQ(fs::last_write_time(tree.At("out/index.htm")), old) << mode;
        EXPECT_NE(fs::last_write_time(pages + "modB.bas.htm"), old) << mode;
        fs::remove_all(tree.At("out"));
    }
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// --clean removes the pages of sources no longer in the project, and only pages it wrote.
TEST(CliClean, RemovesOnlyItsOwnPagesOfSourcesGone) {
    CliProcess::ConfigHome();
    TempFolder tree;
    tree.Write("src/modA.bas", "'@desc A\r\nOption Explicit\r\n");
    tree.Write("src/modGone.bas", "'@desc Gone\r\nOption Explicit\r\n");
    const std::vector<std::string> run = {"project",  "--root",       tree.Path(),
                                          "--output", tree.At("out"), tree.At("src")};
    ASSERT_EQ(CliProcess::Run(run).status, 0);
    fs::remove(tree.At("src/modGone.bas"));
    tree.Write("out/notes.htm", "<html><head><title>Notes</title></head></html>");
    tree.Write("out/logo.png", "PNG");
    std::vector<std::string> clean = run;
    clean.push_back("--clean");
    const auto r = CliProcess::Run(clean);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "quillmark-cli: --clean: removed 1 page of sources no longer listed\n");
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(tree.At("out"))) {
        left.insert(e.path().filename().string());
    }
    EXPECT_EQ(left, (std::set<std::string>{"index.htm", "modA.bas.htm", "notes.htm", "logo.png"}));
    // Without --clean nothing is removed.
    tree.Write("src/modC.bas", "'@desc C\r\nOption Explicit\r\n");
    ASSERT_EQ(CliProcess::Run(run).status, 0);
    fs::remove(tree.At("src/modC.bas"));
    ASSERT_EQ(CliProcess::Run(run).status, 0);
    EXPECT_TRUE(fs::exists(tree.At("out/modC.bas.htm")));

    // A site's pages are in the folders of their sources: those of sources gone go, in any
    // folder, and so do the flat pages that the default runs left.
    tree.Write("src/lib/modD.bas", "'@desc D\r\nOption Explicit\r\n");
    std::vector<std::string> site = run;
    site.push_back("--site");
    ASSERT_EQ(CliProcess::Run(site).status, 0);
    fs::remove(tree.At("src/lib/modD.bas"));
    site.push_back("--clean");
    const auto again = CliProcess::Run(site);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "quillmark-cli: --clean: removed 3 pages of sources no longer listed\n");
    EXPECT_FALSE(fs::exists(tree.At("out/src/lib/modD.bas.htm")));
    EXPECT_FALSE(fs::exists(tree.At("out/modA.bas.htm")));
    EXPECT_FALSE(fs::exists(tree.At("out/modC.bas.htm")));
    EXPECT_TRUE(fs::exists(tree.At("out/src/modA.bas.htm")));
    EXPECT_TRUE(fs::exists(tree.At("out/modules.htm")));
    EXPECT_TRUE(fs::exists(tree.At("out/notes.htm")));
}

}  // namespace
}  // namespace qm::test
