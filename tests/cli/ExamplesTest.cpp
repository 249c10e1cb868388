// The sample project in examples/: real-looking sources in CR LF that quillmark-cli documents
// completely, as the README shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "report/settings/SettingsStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The sample sources are checked first as bytes and then through the command-line program, whose
// pages and index are searched for exact pieces of HTML. The tests walk this one list, so a sample
// added to the folder must be added here, and the number of output files expected below changes
// with it. Before the program runs, the stored header and footer are emptied, so that they add no
// text to the pages.
const std::vector<std::string> kSources = {"modMoney.bas", "clsInvoice.cls", "frmInvoice.frm",
                                           "web/invoice.asp", "web/money.inc"};

TEST(Examples, EveryLineEndsInCrLf) {
    for (const std::string& name : kSources) {
        SCOPED_TRACE(name);
        const std::string text = TempFolder::Read(std::string(QM_EXAMPLES) + "/" + name);
        // Stops here for a missing or tiny text, since the size minus two below would wrap around
        // for fewer than two bytes.
        ASSERT_GT(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                // An assertion, so a file with the wrong line ends reports its first bad byte
                // instead of one failure for each line.
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at byte " << i;
            } else if (text[i] == '\r') {
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at byte " << i;
            }
        }
        // The first line is never read for comments; the file block starts below it.
        EXPECT_NE(text.substr(0, text.find("\r\n")).find_first_not_of(" \t"), std::string::npos);
        // An apostrophe starts a Visual Basic comment, and one on the first line would be lost to
        // the page.
        EXPECT_NE(text[text.find_first_not_of(" \t")], '\'');
    }
}

TEST(Examples, ProjectDocumentsEveryFileAndEveryProcedure) {
    CliProcess::ConfigHome();
    SettingsStore store;
    store.SetHeader("");
    store.SetFooter("");
    TempFolder out;
    const std::string root = QM_EXAMPLES;
    // The folder is given twice because a path takes the filter named before it: once for the
    // Visual Basic sources, once for the ASP ones.
    const auto r = CliProcess::Run({"project", "--root", root, "--output", out.Path(), "--filter",
                                    "vb", root, "--filter", "asp", root});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const std::string index = TempFolder::Read(out.At("index.htm"));
    for (const std::string& name : kSources) {
        SCOPED_TRACE(name);
        // Pages lie side by side under the bare file name, while the index shows the folder too:
        // web/money.inc is written as money.inc.htm and listed as /web/money.inc. Two samples with
        // the same file name in different folders would therefore not fit this check.
        const std::string file = fs::path(name).filename().string();
        const std::string page = TempFolder::Read(out.At(file + ".htm"));
        ASSERT_FALSE(page.empty());
        // The index row links the page under the path below the root, with a description.
        const std::string row = "<a href=\"" + out.At(file + ".htm") + "\">/" + name + "</a>";
        const std::size_t at = index.find(row);
        ASSERT_NE(at, std::string::npos) << index;
        EXPECT_NE(index.compare(at + row.size(), 24, "</td><td>&nbsp;</td></tr>"), 0);

        // The file section: a description, the author and the version.
        EXPECT_EQ(page.find("<h2>" + file + "</h2><br>\r\n<br>"), std::string::npos);
        EXPECT_NE(page.find("<strong>Author</strong>&nbsp;Tally sample team<br>"),
                  std::string::npos);
        EXPECT_NE(page.find("<strong>Version</strong>&nbsp;1.2<br>"), std::string::npos);

        // Every procedure section has a description, a since and a usage.
        int procedures = 0;
        for (std::size_t from = page.find("<h3>Method: "); from != std::string::npos;
             ++procedures) {
            // Searching from one past the heading keeps it from finding itself. For the last
            // section this is npos; the length then runs past the end, which substr cuts to the
            // rest of the page, and the loop stops.
            const std::size_t next = page.find("<h3>Method: ", from + 1);
            const std::string body = page.substr(from, next - from);
            from = next;
            SCOPED_TRACE(body.substr(0, body.find("</h3>")));
            const std::string head_end = "</h3><br>\r\n";
            const std::size_t desc = body.find(head_end) + head_end.size();
            // A line break found right at desc would mean that nothing stands between the heading
            // and the break, an empty description.
            EXPECT_NE(body.find("<br>\r\n", desc), desc);
            EXPECT_EQ(body.find("<strong>Since</strong>&nbsp;<br>"), std::string::npos);
            EXPECT_EQ(body.find("<strong>Usage</strong>&nbsp;<br>"), std::string::npos);
        }
        EXPECT_GE(procedures, 2);
    }
    // Five pages and the index, nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 6);
}

// The same sources as a checkout on Linux has them, every line ended by LF alone: the same pages.
TEST(Examples, LfCheckoutGivesTheSamePages) {
    CliProcess::ConfigHome();
    SettingsStore store;
    store.SetHeader("");
    store.SetFooter("");
    TempFolder lf;
    for (const std::string& name : kSources) {
        std::string text = TempFolder::Read(std::string(QM_EXAMPLES) + "/" + name);
        // Erasing one character at the match removes the CR and leaves the LF. Each pass takes
        // away one pair, so the search from the start comes to an end.
        for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) {
            text.erase(at, 1);
        }
        // The web folder is kept below src, so the project run over this copy finds the same
        // layout as in the samples.
        lf.Write("src/" + name, text);
    }
    TempFolder out;
    for (const std::string& name : kSources) {
        SCOPED_TRACE(name);
        const auto fromCrLf = CliProcess::Run({"report", std::string(QM_EXAMPLES) + "/" + name});
        const auto fromLf = CliProcess::Run({"report", lf.At("src/" + name)});
        ASSERT_EQ(fromLf.status, 0) << fromLf.err;
        // Two empty outputs would also be equal; a method heading shows that there is a real page
        // to compare.
        EXPECT_NE(fromLf.out.find("<h3>Method: "), std::string::npos);
        EXPECT_TRUE(fromLf.out == fromCrLf.out);
    }
    const auto r =
        CliProcess::Run({"project", "--root", lf.At("src"), "--output", out.Path(), "--filter",
                         "vb", lf.At("src"), "--filter", "asp", lf.At("src")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& name : kSources) {
        const std::string file = fs::path(name).filename().string();
        // Ties the two commands together: the page that project writes must be, byte for byte,
        // what report prints for the same source.
        EXPECT_TRUE(TempFolder::Read(out.At(file + ".htm")) ==
                    CliProcess::Run({"report", lf.At("src/" + name)}).out)
            << file;
    }
}

}  // namespace
}  // namespace qm::test
