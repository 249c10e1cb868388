// quillmark-cli check: the findings in the form compilers use, as JSON and as SARIF, the
// summary line, the coverage gate, the fixes and the exit status; and the procedures it
// checks are those of the pages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "core/check/DocCheck.h"
#include "core/scan/Quillmark.h"
#include "core/scan/TagParser.h"
#include "report/page/FileReport.h"
#include "report/page/FixedPageSettings.h"
#include "report/settings/SettingsStore.h"
#include "testkit/SourceGen.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/CheckCases.h"
#include "tests/support/Listing.h"
#include "tests/support/OneProcessor.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// One undocumented procedure (line 9), a tag in capitals (line 5) and a parameter without
// '@param (line 7): one of two procedures documented.
const std::string kFlawed =
    "Attribute VB_Name = \"modFlawed\"\r\n"
    "'@desc Flawed.\r\n"
    "Option Explicit\r\n"
    "\r\n"
    "'@Param a First\r\n"
    "'@desc Adds.\r\n"
    "Public Function Add(a, b)\r\n"
    "End Function\r\n"
    "Private Sub Tidy()\r\n"
    "End Sub\r\n";
// Every procedure documented, but no file description; LF line breaks.
const std::string kClean =
    "Attribute VB_Name = \"modClean\"\n"
    "Option Explicit\n"
    "Public Function Hello()\n"
    "    '@return A greeting.\n"
    "End Function\n";

// An ASSERT cannot be used in a function that returns a value, so a parse error is recorded as a
// failure and the test goes on with a null document. Its object is empty, so the lookups that
// follow give empty values.
QJsonDocument ParseJson(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc;
}

// A missing key or a value that is not a string gives "", so a comparison with "" cannot tell
// absent from empty. The SARIF test relies on this for files that have no uriBaseId.
std::string S(const QJsonValue& v) {
    return v.toString().toStdString();
}

// Each test gets a folder of its own with two Visual Basic files and one ASP page below src. The
// default filter takes the first two, so the page counts nowhere unless a test asks for --filter
// asp.
class CliCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        CliProcess::ConfigHome();
        flawed = tree.Write("src/modFlawed.bas", kFlawed);
        clean = tree.Write("src/sub/modClean.bas", kClean);
        tree.Write("src/page.asp", "<%\r\n'@desc A page.\r\nSub Main()\r\n%>\r\n");
    }

    TempFolder tree;
    std::string flawed;
    std::string clean;
};

// Findings go to standard output and the summary to standard error, and the two are compared
// separately. Findings alone do not fail a run: the status stays 0 as long as no gate is set and
// all files are read.
TEST_F(CliCheck, TextIsOneLinePerFindingInTheFormOfCompilersThenTheSummary) {
    const std::string expected =
        "modFlawed.bas:5: warning: '@Param is not read as a tag (tags are lower case); write: "
        "'@param a First [malformed-tag]\n"
        "modFlawed.bas:7: warning: parameter a of Add has no '@param entry "
        "[parameter-mismatch]\n"
        "modFlawed.bas:7: warning: parameter b of Add has no '@param entry "
        "[parameter-mismatch]\n"
        "modFlawed.bas:9: warning: undocumented procedure Tidy [undocumented-procedure]\n"
        "sub/modClean.bas:1: warning: file without a description [missing-file-description]\n";
    // The three procedures are Add, Tidy and Hello. Add has its '@desc and Hello a '@return inside
    // its body, so two of three are documented. The 66.666... % is cut to 66.66, not rounded to
    // 66.67.
    const std::string summary =
        "quillmark-cli: files: 2, procedures: 3, documented: 2, coverage: 66.66%, reading: "
        "default\n";
    // Below the working folder the files are named relative to it.
    const auto r = CliProcess::Run({"check", "."}, {tree.At("src"), false});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, summary);

    // Elsewhere by their full paths, in the order of the PATHs.
    const auto full = CliProcess::Run({"check", clean, flawed}, {"/", false});
    EXPECT_EQ(full.status, 0) << full.err;
    // clean is given first although its path sorts after flawed, so the output follows the command
    // line. The 3 extra characters compared are ":1:", the line of the missing file description.
    EXPECT_EQ(full.out.substr(0, clean.size() + 3), clean + ":1:") << full.out;
    EXPECT_NE(full.out.find("\n" + flawed + ":9: warning: undocumented procedure Tidy"),
              std::string::npos)
        << full.out;

    // The filter as project applies it, per PATH.
    const auto asp = CliProcess::Run({"check", "--filter", "asp", "."}, {tree.At("src"), false});
    // Main has a description but neither Public nor Private, so the default reading reports it as
    // hidden and does not count it. With no procedure at all the coverage is "n/a", not 0 or 100.
    EXPECT_EQ(asp.status, 0) << asp.err;
    EXPECT_EQ(asp.out,
              "page.asp:3: warning: documented procedure Main is not on the pages: they show "
              "only Public or Private Function and Sub, not Sub; write Public or Private before "
              "it, or use --extended [hidden-procedure]\n");
    EXPECT_EQ(
        asp.err,
        "quillmark-cli: files: 1, procedures: 0, documented: 0, coverage: n/a, reading: default\n");
}

// In the extended reading the coverage counts every declaration it reads, and neither a tag
// form it reads nor a procedure it shows is reported; the stored setting chooses the reading
// unless --extended or --no-extended says otherwise for the run.
TEST_F(CliCheck, ExtendedReadingCountsWhatItReads) {
    // The counts are those of the default reading, because the declarations in these two files all
    // have Public or Private. What changes is '@Param, which this reading accepts, so its finding
    // disappears.
    const std::string summary =
        "quillmark-cli: files: 2, procedures: 3, documented: 2, coverage: 66.66%, reading: "
        "extended\n";
    const auto vb = CliProcess::Run({"check", "--extended", "."}, {tree.At("src"), false});
    EXPECT_EQ(vb.status, 0) << vb.err;
    EXPECT_EQ(vb.out.find("[malformed-tag]"), std::string::npos) << vb.out;
    EXPECT_NE(vb.out.find("modFlawed.bas:9: warning: undocumented procedure Tidy"),
              std::string::npos)
        << vb.out;
    EXPECT_EQ(vb.err, summary);

    const std::string extendedAsp =
        "quillmark-cli: files: 1, procedures: 1, documented: 1, coverage: 100.00%, reading: "
        "extended\n";
    const std::string defaultAsp =
        "quillmark-cli: files: 1, procedures: 0, documented: 0, coverage: n/a, reading: default\n";
    const auto asp =
        CliProcess::Run({"check", "--filter", "asp", "--extended", "."}, {tree.At("src"), false});
    EXPECT_EQ(asp.status, 0) << asp.err;
    // Main is shown now, and the page's block is read for it as well as for the page.
    EXPECT_EQ(asp.out,
              "page.asp:2: warning: the file's description is that of procedure Main: the page "
              "reads its comment block for the file too; give the file a block of its own, "
              "ended by a line of code such as Option Explicit "
              "[file-description-from-procedure]\n");
    EXPECT_EQ(asp.err, extendedAsp);

    // The setting is stored by the test's own process and read by the program it starts. It is put
    // back right after the two runs and before their results are judged, so it does not stay on
    // for later tests.
    SettingsStore store;
    store.SetExtendedReading(true);
    const auto stored = CliProcess::Run({"check", "--filter", "asp", "."}, {tree.At("src"), false});
    const auto overridden = CliProcess::Run({"check", "--filter", "asp", "--no-extended", "."},
                                            {tree.At("src"), false});
    store.SetExtendedReading(false);
    EXPECT_EQ(stored.err, extendedAsp);
    EXPECT_EQ(overridden.err, defaultAsp);
}

// Puts the text form together again from the JSON fields and compares it whole, so a finding that
// is missing, added, moved or worded differently in one of the two forms makes the test fail.
TEST_F(CliCheck, JsonHoldsTheFindingsOfTextAndTheSummary) {
    const auto text = CliProcess::Run({"check", "."}, {tree.At("src"), false});
    const auto json = CliProcess::Run({"check", "--format", "json", "."}, {tree.At("src"), false});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, text.err);
    const QJsonObject root = ParseJson(json.out).object();
    EXPECT_EQ(S(root["tool"]), "quillmark-cli");
    std::string lines;
    for (const QJsonValue& file : root["files"].toArray()) {
        for (const QJsonValue& f : file.toObject()["findings"].toArray()) {
            const QJsonObject o = f.toObject();
            lines += S(file.toObject()["path"]) + ":" + std::to_string(o["line"].toInt()) +
                     ": warning: " + S(o["message"]) + " [" + S(o["kind"]) + "]\n";
        }
    }
    EXPECT_EQ(lines, text.out);
    const QJsonObject summary = root["summary"].toObject();
    EXPECT_EQ(summary["files"].toInt(), 2);
    EXPECT_EQ(summary["procedures"].toInt(), 3);
    EXPECT_EQ(summary["documented"].toInt(), 2);
    // JSON carries the figure that the summary shows, already cut to two decimals, and not the
    // exact quotient 66.666...
    EXPECT_DOUBLE_EQ(summary["coverage"].toDouble(), 66.66);

    // A message that quotes a line with a tab: JSON strings hold no control character as it is,
    // in either form that writes them.
    tree.Write("tab/modTab.bas", "Option Explicit\r\n'\tPublic Sub Old\tis gone\r\n");
    // The source line is a comment that holds "Public Sub Old", so the finding quotes it with its
    // tabs. The output must have a backslash and a t in their place, which is what "\\t" stands
    // for in the search below.
    for (const char* format : {"json", "sarif"}) {
        const auto r = CliProcess::Run({"check", "--format", format, "."}, {tree.At("tab"), false});
        EXPECT_EQ(r.out.find('\t'), std::string::npos) << format;
        EXPECT_NE(r.out.find("this comment as a procedure: Public Sub Old\\tis gone"),
                  std::string::npos)
            << format << ": " << r.out;
    }
}

TEST_F(CliCheck, MinCoverageFailsOnlyBelowTheMeasuredCoverage) {
    // Three of four procedures documented: 75 %; in src two of three: 66.666... %, shown 66.6 %.
    TempFolder four;
    four.Write("m.bas",
               "x\r\n'@desc M.\r\nx\r\n'@desc A.\r\nPublic Sub A()\r\n'@desc B.\r\n"
               "Public Sub B()\r\n'@desc C.\r\nPublic Sub C()\r\nPublic Sub D()\r\n");
    // The filter comes last and has a default, so rows about Visual Basic can leave it out, and
    // the ASP rows name it.
    struct Row {
        std::string path;
        std::string minimum;
        int status;
        std::string filter = "vb";
    };
    // A minimum is compared with the coverage as shown, cut to two decimals. Two of three is more
    // than 66.666666 % exactly, yet that row fails, because 66.66 is what gets compared. A minimum
    // equal to the shown figure passes, as 75 and 66.66 do.
    const std::vector<Row> rows = {
        {four.Path(), "75", 0},
        {four.Path(), "75.0", 0},
        {four.Path(), "74.999999", 0},
        {four.Path(), "75.000001", 1},
        {four.Path(), "100", 1},
        {four.Path(), "0", 0},
        {tree.At("src"), "66.6", 0},
        {tree.At("src"), "66.66", 0},
        {tree.At("src"), "66.666666", 1},
        {tree.At("src"), "66.666667", 1},
        {tree.At("src"), "66.7", 1},
        // Of no procedure there is no coverage: any gate above 0 fails on it.
        {tree.At("src/page.asp"), "100", 1, "asp"},
        {tree.At("src/page.asp"), "0.01", 1, "asp"},
        {tree.At("src/page.asp"), "0", 0, "asp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path + " " + row.minimum);
        const auto r = CliProcess::Run(
            {"check", "--filter", row.filter, "--min-coverage", row.minimum, row.path});
        EXPECT_EQ(r.status, row.status) << r.err;
        // The gate has two messages, one for a coverage that is too low and one for a run without
        // procedures. Comparing told with the status checks both directions: a failing run says
        // why, and a passing run prints neither.
        const bool told =
            r.err.find("% is below --min-coverage " + row.minimum + "\n") != std::string::npos ||
            r.err.find("coverage n/a: no procedure was found, so --min-coverage " + row.minimum +
                       " is not met\n") != std::string::npos;
        EXPECT_EQ(told, row.status == 1) << r.err;
    }
    // Also covers the spelling with an equals sign. The minimum is repeated as it was typed, 75.5,
    // while the coverage has two decimals, and the gate's line follows directly after the summary.
    const auto shown = CliProcess::Run({"check", "--min-coverage=75.5", four.Path()});
    EXPECT_NE(shown.err.find(
                  "coverage: 75.00%, reading: default\nquillmark-cli: coverage 75.00% is below "
                  "--min-coverage 75.5\n"),
              std::string::npos)
        << shown.err;
}

TEST_F(CliCheck, AWrongCommandLineGivesStatusTwo) {
    const std::string src = tree.At("src");
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // The percentages probe the syntax as well as the range: "5O" ends in a capital letter O,
    // "50." has no digit after its point, and "50.1234567" has seven decimals where the gate's
    // test above passes six. In "-1" the dash must not turn the value into an option.
    const std::vector<Case> cases = {
        {{"check"}, "check needs at least one PATH"},
        {{"check", "--format", "xml", src}, "--format takes text, json, sarif or codequality, not xml"},
        {{"check", "--format"}, "--format needs a value"},
        {{"check", "--min-coverage", "101", src}, "--min-coverage takes a percentage"},
        {{"check", "--min-coverage", "-1", src}, "--min-coverage takes a percentage"},
        {{"check", "--min-coverage", "5O", src}, "--min-coverage takes a percentage"},
        {{"check", "--min-coverage", "50.", src}, "--min-coverage takes a percentage"},
        {{"check", "--min-coverage", "50.1234567", src}, "--min-coverage takes a percentage"},
        {{"check", "-o", "x", src}, "-o is an option of report and project, not of check"},
        {{"check", "--root", src, src}, "--root is an option of project, not of check"},
        {{"check", "--header-file", "h", src},
         "--header-file is an option of report and project, not of check"},
        {{"project", "--root", src, "--output", src, "--format", "json", src},
         "--format is an option of check, not of project"},
        {{"check", "--select", "malformed-tag,typo", src},
         "--select takes kinds of finding separated by commas (undocumented-procedure, "},
        {{"check", "--ignore", "", src}, "--ignore takes kinds of finding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto r = CliProcess::Run(c.args);
        EXPECT_EQ(r.status, 2);
        // A refused command line writes nothing to standard output, so a script that reads the
        // findings never gets part of a document.
        EXPECT_EQ(r.out, "");
        // rfind with position 0 can match at the very start and nowhere else, so this asks whether
        // the text begins with the reason. The reasons may therefore be shortened to their first
        // words.
        EXPECT_EQ(r.err.rfind("quillmark-cli: " + c.reason, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("quillmark-cli check [--filter vb|asp]"), std::string::npos) << r.err;
    }
}

TEST_F(CliCheck, APathOrAFileThatCannotBeReadIsNamedAndGivesStatusOne) {
    const std::string gone = tree.At("gone");
    // One bad PATH does not stop the run: the findings of flawed are still written, and the status
    // alone carries the failure.
    const auto r = CliProcess::Run({"check", gone, flawed});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("quillmark-cli: " + gone + ": not collected completely: "),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("undocumented procedure Tidy"), std::string::npos) << r.out;

    // A file its user may not read, for a user for whom file modes count.
    fs::permissions(clean, fs::perms::none);
    // The folder, and further down its subfolders and the other file, are opened to all users, so
    // that the mode of clean is the one thing that keeps the program from reading.
    fs::permissions(tree.Path(), fs::perms::all);
    std::string prefix;
    // Root reads files whatever their mode, so the program must run as another user then. The
    // trial run with "true" finds out whether setpriv exists and may switch users; if not, the
    // rest of the test is skipped, not failed.
    if (::geteuid() == 0) {
        if (std::system(
                "setpriv --reuid=65534 --regid=65534 --clear-groups true >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "no unprivileged user to run as";
        }
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    fs::permissions(tree.At("src"), fs::perms::all);
    fs::permissions(tree.At("src/sub"), fs::perms::all);
    fs::permissions(flawed, fs::perms::all);
    const std::string err = tree.At("err");
    // The shell opens the redirected files itself, before setpriv changes the user, so the error
    // file is created with the test's own rights. The paths stand in single quotes and so must not
    // contain one.
    const std::string cmd = prefix + "'" + std::string(QM_CLI_BINARY) + "' check '" +
                            tree.At("src") + "' >/dev/null 2>'" + err + "'";
    const int status = std::system(("cd / && " + cmd).c_str());
    // std::system returns a wait status, not an exit code. WEXITSTATUS has a meaning only after
    // WIFEXITED has confirmed that the shell ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The unreadable file is left out of the counts: what remains is modFlawed.bas with Add
    // documented and Tidy not, one of two, or 50.00%.
    EXPECT_EQ(TempFolder::Read(err), "quillmark-cli: " + clean +
                                         ": Permission denied\n"
                                         "quillmark-cli: files: 1, procedures: 2, documented: 1, "
                                         "coverage: 50.00%, reading: default\n");
}

TEST_F(CliCheck, FindingsThatCannotBeWrittenGiveStatusOne) {
    const std::string err = tree.At("err");
    // On Linux, writes to /dev/full fail as if the disk were full. Output as short as this may
    // stay in the stream's buffer until it is flushed, so an error that shows up no earlier than
    // the flush has to be noticed too.
    const std::string cmd =
        "'" + std::string(QM_CLI_BINARY) + "' check '" + flawed + "' >/dev/full 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(TempFolder::Read(err).rfind("quillmark-cli: cannot write the findings to standard "
                                          "output: ",
                                          0),
              0u)
        << TempFolder::Read(err);
}

// The validator's binary: where scripts/test has it installed, or the script's own default.
std::string SarifMultitool() {
    // A variable that is set but empty counts as not set, here and for XDG_CACHE_HOME below.
    // Without that, an empty value would be returned as the tool's path.
    if (const char* set = std::getenv("QM_SARIF_MULTITOOL"); set != nullptr && *set != '\0') {
        return set;
    }
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // Follows the usual rule for caches: XDG_CACHE_HOME first, then .cache in the home folder.
    // With neither set the base is empty and the result starts at the root folder. Callers test
    // whether the path exists before they use it.
    const std::string base = cache != nullptr && *cache != '\0' ? std::string(cache)
                             : home != nullptr                  ? std::string(home) + "/.cache"
                                                                : std::string();
    return base +
           "/quillmark/sarif-multitool-5.7.0/node_modules/@microsoft/"
           "sarif-multitool-linux/Sarif.Multitool";
}

TEST_F(CliCheck, SarifNamesTheFilesBelowTheFirstPathAndValidates) {
    TempFolder elsewhere;
    // Lies outside the first PATH, so it cannot be named relative to SRCROOT. The space in its
    // name shows whether the URI is percent-encoded.
    const std::string other = elsewhere.Write("my module.bas", "x\r\nPublic Sub Lone()\r\n");
    const auto r = CliProcess::Run({"check", "--format", "sarif", tree.At("src"), other});
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject log = ParseJson(r.out).object();
    EXPECT_EQ(S(log["version"]), "2.1.0");
    ASSERT_EQ(log["runs"].toArray().size(), 1);
    const QJsonObject run = log["runs"].toArray()[0].toObject();
    const QJsonObject driver = run["tool"].toObject()["driver"].toObject();
    EXPECT_EQ(S(driver["name"]), "quillmark-cli");
    EXPECT_EQ(S(driver["version"]), "2.0.5");
    std::vector<std::string> rules;
    for (const QJsonValue& rule : driver["rules"].toArray()) {
        rules.push_back(S(rule.toObject()["id"]));
        EXPECT_FALSE(S(rule.toObject()["help"].toObject()["text"]).empty());
    }
    // The order is part of the contract, because a result points into this list by ruleIndex:
    // malformed-tag is at 2 and missing-file-description at 3, as the located findings below
    // expect. The list also holds kinds that do not occur in this run.
    EXPECT_EQ(rules, (std::vector<std::string>{
                         "undocumented-procedure", "parameter-mismatch", "malformed-tag",
                         "missing-file-description", "hidden-procedure", "false-declaration",
                         "tag-on-line-one", "file-description-from-procedure", "duplicate-param",
                         "untagged-comment", "tag-not-shown", "one-line-procedure",
                         "apostrophe-in-text"}));
    EXPECT_EQ(S(run["originalUriBaseIds"].toObject()["SRCROOT"].toObject()["uri"]),
              "file://" + tree.At("src") + "/");
    std::vector<std::string> located;
    std::vector<std::string> fixes;
    for (const QJsonValue& v : run["results"].toArray()) {
        const QJsonObject result = v.toObject();
        // A result without fixes gives an empty array here and adds nothing, so the list compared
        // at the end shows that one finding alone carries a fix.
        for (const QJsonValue& fix : result["fixes"].toArray()) {
            const QJsonObject change = fix.toObject()["artifactChanges"].toArray()[0].toObject();
            const QJsonObject replacement = change["replacements"].toArray()[0].toObject();
            const QJsonObject region = replacement["deletedRegion"].toObject();
            // Columns count from 1 and the end column is the first one after the region. '@Param
            // has 7 characters, so its region is 1-8, and the rest of the line is left out of the
            // replacement.
            fixes.push_back(S(change["artifactLocation"].toObject()["uri"]) + ":" +
                            std::to_string(region["startLine"].toInt()) + ":" +
                            std::to_string(region["startColumn"].toInt()) + "-" +
                            std::to_string(region["endColumn"].toInt()) + " " +
                            S(replacement["insertedContent"].toObject()["text"]) + " (" +
                            S(fix.toObject()["description"].toObject()["text"]) + ")");
        }
        const QJsonObject physical =
            result["locations"].toArray()[0].toObject()["physicalLocation"].toObject();
        const QJsonObject artifact = physical["artifactLocation"].toObject();
        located.push_back(S(artifact["uriBaseId"]) + " " + S(artifact["uri"]) + ":" +
                          std::to_string(physical["region"].toObject()["startLine"].toInt()) + " " +
                          S(result["ruleId"]) + " " + std::to_string(result["ruleIndex"].toInt()));
    }
    // The last two entries begin with a blank because their uriBaseId is absent and S turns it
    // into "". They carry a full file URI instead. The order is that of the PATHs on the command
    // line, and by line within a file.
    const std::vector<std::string> expected = {
        "SRCROOT modFlawed.bas:5 malformed-tag 2",
        "SRCROOT modFlawed.bas:7 parameter-mismatch 1",
        "SRCROOT modFlawed.bas:7 parameter-mismatch 1",
        "SRCROOT modFlawed.bas:9 undocumented-procedure 0",
        "SRCROOT sub/modClean.bas:1 missing-file-description 3",
        " file://" + elsewhere.Path() + "/my%20module.bas:1 missing-file-description 3",
        " file://" + elsewhere.Path() + "/my%20module.bas:2 undocumented-procedure 0",
    };
    EXPECT_EQ(located, expected);
    // The one mechanical rewrite: the tag's bytes at the start of line 5.
    EXPECT_EQ(fixes,
              (std::vector<std::string>{"modFlawed.bas:5:1-8 '@param (write: '@param a First)"}));

    // The comparisons above have already been made at this point, so a machine without the
    // validator skips the validation and nothing else.
    const std::string tool = SarifMultitool();
    if (!fs::exists(tool)) {
        GTEST_SKIP() << "the SARIF validator is not installed: scripts/install-sarif-tool";
    }
    const std::string sarif = tree.Write("check.sarif", r.out);
    const std::string out = tree.At("validation.sarif");
    const std::string console = tree.At("validation.txt");
    const std::string cmd =
        "'" + tool + "' validate '" + sarif + "' -o '" + out + "' >'" + console + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << TempFolder::Read(console);
    const std::string said = TempFolder::Read(console);
    // The exit status alone is not relied on: the console text must be free of errors, and so must
    // the validator's own log, which is itself SARIF and is read with the same helpers.
    EXPECT_EQ(said.find(": error "), std::string::npos) << said;
    const QJsonObject validation = ParseJson(TempFolder::Read(out)).object();
    for (const QJsonValue& v : validation["runs"].toArray()[0].toObject()["results"].toArray()) {
        EXPECT_NE(S(v.toObject()["level"]), "error") << said;
    }
    // What the validator still advises, for whoever reads the log.
    std::cout << said;
}

// SARIF names the files relative to the first PATH in the full form of the collected paths,
// however that PATH is spelt.
TEST_F(CliCheck, SarifBaseIsTheFirstPathInFullForm) {
    // Five spellings mean the folder src, with a trailing slash, doubled slashes or dot segments.
    // The last one names a file, and its base must be the folder that holds it, so all six give
    // the same URI.
    const std::vector<std::string> spellings = {
        "src",
        "src/",
        "./src/../src//",
        tree.At("src") + "/.",
        tree.Path() + "//src/",
        "src/sub/../modFlawed.bas",
    };
    for (const std::string& first : spellings) {
        SCOPED_TRACE(first);
        // The relative spellings are resolved against this working folder, so the program has to
        // be started in the tree's root.
        const auto r = CliProcess::Run({"check", "--format", "sarif", first},
                                       {.cwd = tree.Path(), .errOnTerminal = false});
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject run = ParseJson(r.out).object()["runs"].toArray()[0].toObject();
        EXPECT_EQ(S(run["originalUriBaseIds"].toObject()["SRCROOT"].toObject()["uri"]),
                  "file://" + tree.At("src") + "/");
        // The first result is enough to see how files are named. It belongs to modFlawed.bas for
        // all of the spellings, because that file comes before sub/modClean.bas.
        const QJsonObject artifact = run["results"]
                                         .toArray()[0]
                                         .toObject()["locations"]
                                         .toArray()[0]
                                         .toObject()["physicalLocation"]
                                         .toObject()["artifactLocation"]
                                         .toObject();
        EXPECT_EQ(S(artifact["uriBaseId"]) + " " + S(artifact["uri"]), "SRCROOT modFlawed.bas");
    }
}

// The sample project documents every procedure its pages show; the ASP page also declares a
// documented function without Public or Private, as ASP pages often do, which its page misses.
TEST(CliCheckExamples, TheSampleProjectMissesOnlyTheHiddenFunction) {
    const std::string root = QM_EXAMPLES;
    // A --filter holds for the PATHs after it, so the same root is given twice, once for each kind
    // of file. The hidden function is reported but not counted among the 15 procedures, which is
    // how a finding and a coverage of 100.00% can occur together.
    const auto r = CliProcess::Run({"check", "--filter", "vb", root, "--filter", "asp", root});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, root +
                         "/web/invoice.asp:36: warning: documented procedure InvoiceTotal is not "
                         "on the pages: they show only Public or Private Function and Sub, not "
                         "Function; write Public or Private before it, or use --extended "
                         "[hidden-procedure]\n");
    EXPECT_EQ(r.err,
              "quillmark-cli: files: 5, procedures: 15, documented: 15, coverage: 100.00%, "
              "reading: default\n");
}

TEST(CliCheckGenerated, EveryProcedureOfAGeneratedTreeIsDocumented) {
    TempFolder tree;
    // The fixed seed makes a failure repeatable. The files share one generator, so adding an
    // extension or changing the number of procedures also changes the files generated after it.
    bench::Rng rng(7);
    for (const char* ext : {"bas", "cls", "frm", "asp", "inc"}) {
        for (int i = 0; i < 4; ++i) {
            const std::string module = std::string("mod") + ext + std::to_string(i);
            tree.Write("t/" + module + "." + ext, bench::SourceFile(module, ext, rng, 3 + i));
        }
    }
    const auto r =
        CliProcess::Run({"check", "--filter", "vb", tree.At("t"), "--filter", "asp", tree.At("t")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("[undocumented-procedure]"), std::string::npos) << r.out;
    // Five extensions with four files each make 20: bas, cls and frm come in through the first
    // filter, asp and inc through the second. Other kinds of finding are allowed here; what is
    // ruled out is an undocumented procedure.
    EXPECT_NE(r.err.find("quillmark-cli: files: 20, "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(", coverage: 100.00%, reading: default\n"), std::string::npos) << r.err;
}

// The findings of each file are made into text beside the other files' and written in the
// files' order: the three forms list the same findings in the same order as one processor
// does, however the files' checks overtake one another. The first file's SARIF alone is more
// than the text that may wait for the writer, and many small files follow it.
TEST(CliCheckForms, ListTheFindingsInTheFilesOrderOnAnyNumberOfProcessors) {
    CliProcess::ConfigHome();
    TempFolder tree;
    std::string big = "Attribute VB_Name = \"modA\"\r\n";
    // Each of these lines has a blank between the apostrophe and the tag, so each one is a
    // finding. They make the first file by far the slowest to put into words, while the small
    // files behind it are done early and have to wait for it.
    for (int i = 0; i < 12000; ++i) {
        big += "' @desc Line " + std::to_string(i) + ".\r\n";
    }
    tree.Write("t/a000.bas", big + "Public Sub Big()\r\nEnd Sub\r\n");
    for (int i = 1; i <= 150; ++i) {
        // Pads the number to three digits: 7 becomes 1007 and then "007". Without the zeros a10
        // would sort before a2, and the order of the names would not be that of the numbers.
        const std::string n = std::to_string(1000 + i).substr(1);
        tree.Write("t/a" + n + ".bas",
                   "x\r\n' @desc Small " + n + ".\r\nPublic Sub S" + n + "(a)\r\nEnd Sub\r\n");
    }
    const CliProcess::Options inTree{tree.At("t"), false};
    const auto forms = [&](const char* format) {
        return CliProcess::Run({"check", "--format", format, "."}, inTree);
    };

    // The lambda is called on the spot, so the pinning ends with its scope and the runs further
    // down are free to use all processors. It returns a value, which is why an EXPECT stands here
    // and an ASSERT could not.
    const auto single = [&] {
        const OneProcessor pinned;
        EXPECT_TRUE(pinned.Pinned());
        return forms("text");
    }();
    ASSERT_EQ(single.status, 0) << single.err;

    const auto text = forms("text");
    // The pinned run is the reference for all three forms. They are compared with it as whole
    // strings, so two findings that changed places would show as well as a lost one.
    EXPECT_EQ(text.out, single.out);
    EXPECT_EQ(text.out.rfind("a000.bas:1: warning: file without a description", 0), 0u);
    std::string fromJson;
    for (const QJsonValue& file : ParseJson(forms("json").out).object()["files"].toArray()) {
        for (const QJsonValue& f : file.toObject()["findings"].toArray()) {
            const QJsonObject o = f.toObject();
            fromJson += S(file.toObject()["path"]) + ":" + std::to_string(o["line"].toInt()) +
                        ": warning: " + S(o["message"]) + " [" + S(o["kind"]) + "]\n";
        }
    }
    EXPECT_EQ(fromJson, single.out);
    const auto sarif = forms("sarif");
    // Guards the premise of the test: 16 << 20 is 16777216 bytes. If the messages or the document
    // became shorter, the output could drop below this, and the test would pass without putting
    // the writer under pressure.
    ASSERT_GT(sarif.out.size(), std::size_t{16} << 20);
    std::string fromSarif;
    const QJsonObject run = ParseJson(sarif.out).object()["runs"].toArray()[0].toObject();
    // SARIF lists its results in one flat array and not per file, so the path is taken from each
    // result's own location. All files lie below the one PATH, which makes these URIs equal to the
    // relative names in the text form.
    for (const QJsonValue& r : run["results"].toArray()) {
        const QJsonObject o = r.toObject();
        const QJsonObject at =
            o["locations"].toArray()[0].toObject()["physicalLocation"].toObject();
        fromSarif += S(at["artifactLocation"].toObject()["uri"]) + ":" +
                     std::to_string(at["region"].toObject()["startLine"].toInt()) +
                     ": warning: " + S(o["message"].toObject()["text"]) + " [" + S(o["ruleId"]) +
                     "]\n";
    }
    EXPECT_EQ(fromSarif, single.out);
}

// The gate cannot pass on nothing, names what it passed over, and compares the coverage it
// shows.
TEST(CliCheckGate, NoFileIsAFailureAndTheCoverageComparedIsTheOneShown) {
    TempFolder tree;
    tree.Write("notes/readme.txt", "x\r\n");
    const std::string flawed = tree.Write("mixed/modFlawed.bas", kFlawed);
    const std::string page = tree.Write("mixed/page.asp", "<%\r\n'@desc A page.\r\n%>\r\n");
    // 69 of 146 procedures documented: 47.2602... %, shown 47.26 %.
    std::string boundary = "x\r\n'@desc Boundary.\r\nx\r\n";
    // The first 69 procedures get a description and the other 77 none. 69 / 146 is 0.472602..., so
    // the exact percentage lies slightly above the shown 47.26, and a minimum of 47.26 sits right
    // on the shown figure.
    for (int i = 0; i < 146; ++i) {
        boundary += (i < 69 ? "'@desc P.\r\n" : "") + std::string("Public Sub P") +
                    std::to_string(i) + "()\r\nEnd Sub\r\n";
    }
    const std::string edge = tree.Write("edge/modEdge.bas", boundary);
    const std::string none = "quillmark-cli: Please choose some files. The PATHs hold ";
    const std::string edgeSummary =
        "quillmark-cli: files: 1, procedures: 146, documented: 69, coverage: 47.26%, reading: "
        "default\n";
    struct Row {
        std::string name;
        std::vector<std::string> args;
        int status;
        std::string err;  // standard error, whole
    };
    // Standard error is compared as a whole, so a further line would fail a row as much as a
    // missing one. A named file that the filter skips is reported, but the run passes as long as
    // another file is left to check; with no file left it fails, with or without a gate.
    const std::vector<Row> rows = {
        {"no file of the filter's kind",
         {"check", "--min-coverage", "100", tree.At("notes")},
         1,
         none + "no Visual Basic file (--filter vb); --filter asp takes ASP files.\n"},
        {"no ASP file",
         {"check", "--filter", "asp", tree.At("notes")},
         1,
         none + "no ASP file (--filter asp); --filter vb takes Visual Basic files.\n"},
        {"neither kind",
         {"check", "--filter", "vb", tree.At("notes"), "--filter", "asp", tree.At("notes")},
         1,
         none + "no Visual Basic file (--filter vb) and no ASP file (--filter asp).\n"},
        {"a named file the filter skips",
         {"check", flawed, page},
         0,
         "quillmark-cli: " + page +
             ": not a Visual Basic file (--filter vb); use --filter asp\n"
             "quillmark-cli: files: 1, procedures: 2, documented: 1, coverage: 50.00%, reading: "
             "default\n"},
        {"on the boundary", {"check", "--min-coverage", "47.26", edge}, 0, edgeSummary},
        {"below it", {"check", "--min-coverage", "47.25", edge}, 0, edgeSummary},
        {"above the figure shown, below the exact one",
         {"check", "--min-coverage", "47.261", edge},
         1,
         edgeSummary + "quillmark-cli: coverage 47.26% is below --min-coverage 47.261\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = CliProcess::Run(row.args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.err, row.err);
        if (row.status == 1 && row.name.rfind("no", 0) == 0) {
            EXPECT_EQ(r.out, "");
        }
    }
}

// --fix on a copy of the table's sources: each file with a mechanical rewrite becomes the
// case's fixed file byte for byte, line breaks and all, every other file is left as it was,
// and a second run finds nothing left to fix, while the findings without a fix stay.
TEST(CliCheckFix, MendsTheTablesSourcesInPlaceAndLeavesTheRest) {
    TempFolder tree;
    const std::vector<CheckCase> cases = CheckCases();
    std::vector<std::string> paths;
    std::vector<std::string> expected;
    long linesToFix = 0;
    long filesToFix = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The kind of line break alternates with the case's position. Case 1 also ends in a line
        // without a break, so a fix that added one at the end of the file, or made the breaks
        // uniform, would change bytes and be found out.
        const CheckCase& c = cases[i];
        // Half of them with LF line breaks, one without a break after its last line.
        const std::string br = i % 2 == 0 ? "\r\n" : "\n";
        const std::string tail = i == 1 ? "' no line break here" : "";
        paths.push_back(
            tree.Write("t/case" + std::to_string(i) + ".bas", CheckSource(c, c.lines, br) + tail));
        // An empty fixed list means that the case has no mechanical rewrite. The file is then
        // expected to be what was written, the tail included.
        expected.push_back(CheckSource(c, c.fixed.empty() ? c.lines : c.fixed, br) + tail);
        for (std::size_t k = 0; k < c.fixed.size(); ++k) {
            // The two lists are compared by position, so in the table a fixed list must keep the
            // lines in place and must not be longer than the original. Rewriting a line in place
            // adds 1; lines that stay the same add nothing.
            linesToFix += c.fixed[k] != c.lines[k] ? 1 : 0;
        }
        filesToFix += c.fixed.empty() ? 0 : 1;
    }
    // Makes sure that the table still holds enough files to fix. It also justifies the plural in
    // the message below, which reads "1 line in 1 file" when there is a single one.
    ASSERT_GT(filesToFix, 2);
    const auto fixed = CliProcess::Run({"check", "--fix", "--format", "json", tree.At("t")});
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(fixed.err.rfind("quillmark-cli: fixed " + std::to_string(linesToFix) + " lines in " +
                                  std::to_string(filesToFix) + " files\n",
                              0),
              0u)
        << fixed.err;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(TempFolder::Read(paths[i]), expected[i]);
    }
    // What the fixing run reports is what is left, as a second run finds it.
    const auto again = CliProcess::Run({"check", "--format", "json", tree.At("t")});
    // The fixing run must report the state after its own rewrites. If it listed what it had just
    // mended, its output would differ from that of this plain second run.
    EXPECT_EQ(again.out, fixed.out);
    // The quotes belong to the search text, so a key with this exact name is looked for, and a
    // longer key such as replacementBytes does not match.
    EXPECT_EQ(again.out.find("\"replacement\""), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("'@see is not a tag"), std::string::npos);
    EXPECT_NE(again.out.find("'@Parameters is not a tag; the pages read one"), std::string::npos);
    // A run with nothing to do still says so, in the plural for zero, and so shows that the first
    // run left no rewrite undone.
    const auto idle = CliProcess::Run({"check", "--fix", tree.At("t")});
    EXPECT_EQ(idle.err.rfind("quillmark-cli: fixed 0 lines in 0 files\n", 0), 0u) << idle.err;
}

// --fix writes a file only while it is the file that was checked: whatever happened to it
// between the check and the fix, it is left as it then is, named, and the run fails; the
// other file of the run is fixed.
TEST(CliCheckFix, LeavesAFileThatChangedSinceItWasRead) {
    CliProcess::ConfigHome();
    const std::string source = "x\r\n' @desc Two.\r\nPublic Sub Two()\r\nEnd Sub\r\n";
    const std::string fixed = "x\r\n'@desc Two.\r\nPublic Sub Two()\r\nEnd Sub\r\n";
    struct Row {
        std::string name;
        std::function<void(const std::string&)> change;
        std::optional<std::string> left;  // the file afterwards; none when it is gone
    };
    // Two letters are swapped, so the size is the same as before. Comparing sizes would miss this
    // change.
    const std::string other = "x\r\n' @desc Tow.\r\nPublic Sub Two()\r\nEnd Sub\r\n";
    const auto write = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    // The rows differ in what gives the change away. The copy is the hard one: its bytes and size
    // are those that were checked, but the rename has put another file under the same name. The
    // removed file must not come back through the fix.
    const std::vector<Row> rows = {
        {"other bytes of the same size", [&](const std::string& p) { write(p, other); }, other},
        {"a line added", [&](const std::string& p) { write(p, source + "'\r\n"); },
         source + "'\r\n"},
        {"replaced by a copy",
         [&](const std::string& p) {
             write(p + ".new", source);
             fs::rename(p + ".new", p);
         },
         source},
        {"removed", [](const std::string& p) { fs::remove(p); }, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder tree;
        const std::string changing = tree.Write("t/modA.bas", source);
        const std::string kept = tree.Write("t/modB.bas", source);
        // The command runs inside the test's own process, because the hook set below is a function
        // in memory that a separately started program could not call.
        const cli::CommandLine cl = cli::CommandLine::Parse({"check", "--fix", tree.At("t")});
        ASSERT_EQ(cl.error, "");
        // Called with a file's path just before it is fixed, that is, after it was checked. It
        // changes modA.bas and leaves modB.bas alone, so the run has one file to refuse and one to
        // mend.
        cli::CheckCommand::SetBeforeFix([&](const std::string& path) {
            if (path == changing) {
                row.change(path);
            }
        });
        char* errText = nullptr;
        std::size_t errSize = 0;
        // The memory stream sets the pointer and the size when it is flushed or closed, so they
        // are read after fclose below. The buffer then belongs to the caller and is freed once the
        // text has been copied.
        std::FILE* err = ::open_memstream(&errText, &errSize);
        std::FILE* out = std::fopen("/dev/null", "w");
        cli::Console console(err, false);
        const int status = cli::CheckCommand::Run(cl, out, console);
        // The hook refers to locals of this pass, so it is taken out before they go away; a later
        // run would otherwise call it with dangling references.
        cli::CheckCommand::SetBeforeFix({});
        std::fclose(out);
        std::fclose(err);
        const std::string said(errText, errSize);
        std::free(errText);

        EXPECT_EQ(status, 1);
        EXPECT_NE(
            said.find("quillmark-cli: " + changing + ": changed since it was read; not fixed\n"),
            std::string::npos)
            << said;
        // The other file is mended although the first was refused, and the count covers what was
        // really written: one line in one file, in the singular.
        EXPECT_NE(said.find("quillmark-cli: fixed 1 line in 1 file\n"), std::string::npos) << said;
        EXPECT_EQ(TempFolder::Read(kept), fixed);
        if (row.left) {
            EXPECT_EQ(TempFolder::Read(changing), *row.left);
        } else {
            EXPECT_FALSE(fs::exists(changing));
        }
        // Nothing else is left beside them, no temporary either.
        const std::set<std::string> names = row.left ? std::set<std::string>{"modA.bas", "modB.bas"}
                                                     : std::set<std::string>{"modB.bas"};
        // Compares the whole folder, so a temporary file left behind by the refused fix would be
        // noticed.
        EXPECT_EQ(Listing(tree.At("t")), names);
    }
}

// The procedures check counts are the page's, by name, in both readings: for the sample
// project, the fuzzer's corpus and a generated tree.
// A procedure is documented exactly when its section of the page shows the text of a tag:
// '@author and '@version are fields of the file's section only, and document nothing.
TEST(CliCheckPages, DocumentedIsWhatThePageSectionShows) {
    TempFolder tree;
    for (const char* tag :
         {"desc", "param a", "return", "example", "since", "usage", "author", "version"}) {
        // The entry "param a" carries the parameter's name for the tag, so a shorter word stands
        // in for it in the file name. Option Explicit ends the file's own block, which leaves the
        // tag under test to the procedure alone.
        const std::string path =
            tree.Write(std::string("m_") + (tag[0] == 'p' ? "param" : tag) + ".bas",
                       "Attribute VB_Name = \"m\"\r\n'@desc File.\r\nOption Explicit\r\n\r\n'@" +
                           std::string(tag) + " Zq9\r\nPublic Sub S(a)\r\nEnd Sub\r\n");
        for (const Reading reading : {Reading::kDefault, Reading::kExtended}) {
            SCOPED_TRACE(std::string(tag) + (reading == Reading::kExtended ? ", extended" : ""));
            RecordingPrompts prompts;
            FixedPageSettings settings("", "", reading);
            const std::string page = CreateFileReport(path, settings, prompts);
            // The search for the marker starts at the procedure's heading. The file's section
            // comes before it, so a marker shown there does not count as shown for the procedure.
            const std::size_t section = page.find("<h3>Method: ");
            ASSERT_NE(section, std::string::npos);
            Quillmark scanner(prompts, reading);
            scanner.ReadFileIntoCollection(path);
            const DocCheck::Result r = DocCheck::Run(scanner);
            // Compares two yes-or-no answers, so it fails both when a tag counts without being
            // shown and when it is shown without counting.
            EXPECT_EQ(r.documented == 1, page.find("Zq9", section) != std::string::npos);
        }
    }
}

TEST(CliCheckPages, TheProceduresAreThePagesHeadings) {
    namespace fs = std::filesystem;
    TempFolder generated;
    bench::Rng rng(11);
    for (const char* ext : {"bas", "cls", "frm", "asp", "inc"}) {
        for (int i = 0; i < 3; ++i) {
            const std::string module = std::string("gen") + ext + std::to_string(i);
            // Gives files with 2, 4 and 6 procedures, so the order of several headings on a page
            // is tested and not just a single one.
            generated.Write(module + "." + ext, bench::SourceFile(module, ext, rng, 2 + 2 * i));
        }
    }
    std::vector<std::string> files;
    for (const std::string& root :
         {std::string(QM_EXAMPLES), generated.Path(), std::string(QM_FUZZ_CORPUS)}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path().string());
            }
        }
    }
    // The generated tree accounts for 15 files, so at least 6 must come from the sample project
    // and the corpus. A wrong or empty folder would otherwise shrink the test without a sign.
    ASSERT_GT(files.size(), 20u);
    for (const auto& [reading, name] : {std::pair{Reading::kDefault, "default reading"},
                                        std::pair{Reading::kExtended, "extended reading"}}) {
        for (const std::string& path : files) {
            SCOPED_TRACE(path);
            SCOPED_TRACE(name);
            RecordingPrompts prompts;
            FixedPageSettings settings("", "", reading);
            const std::string page = CreateFileReport(path, settings, prompts);
            std::vector<std::string> headings;
            for (std::size_t at = page.find("<h3>Method: "); at != std::string::npos;
                 at = page.find("<h3>Method: ", at + 1)) {
                // 12 is the length of "<h3>Method: ", so the heading's text starts here and runs
                // up to its closing tag. Change both if the page's markup changes.
                const std::size_t from = at + 12;
                headings.push_back(page.substr(from, page.find("</h3>", from) - from));
            }
            Quillmark scanner(prompts, reading);
            scanner.ReadFileIntoCollection(path);
            DocCheck::Options options;
            // The declarations are compared by name below, so the check is told to keep them in
            // its result.
            options.keepDeclarations = true;
            const DocCheck::Result r = DocCheck::Run(scanner, options);
            std::vector<std::string> names;
            for (const std::string& declaration : r.declarations) {
                // Puts the declaration into the form that the page gives its headings, so the two
                // can be compared as strings, also where a declaration runs over several lines.
                AppendWithLineBreaks(names.emplace_back(), declaration);
            }
            EXPECT_EQ(r.procedures, static_cast<long>(headings.size()));
            // The count alone would not show a procedure taken for another one. This compares the
            // texts one by one and in the order of the page.
            EXPECT_EQ(names, headings);
        }
    }
}

// A run that collects nothing still writes a whole JSON document and a SARIF log of no result
// (a CI step that uploads the log refuses an empty file), and fails as before.
TEST(CliCheckGate, NothingCollectedIsStillAWholeDocument) {
    TempFolder tree;
    tree.Write("notes/readme.txt", "x\r\n");
    const auto json = CliProcess::Run({"check", "--format", "json", tree.At("notes")});
    EXPECT_EQ(json.status, 1);
    const QJsonObject summary = ParseJson(json.out).object()["summary"].toObject();
    // The default of -1 tells a missing number from a real 0. In the same way, isNull in the next
    // check is false for a missing key, so the coverage has to be written out as null.
    EXPECT_EQ(summary["files"].toInt(-1), 0) << json.out;
    EXPECT_TRUE(summary["coverage"].isNull()) << json.out;
    const auto sarif = CliProcess::Run({"check", "--format", "sarif", tree.At("notes")});
    EXPECT_EQ(sarif.status, 1);
    EXPECT_NE(sarif.err.find("Please choose some files."), std::string::npos) << sarif.err;
    const QJsonArray runs = ParseJson(sarif.out).object()["runs"].toArray();
    ASSERT_EQ(runs.size(), 1) << sarif.out;
    EXPECT_TRUE(runs[0].toObject()["results"].toArray().isEmpty()) << sarif.out;
    const std::string tool = SarifMultitool();
    // As in the larger SARIF test, the validator is optional. The shape of the empty log has been
    // checked before this point.
    if (!fs::exists(tool)) {
        GTEST_SKIP() << "the SARIF validator is not installed: scripts/install-sarif-tool";
    }
    const std::string log = tree.Write("check.sarif", sarif.out);
    const std::string console = tree.At("validation.txt");
    const std::string cmd = "'" + tool + "' validate '" + log + "' -o '" + tree.At("v.sarif") +
                            "' >'" + console + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << TempFolder::Read(console);
    EXPECT_EQ(TempFolder::Read(console).find(": error "), std::string::npos)
        << TempFolder::Read(console);
}

// --select and --ignore choose the kinds reported and fixed, and leave the coverage as it is.
TEST(CliCheckSelect, ReportsAndFixesOnlyTheKindsChosen) {
    TempFolder tree;
    const std::string demo = TempFolder::Read(std::string(QM_SOURCE_DIR) + "/demo/modDemo.bas");
    const std::string summary =
        "quillmark-cli: files: 1, procedures: 2, documented: 1, coverage: 50.00%, reading: "
        "default\n";
    struct Row {
        std::vector<std::string> options;
        std::vector<int> lines;  // of the findings reported
    };
    const std::vector<Row> rows = {
        {{}, {5, 7, 11}},
        {{"--select", "malformed-tag,undocumented-procedure"}, {5, 11}},
        {{"--select", "malformed-tag", "--select", "parameter-mismatch"}, {5, 7}},
        {{"--ignore", "malformed-tag"}, {7, 11}},
        {{"--select", "malformed-tag,parameter-mismatch", "--ignore", "malformed-tag"}, {7}},
    };
    // Works on a copy, because the last two runs are allowed to rewrite the file they are given.
    const std::string path = tree.Write("src/modDemo.bas", demo);
    for (const Row& row : rows) {
        std::vector<std::string> args = {"check"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.push_back(path);
        const auto r = CliProcess::Run(args);
        std::string lines;
        for (const int line : row.lines) {
            lines += ":" + std::to_string(line);
        }
        SCOPED_TRACE(lines);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string found;
        // Collects the line numbers in the order of the output. After the path is found, at moves
        // to the colon behind it, and the text up to the next colon is taken, so "modDemo.bas:5:
        // warning" adds ":5" and three findings give ":5:7:11".
        for (std::size_t at = 0; (at = r.out.find(path + ":", at)) != std::string::npos;) {
            at += path.size();
            found += r.out.substr(at, r.out.find(':', at + 1) - at);
        }
        EXPECT_EQ(found, lines) << r.out;
        // One summary serves all rows: leaving a kind out hides its findings but does not make a
        // procedure documented.
        EXPECT_EQ(r.err, summary);
    }
    // A fix of a kind left out is not made.
    const auto fixed = CliProcess::Run({"check", "--fix", "--ignore", "malformed-tag", path});
    // The file does hold a malformed tag that could be mended, as the next run proves, so the
    // unchanged bytes are due to --ignore.
    EXPECT_EQ(TempFolder::Read(path), demo) << fixed.err;
    const auto mended = CliProcess::Run({"check", "--fix", "--select", "malformed-tag", path});
    EXPECT_NE(TempFolder::Read(path), demo) << mended.err;
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// The source with one line (counted from 1, CR LF breaks) put in place of its own.
std::string WithLine(const std::string& source, int number, const std::string& line) {
    std::size_t start = 0;
    for (int i = 1; i < number; ++i) {
        start = source.find("\r\n", start) + 2;
    }
    const std::size_t end = source.find("\r\n", start);
    return source.substr(0, start) + line + source.substr(end);
}

// Base64 text is plain ASCII, so the Latin-1 step loses nothing. The result is raw bytes that need
// not be valid UTF-8.
std::string FromBase64(const QJsonValue& v) {
    return QByteArray::fromBase64(v.toString().toLatin1()).toStdString();
}

}  // namespace

// A script that writes back JSON's replacementBytes, or applies SARIF's fixes, gets the very
// bytes --fix writes, in any encoding: the text forms would put U+FFFD in a Windows-1252 or a
// GBK line.
TEST(CliCheckFix, JsonAndSarifReplacementsAreTheBytesFixWrites) {
    CliProcess::ConfigHome();
    // Each source has letters beyond ASCII on the lines to be fixed. A hex escape goes on for as
    // long as hex digits follow, so the character after one must not be a digit or a letter from a
    // to f; otherwise the literal has to be split.
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"Windows-1252",
         "Attribute VB_Name = \"m\"\r\n'@desc Caf\xe9.\r\nOption Explicit\r\n\r\n"
         "'@desc Le caf\xe9's prix.\r\n'@Return Caf\xe9 x\r\nPublic Function P()\r\n"
         "End Function\r\n"},
        {"GBK",
         "Attribute VB_Name = \"m\"\r\n'@desc \xc4\xe3\xba\xc3.\r\nOption Explicit\r\n\r\n"
         "  ' @desc \xc4\xe3's \xba\xc3.\r\n'@param a \xc4\xe3 it's\r\nPublic Sub S(a)\r\n"},
        {"UTF-8",
         "Attribute VB_Name = \"m\"\r\n'@desc Caf\xc3\xa9.\r\nOption Explicit\r\n\r\n"
         "'@desc Caf\xc3\xa9's 'x'.\r\n'@Desc: Caf\xc3\xa9\r\nPublic Sub S()\r\n"},
    };
    for (const auto& [name, source] : sources) {
        SCOPED_TRACE(name);
        TempFolder tree;
        const std::string path = tree.Write("m.bas", source);
        // Both reports are made before --fix touches the file, so their line numbers and offsets
        // refer to source, to which they are applied below.
        const auto json = CliProcess::Run({"check", "--format", "json", path});
        const auto sarif = CliProcess::Run({"check", "--format", "sarif", path});
        ASSERT_EQ(CliProcess::Run({"check", "--fix", path}).status, 0);
        const std::string fixed = TempFolder::Read(path);
        // Without this, a run that fixed nothing and reports that propose nothing would agree with
        // each other, and the test would pass on no evidence.
        ASSERT_NE(fixed, source);

        std::string byJson = source;
        for (const QJsonValue& f :
             ParseJson(json.out).object()["files"].toArray()[0].toObject()["findings"].toArray()) {
            if (f.toObject().contains("replacementBytes")) {
                // The value is the whole new line without its break. The number of lines stays the
                // same, so the numbers of later findings still hold after earlier lines have
                // changed length.
                byJson = WithLine(byJson, f.toObject()["line"].toInt(),
                                  FromBase64(f.toObject()["replacementBytes"]));
            }
        }
        EXPECT_EQ(byJson, fixed);

        // SARIF's replacements, applied from the last to the first so that the offsets hold.
        struct Change {
            std::size_t at;
            std::size_t removed;
            std::string inserted;
        };
        std::vector<Change> changes;
        const QJsonObject run = ParseJson(sarif.out).object()["runs"].toArray()[0].toObject();
        for (const QJsonValue& result : run["results"].toArray()) {
            for (const QJsonValue& fix : result.toObject()["fixes"].toArray()) {
                const QJsonObject r = fix.toObject()["artifactChanges"]
                                          .toArray()[0]
                                          .toObject()["replacements"]
                                          .toArray()[0]
                                          .toObject();
                const QJsonObject region = r["deletedRegion"].toObject();
                const QJsonObject content = r["insertedContent"].toObject();
                Change c;
                // A region comes in one of two forms. The byte form counts from the start of the
                // file and can be used directly; the column form first needs the start of its
                // line.
                if (region.contains("byteOffset")) {
                    c.at = static_cast<std::size_t>(region["byteOffset"].toInt());
                    c.removed = static_cast<std::size_t>(region["byteLength"].toInt());
                } else {
                    // By columns only where the line is ASCII up to the region's end.
                    std::size_t start = 0;
                    for (int i = 1; i < region["startLine"].toInt(); ++i) {
                        start = source.find("\r\n", start) + 2;
                    }
                    // The first column is 1, hence the subtraction, and the end column lies just
                    // past the region: columns 1 to 8 remove 7 bytes.
                    c.at = start + static_cast<std::size_t>(region["startColumn"].toInt() - 1);
                    c.removed = static_cast<std::size_t>(region["endColumn"].toInt() -
                                                         region["startColumn"].toInt());
                    for (std::size_t b = start; b < c.at + c.removed; ++b) {
                        EXPECT_LT(static_cast<unsigned char>(source[b]), 0x80);
                    }
                }
                // Content that was written as bytes comes in Base64 under "binary"; otherwise the
                // text is taken as UTF-8.
                c.inserted = content.contains("binary") ? FromBase64(content["binary"])
                                                        : content["text"].toString().toStdString();
                changes.push_back(c);
            }
        }
        std::string bySarif = source;
        // The changes stand in the order of the results, so going backwards relies on the results
        // being in the order of the file. A replacement of another length moves what lies behind
        // it, and that part has already been dealt with.
        for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
            bySarif.replace(c->at, c->removed, c->inserted);
        }
        EXPECT_EQ(bySarif, fixed);
    }
}

}  // namespace qm::test
