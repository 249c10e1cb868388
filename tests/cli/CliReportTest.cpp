// quillmark-cli report: the page of one file, byte for byte as the report code builds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "report/page/FileReport.h"
#include "report/settings/SettingsStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/Listing.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

// A small module with one documented function, and its page with no header and no footer:
// the fixtures the window tests show too.
const std::string kMathsBas = TempFolder::Read(QM_FIXTURES "/ui/Maths.bas");
const std::string kMathsPage = TempFolder::Read(QM_FIXTURES "/ui/Maths.bas.htm");

// The page with a header and a footer put where they belong: the header right after the
// head's line break, the footer between "<hr>" and "</html>".
std::string WithHeaderFooter(const std::string& header, const std::string& footer) {
    std::string page = kMathsPage;
    const std::string head_end = "</head><br>\r\n";
    page.insert(page.find(head_end) + head_end.size(), header);
    page.replace(page.rfind("<hr></html>"), 11, "<hr>" + footer + "</html>");
    return page;
}

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class CliReport : public ::testing::Test {
  protected:
    void SetUp() override {
        CliProcess::ConfigHome();
        // Every case starts with no page settings of its own.
        store.SetHeader("");
        store.SetFooter("");
        maths = folder.Write("src/Maths.bas", kMathsBas);
    }

    TempFolder folder;
    SettingsStore store;
    std::string maths;
};

TEST_F(CliReport, PrintsThePageOfTheFileToStandardOutput) {
    const auto r = CliProcess::Run({"report", maths});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kMathsPage);
    EXPECT_EQ(r.err, "");
}

// The stored ExtendedReading chooses the reading, as in the windows; --extended and
// --no-extended choose it for one run.
TEST_F(CliReport, ReadsInTheStoredReadingUnlessTheRunSaysOtherwise) {
    const std::string source =
        folder.Write("src/Lead.bas", "Option Explicit\r\nDim x\r\n' Adds.\r\nSub Add()\r\n");
    MemorySettings memory;
    RecordingPrompts prompts;
    const std::string standard = CreateFileReport(source, memory, prompts);
    memory.SetExtendedReading(true);
    const std::string extended = CreateFileReport(source, memory, prompts);
    ASSERT_NE(standard, extended);

    struct Run {
        bool stored;
        std::vector<std::string> options;
        const std::string& page;
    };
    const Run runs[] = {{false, {}, standard},
                        {false, {"--extended"}, extended},
                        {true, {}, extended},
                        {true, {"--no-extended"}, standard},
                        {true, {"--no-extended", "--extended"}, extended}};
    for (const Run& run : runs) {
        store.SetExtendedReading(run.stored);
        std::vector<std::string> args = {"report", source};
        args.insert(args.end(), run.options.begin(), run.options.end());
        const auto r = CliProcess::Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, run.page) << run.stored << " " << run.options.size();
        EXPECT_EQ(r.err, "");
    }
    store.SetExtendedReading(false);
}

// report - reads the source on standard input: the page of its bytes, titled stdin.
TEST_F(CliReport, ADashReadsStandardInput) {
    TempFolder tmp;
    CliProcess::Options fromFile;
    fromFile.input = maths;
    const auto r = CliProcess::Run({"report", "-"}, fromFile);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string expected = kMathsPage;
    expected.replace(expected.find("Maths.bas"), 9, "stdin");
    expected.replace(expected.find("Maths.bas"), 9, "stdin");
    EXPECT_EQ(r.out, expected);
    const std::string page = tmp.At("page.htm");
    EXPECT_EQ(CliProcess::Run({"report", "-", "-o", page}, fromFile).status, 0);
    EXPECT_EQ(TempFolder::Read(page), expected);
}

TEST_F(CliReport, WritesThePageToTheFileGivenWithO) {
    const std::string page = folder.At("Maths.bas.htm");
    folder.Write("Maths.bas.htm", "an older, longer page that must be replaced completely");
    const auto r = CliProcess::Run({"report", maths, "-o", page});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(TempFolder::Read(page), kMathsPage);
    EXPECT_EQ(TempFolder::Read(maths), kMathsBas);
}

TEST_F(CliReport, OddBytesPassThroughExactlyAsCreateFileReportGivesThem) {
    // Windows-1252 and broken UTF-8 bytes, a lone CR inside a comment and inside code, a NUL,
    // a lone LF, and no line break after the last line.
    const std::string odd =
        std::string("Attribute VB_Name = \"modOdd\"\r\n") +
        "'@desc Caf\xe9 \xff\xfe r\xc3\xa9sum\xc3 cut\rhere\r\n" + "'@author N\xf6" +
        std::string(1, '\0') + "el\r\n" + "Option Explicit\r\n" + "'@desc Lone\nfeed\r\n" +
        "'@param s Text with \x80\x9f bytes\r\n" + "Public Sub Odd(s)\rx = 1\r\n" + "End Sub";
    const std::string path = folder.Write("src/Odd\xe9.bas", odd);
    // A header with bytes no settings file could hold comes in through --header-file.
    const std::string header = std::string("<p>\x93quoted\x94\r\n\0tail", 17);
    const std::string headerFile = folder.Write("header.bin", header);

    RecordingPrompts prompts;
    const std::string expected = CreateFileReport(path, store, prompts);
    MemorySettings withHeader;
    withHeader.SetHeader(header);
    const std::string expectedWithHeader = CreateFileReport(path, withHeader, prompts);
    ASSERT_TRUE(prompts.messages.empty());
    ASSERT_NE(expected.find('\0'), std::string::npos);

    const auto r = CliProcess::Run({"report", path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
    const std::string page = folder.At("odd.htm");
    const auto o = CliProcess::Run({"report", path, "-o", page, "--header-file", headerFile});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(TempFolder::Read(page), expectedWithHeader);
    EXPECT_EQ(TempFolder::Read(path), odd);
}

TEST_F(CliReport, HeaderAndFooter) {
    struct Case {
        const char* name;
        std::string storedHeader;
        std::string storedFooter;
        std::string headerFile;  // empty: option not given
        std::string footerFile;
        std::string header;  // expected in the page
        std::string footer;
    };
    const std::vector<Case> cases = {
        {"nothing stored, no options", "", "", "", "", "", ""},
        {"stored header with CR LF, no options", "<div>Top</div>\r\n<p>\tline \"two\"</p>\r\n",
         "\r\n<i>\xc2\xa9 2024</i>", "", "", "<div>Top</div>\r\n<p>\tline \"two\"</p>\r\n",
         "\r\n<i>\xc2\xa9 2024</i>"},
        {"header without a final line break meets <h2>", "<b>no break</b>", "", "", "",
         "<b>no break</b>", ""},
        {"header file replaces the stored header only", "stored header", "stored footer",
         "<h1>From file</h1>\r\n", "", "<h1>From file</h1>\r\n", "stored footer"},
        {"footer file replaces the stored footer only", "stored header", "stored footer", "",
         "<address>file</address>", "stored header", "<address>file</address>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.SetHeader(c.storedHeader);
        store.SetFooter(c.storedFooter);
        std::vector<std::string> args = {"report", maths};
        if (!c.headerFile.empty()) {
            args.insert(args.end(), {"--header-file", folder.Write("h.txt", c.headerFile)});
        }
        if (!c.footerFile.empty()) {
            args.insert(args.end(), {"--footer-file=" + folder.Write("f.txt", c.footerFile)});
        }
        const auto r = CliProcess::Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, WithHeaderFooter(c.header, c.footer));
        EXPECT_EQ(r.err, "");
    }
}

// A header or footer given as a pipe is read to its end: a FIFO, and what process
// substitution names (`--header-file <(...)`, a pipe under /dev/fd). A file that is not there
// is still said not to be found.
TEST_F(CliReport, HeaderAndFooterFilesMayBePipes) {
    const std::string fifo = folder.At("header.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        const std::string header = "<h1>From a pipe</h1>\r\n";
        EXPECT_EQ(::write(fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
        ::close(fd);
    });
    const auto r = CliProcess::Run({"report", maths, "--header-file", fifo});
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, WithHeaderFooter("<h1>From a pipe</h1>\r\n", ""));

    const std::string page = folder.At("page.htm");
    const std::string command = std::string("bash -c \"'") + QM_CLI_BINARY + "' report '" + maths +
                                "' --header-file <(printf '<b>top</b>') --footer-file=<(printf "
                                "'<i>end</i>') -o '" +
                                page + "'\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(TempFolder::Read(page), WithHeaderFooter("<b>top</b>", "<i>end</i>"));

    const auto missing = CliProcess::Run({"report", maths, "--footer-file", folder.At("none")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("--footer-file " + folder.At("none") + ": "), std::string::npos);
    EXPECT_NE(missing.err.find("File not found"), std::string::npos) << missing.err;
}

TEST_F(CliReport, NoPageForAPathThatIsNotASourceFile) {
    std::filesystem::create_directories(folder.At("a folder.bas"));
    const std::string fifo = folder.At("pipe.bas");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string out = folder.At("out.htm");
    const std::string zip = folder.Write("sources.zip", "PK\x03\x04");
    const std::string vbp = folder.Write("App.vbp", "Module=modA; modA.bas\r\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;  // run as given and with "-o out.htm" added
        std::string named;              // what the one line on stderr must name
    };
    const std::vector<Case> cases = {
        {"missing file", {"report", folder.At("gone.bas")}, folder.At("gone.bas")},
        {"folder", {"report", folder.At("a folder.bas")}, folder.At("a folder.bas")},
        {"fifo", {"report", fifo}, fifo},
        {"no source kind", {"report", zip}, zip + ": not a Visual Basic (.frm .bas .cls .ctl)"},
        {"a project", {"report", vbp}, "(project and check take a project)"},
        {"a Windows path",
         {"report", "src\\modA.bas"},
         "(folders are separated by / here: src/modA.bas)"},
        {"missing header file",
         {"report", maths, "--header-file", folder.At("nohead")},
         folder.At("nohead")},
        {"footer file is a folder",
         {"report", maths, "--footer-file", folder.Path()},
         folder.Path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> toPage = c.args;
        toPage.insert(toPage.end(), {"-o", out});
        for (const auto& args : {c.args, toPage}) {
            const auto r = CliProcess::Run(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(LineCount(r.err), 1u) << r.err;
            EXPECT_EQ(r.err.rfind("quillmark-cli: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        }
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(CliReport, NeverWritesThePageOverTheSourceFile) {
    for (const std::string& page : {maths, folder.At("src/../src/./Maths.bas")}) {
        const auto r = CliProcess::Run({"report", maths, "-o", page});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(LineCount(r.err), 1u) << r.err;
        EXPECT_EQ(TempFolder::Read(maths), kMathsBas);
    }
}

// A source that cannot be read gives no page: not on standard output, not in place of the
// file -o names, so `report x > x.htm` leaves nothing that looks like its page.
TEST_F(CliReport, AReadFailureIsOneWarningLineAndWritesNothing) {
    // A regular file that every reader, root included, fails to read: the child's own memory
    // from address 0,
    // reached through a source's name, as only sources are documented.
    const std::string earlier = folder.Write("earlier.htm", "earlier page");
    TempFolder links;
    const std::string mem = links.At("mem.bas");
    std::filesystem::create_symlink("/proc/self/mem", mem);
    for (const auto& args : {std::vector<std::string>{"report", mem},
                             std::vector<std::string>{"report", mem, "-o", earlier}}) {
        const auto r = CliProcess::Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quillmark-cli: " + mem + ": Device I/O error\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(TempFolder::Read(earlier), "earlier page");
    // Nothing beside it, no temporary either.
    EXPECT_EQ(Listing(folder.Path()), (std::set<std::string>{"earlier.htm", "src"}));
}

TEST_F(CliReport, AFailedWriteIsReportedOnceAndNotRetried) {
    const std::string page = folder.At("no such folder/page.htm");
    const auto r = CliProcess::Run({"report", maths, "-o", page});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("cannot write " + page + ": "), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(page));
}

}  // namespace
}  // namespace qm::test
