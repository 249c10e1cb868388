// quillmark-cli project --site as a script runs it: what it says, what it returns, what it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Lists the names of the folder's direct entries without their paths and without descending, so a
// subfolder would show up under its own name. Directory iteration has no fixed order; the set
// makes the result comparable, and comparing it with a full expected set fails on a file too many
// as well as on one missing.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

TEST(CliSite, WarnsOfAnUndecidableSourceAndStillSucceeds) {
    CliProcess::ConfigHome();
    TempFolder tree;
    tree.Write("src/a.bas", "Option Explicit\r\n'@desc Plain.\r\nPublic Sub A()\r\n");
    // 0x81 and 0x8D stand for no character in Windows-1252, and in UTF-8 they are continuation
    // bytes with no lead byte before them. Neither encoding fits, which is what brings on the
    // warning expected below.
    const std::string odd = tree.Write("src/odd.bas", "Option Explicit\r\n'@desc x\x81\x8d y\r\n");
    fs::create_directories(tree.At("out"));
    const auto run = CliProcess::Run({"project", "--site", "--root", tree.At("src"), "--output",
                                      tree.At("out"), tree.At("src")});
    // An encoding that cannot be told is a warning, not a failure: the status stays 0 and odd.bas
    // still gets its page.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "quillmark-cli: warning: " + odd +
                           ": the encoding of this file could not be told; it is shown as "
                           "Windows-1252 (--source-encoding names the right one)\n");
    EXPECT_EQ(Names(tree.At("out")),
              (std::set<std::string>{"a.bas.htm", "index.htm", "modules.htm", "odd.bas.htm",
                                     "quillmark.css", "quillmark.js", "search.js"}));
}

// Cross-references link what names the site, and only with them; the authors' old links that
// name nothing are told in one line.
TEST(CliSite, CrossReferencesComeWithTheSiteAndGoWithTheirOption) {
    CliProcess::ConfigHome();
    TempFolder tree;
    // One block carries three kinds of reference: an old link to modB.Two.html, which the site can
    // answer, an old link to Gone.html, which it cannot, and an @see with a plain name. The
    // parameter type cThing is a fourth, taken from the code and not from the comment.
    tree.Write("src/modA.bas",
               "Attribute VB_Name = \"modA\"\r\n'@desc Calls B. See <a href=\"modB.Two.html\">two"
               "</a> and <a href=\"Gone.html\">gone</a>.\r\n'@see modB.Two\r\n"
               "Public Sub One(ByVal x As cThing)\r\n    Two\r\nEnd Sub\r\n");
    tree.Write("src/modB.bas", "Attribute VB_Name = \"modB\"\r\nPublic Sub Two()\r\nEnd Sub\r\n");
    tree.Write("src/cThing.cls",
               "Attribute VB_Name = \"cThing\"\r\nPublic Sub Three()\r\nEnd Sub\r\n");
    for (const bool cross : {true, false}) {
        // Each pass gets its own folder. The pass with cross-references runs first and writes
        // modules.htm; in a shared folder that file would still be there when the second pass
        // checks that it is absent.
        const std::string out = tree.At(cross ? "with" : "without");
        fs::create_directories(out);
        std::vector<std::string> args = {"project",      "--site",   "--extended", "--root",
                                         tree.At("src"), "--output", out,          tree.At("src")};
        if (!cross) {
            args.push_back("--no-cross-references");
        }
        const auto run = CliProcess::Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string page = TempFolder::Read(out + "/modA.bas.htm");
        // Comparing the outcome of the search with cross tests both directions at once: the link
        // has to be there in the first pass and has to be missing in the second.
        EXPECT_EQ(page.find("<a class=\"qm-ref\" href=\"modB.bas.htm#Two\">modB.Two</a>") !=
                      std::string::npos,
                  cross);
        EXPECT_EQ(page.find("As <a class=\"qm-ref\" href=\"cThing.cls.htm\">cThing</a>") !=
                      std::string::npos,
                  cross);
        EXPECT_EQ(page.find("<a href=\"modB.bas.htm#Two\">two</a>") != std::string::npos, cross);
        // This link names nothing of the site, so it stays as its author wrote it in both passes;
        // hence no comparison with cross.
        EXPECT_NE(page.find("<a href=\"Gone.html\">gone</a>"), std::string::npos);
        EXPECT_EQ(fs::exists(out + "/modules.htm"), cross);
        // The file's block is the procedure's too: its links are on the page twice.
        EXPECT_EQ(run.err, cross ? "quillmark-cli: warning: 2 links of the pages to pages of the "
                                   "old kind (Name.html) name nothing of this site: left as "
                                   "written (2 mapped to the page meant)\n"
                                 : "");
    }
}

TEST(CliSite, TellsTheFileBesideTheIndexThatWasNotWritten) {
    CliProcess::ConfigHome();
    TempFolder tree;
    tree.Write("src/a.bas", "Option Explicit\r\n'@desc Plain.\r\nPublic Sub A()\r\n");
    fs::create_directories(tree.At("out"));
    // A FIFO takes the place of search.js before the run. Nothing here ever reads from it, and a
    // plain open for writing waits for a reader, so the command has to recognise the pipe before
    // opening it or this test would hang.
    ASSERT_EQ(::mkfifo(tree.At("out/search.js").c_str(), 0600), 0);
    const auto run = CliProcess::Run({"project", "--site", "--root", tree.At("src"), "--output",
                                      tree.At("out"), tree.At("src")});
    // The status is 1 although the summary says 0 failed: the summary counts the pages of sources,
    // here a.bas alone, and search.js is not one of them. A script has to go by the status, not by
    // the count.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "quillmark-cli: " + tree.At("out/search.js") +
                           ": This is a named pipe (FIFO), not a regular file; it is not written.\n"
                           "quillmark-cli: 1 page written, 0 failed\n");
    EXPECT_TRUE(fs::is_regular_file(tree.At("out/index.htm")));
}

TEST(CliSite, NamesTheProjectItsLanguageAndTheSourceLines) {
    CliProcess::ConfigHome();
    TempFolder tree;
    tree.Write("src/Codigo/cExport.cls",
               "Option Explicit\r\n'@desc Exports.\r\nPublic Sub Save()\r\nEnd Sub\r\n");
    fs::create_directories(tree.At("out"));
    // The title holds an ampersand to show that it is escaped wherever it is put into HTML. In the
    // URL pattern, {path} becomes the path below --root, so Codigo/cExport.cls without src, and
    // {line} becomes a line number.
    const auto run =
        CliProcess::Run({"project", "--site", "--title", "Ledger & Co", "--lang", "pt-BR",
                         "--source-url", "https://example.org/repo/blob/main/{path}#L{line}",
                         "--root", tree.At("src"), "--output", tree.At("out"), tree.At("src")});
    EXPECT_EQ(run.status, 0) << run.err;
    // With --site the page keeps the folder of its source below --root: src/Codigo/cExport.cls
    // gives out/Codigo/cExport.cls.htm.
    const std::string page = TempFolder::Read(tree.At("out/Codigo/cExport.cls.htm"));
    EXPECT_NE(page.find("<html lang=\"pt-BR\">"), std::string::npos);
    EXPECT_NE(page.find("<title>cExport.cls \xe2\x80\x94 Ledger &amp; Co</title>"),
              std::string::npos);
    EXPECT_NE(page.find("<p class=\"qm-source\"><a href=\"https://example.org/repo/blob/main/"
                        "Codigo/cExport.cls#L3\">line 3 of /Codigo/cExport.cls</a></p>"),
              std::string::npos);
    const std::string index = TempFolder::Read(tree.At("out/index.htm"));
    EXPECT_NE(index.find("<title>File List \xe2\x80\x94 Ledger &amp; Co</title>"),
              std::string::npos);
    EXPECT_NE(index.find("<h1>Ledger &amp; Co</h1>"), std::string::npos);
}

TEST(CliSite, NamedEncodingReadsWithoutAWarning) {
    CliProcess::ConfigHome();
    TempFolder tree;
    // The same bytes that cause the warning in the first test. With the encoding named there is
    // nothing left to tell, so standard error has to stay empty.
    tree.Write("src/odd.bas", "Option Explicit\r\n'@desc x\x81\x8d y\r\n");
    fs::create_directories(tree.At("out"));
    const auto run =
        CliProcess::Run({"project", "--site", "--source-encoding", "windows-1252", "--root",
                         tree.At("src"), "--output", tree.At("out"), tree.At("src")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(CliSite, RefusesAnEncodingTheSystemDoesNotRead) {
    // The paths r, o and a are never created here. The encoding has to be refused before they are
    // looked at, or a message about a path would come first and the comparison below would fail.
    const auto run = CliProcess::Run(
        {"project", "--site", "--source-encoding", "klingon", "--root", "r", "-o", "o", "a"});
    EXPECT_EQ(run.status, 2);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It ends at "usage:" and leaves the wording of the usage itself open.
    EXPECT_EQ(run.err.rfind("quillmark-cli: --source-encoding klingon: not an encoding this "
                            "system reads (iconv --list)\nusage:",
                            0),
              0u)
        << run.err;
}

}  // namespace
}  // namespace qm::test
