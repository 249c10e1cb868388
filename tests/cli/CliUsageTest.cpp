// quillmark-cli's command line: usage errors, --help and --version.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

TEST(CliUsage, AWrongCommandLineGivesTheUsageAndExitStatusTwo) {
    TempFolder folder;
    // A source that exists, so that a case is refused for its command line and not because the
    // file is missing.
    const std::string src = folder.Write("a.bas", "x\r\n");
    const std::string dir = folder.Path();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string reason;  // in the first line
    };
    // Each case is built to break a single rule, with the rest of its command line in order, so
    // that the reason expected is the one reported. Take care when adding a case: with two
    // mistakes in it, the result would depend on which is checked first.
    const std::vector<Case> cases = {
        {"nothing", {}, "no command given"},
        {"unknown command", {"reprot", src}, "unknown command reprot"},
        {"option before the command", {"-o", "x", "report", src}, "unknown command -o"},
        {"report without FILE", {"report"}, "report needs a FILE"},
        {"report with two FILEs", {"report", src, src}, "report takes one FILE"},
        {"report with an empty FILE", {"report", ""}, "FILE is empty"},
        {"-o without its value", {"report", src, "-o"}, "-o needs a value"},
        {"-o with an empty value", {"report", src, "-o", ""}, "-o needs a file name"},
        {"unknown option", {"report", src, "--page", "x"}, "unknown option --page"},
        {"--root is not for report", {"report", src, "--root", dir}, "--root is an option of"},
        {"--header-file without its value", {"report", src, "--header-file"}, "needs a value"},
        {"project without --root", {"project", "--output", dir, src}, "needs --root"},
        {"project without --output", {"project", "--root", dir, src}, "needs --output"},
        {"project without PATH", {"project", "--root", dir, "--output", dir}, "at least one PATH"},
        {"project with an empty PATH", {"project", "--root", dir, "--output", dir, ""}, "empty"},
        {"unknown filter",
         {"project", "--root", dir, "--output", dir, "--filter", "cobol", src},
         "--filter takes vb or asp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = CliProcess::Run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // The reason is looked for in the first line only. The usage printed below names commands
        // and options too, and could otherwise satisfy the search by itself.
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_EQ(first.rfind("quillmark-cli: ", 0), 0u) << r.err;
        EXPECT_NE(first.find(c.reason), std::string::npos) << r.err;
        // The leading line break requires the usage to start on a line of its own, after the
        // reason.
        EXPECT_NE(r.err.find("\nusage: quillmark-cli report FILE"), std::string::npos) << r.err;
    }
    EXPECT_EQ(TempFolder::Read(src), "x\r\n");
}

TEST(CliUsage, HelpAndVersionGoToStandardOutput) {
    // The type is spelled out on the first element because a bare braced list gives the compiler
    // nothing to deduce from; the others then convert to it. "report --help" has no FILE, so help
    // has to win over the usage error that "report" alone gives.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"report", "--help"}, {"project", "-h"}}) {
        const auto r = CliProcess::Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("usage: quillmark-cli report FILE", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("--filter vb|asp"), std::string::npos);
        EXPECT_NE(r.out.find("\"Done!\""), std::string::npos);
        EXPECT_NE(r.out.find("Exit status"), std::string::npos);
    }
    for (const char* option : {"--version", "-v"}) {
        const auto v = CliProcess::Run({option});
        EXPECT_EQ(v.status, 0) << option;
        EXPECT_EQ(v.out, "quillmark-cli 2.0.5\n") << option;
    }
    // After "--", they are PATHs like any other.
    const auto p = CliProcess::Run({"report", "--", "--help"});
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "quillmark-cli: The file --help does not exists.\n");
}

// The example of check in --help and in the manual page shows what the demo module gives, line
// for line: the help's lines folded at 80 columns, the manual's with roff's escapes.
TEST(CliUsage, TheHelpAndTheManualShowWhatCheckGivesOfTheDemo) {
    TempFolder top;
    std::filesystem::create_directory(top.At("src"));
    std::filesystem::copy_file(std::string(QM_SOURCE_DIR) + "/demo/modDemo.bas",
                               top.At("src/modDemo.bas"));
    CliProcess::Options in;
    // The command runs in the folder above src and is given the relative path, so its messages
    // begin with "src/" as the printed examples do, not with a temporary folder's path.
    in.cwd = top.Path();
    const auto r = CliProcess::Run({"check", "src"}, in);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string given = r.out + r.err;

    // The help: from "$ quillmark-cli check src" to the next "$", continuation lines joined.
    const std::string help = CliProcess::Run({"--help"}).out;
    // If the example is no longer in the help, find gives npos and substr throws, which fails the
    // test here.
    std::istringstream lines(help.substr(help.find("  $ quillmark-cli check src\n")));
    std::string line;
    std::string shown;
    // Drops the command line itself, so that only its output is collected.
    std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind("  $ ", 0) != 0) {
        // Removes the indent of two spaces. A line shorter than that would make substr throw, so
        // the example must have no empty line before the next "  $ ".
        const std::string text = line.substr(2);
        const bool starts = text.rfind("src/", 0) == 0 || text.rfind("quillmark-cli:", 0) == 0;
        // A line that starts a message goes on a new line, any other is joined with one space. So
        // "src/a: one", "two", "quillmark-cli: three" become "src/a: one two" and, below it,
        // "quillmark-cli: three".
        shown += shown.empty() || starts ? (shown.empty() ? "" : "\n") + text : " " + text;
    }
    // The loop puts line breaks only between messages, so the last one is added here to match the
    // command's output.
    EXPECT_EQ(shown + "\n", given);

    // The manual: the lines after "$ quillmark\-cli check src" up to ".fi".
    std::string manual =
        TempFolder::Read(std::string(QM_SOURCE_DIR) + "/packaging/quillmark-cli.1.in");
    // The command is searched for with its hyphen still escaped, since the escapes are undone only
    // after the example is cut out.
    manual = manual.substr(manual.find("$ quillmark\\-cli check src\n"));
    manual = manual.substr(manual.find('\n') + 1);
    manual = manual.substr(0, manual.find(".fi\n"));
    for (const auto& [roff, plain] :
         {std::pair<std::string, std::string>{"\\(aq", "'"}, {"\\-", "-"}}) {
        // Searches from the start after every replacement until none is left. It ends because
        // neither plain form contains its escape and each replacement shortens the text:
        // "quillmark\-cli" becomes "quillmark-cli".
        for (std::size_t at; (at = manual.find(roff)) != std::string::npos;) {
            manual.replace(at, roff.size(), plain);
        }
    }
    EXPECT_EQ(manual, given);
}

}  // namespace
}  // namespace qm::test
