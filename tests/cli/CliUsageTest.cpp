// quillmark-cli's command line: usage errors, --help and --version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

// Runs each faulty command line and expects status 2, nothing on standard output, and a first
// stderr line with the reason, followed by the usage. The source and folder passed in exist, so a
// case cannot fail merely because they are missing.
TEST(CliUsage, AWrongCommandLineGivesTheUsageAndExitStatusTwo) {
    TempFolder folder;
    const std::string src = folder.Write("a.bas", "x\r\n");
    const std::string dir = folder.Path();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Looked for in the first line alone, because the usage printed after it may contain the
        // same words and would let a wrong reason pass.
        std::string reason;  // in the first line
    };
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
        // Without a line break, find gives npos and substr keeps the whole text, so the checks
        // below still have something to look at.
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_EQ(first.rfind("quillmark-cli: ", 0), 0u) << r.err;
        EXPECT_NE(first.find(c.reason), std::string::npos) << r.err;
        // The leading line break requires the usage to start on a line of its own, after the
        // reason.
        EXPECT_NE(r.err.find("\nusage: quillmark-cli report FILE"), std::string::npos) << r.err;
    }
    // None of the refused runs may have touched the source.
    EXPECT_EQ(TempFolder::Read(src), "x\r\n");
}

TEST(CliUsage, HelpAndVersionGoToStandardOutput) {
    // The first element spells out its type because the loop cannot deduce one from bare braces.
    // "report --help" has no FILE, which alone would give status 2, so this also shows that help
    // comes before that check.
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
    // Status 1 and not 2: the command line itself is valid, and the run fails because no file
    // named --help is found in the working folder.
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "quillmark-cli: The file --help does not exists.\n");
}

}  // namespace
}  // namespace qm::test
