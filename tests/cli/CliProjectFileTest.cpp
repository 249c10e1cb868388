// quillmark.ini: project and check with no arguments take the file's settings and give the same
// output whatever the per-user settings hold; the command line wins over the file; a file that
// cannot be taken is a usage error naming it; the run says which reading and file it used.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "report/settings/SettingsStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// A module with one documented procedure and one that only the extended reading shows.
const char* const kModule =
    "'@desc Sums\r\nOption Explicit\r\n\r\n'@desc Adds\r\nPublic Function Add(a)\r\nEnd "
    "Function\r\n\r\n' Doubles.\r\nFriend Function Twice(a)\r\nEnd Function\r\n";
const char* const kPage = "<%\r\n'@desc Page\r\nPublic Function X()\r\nEnd Function\r\n%>\r\n";

std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) {
            files[fs::relative(e.path(), folder).string()] = TempFolder::Read(e.path().string());
        }
    }
    return files;
}

class CliProjectFile : public ::testing::Test {
  protected:
    void SetUp() override {
        CliProcess::ConfigHome();
        repo.Write("src/modA.bas", kModule);
        repo.Write("web/a.asp", kPage);
        repo.Write("doc/head.htm", "<p>team header</p>\r\n");
        repo.Write("quillmark.ini",
                   "[project]\nroot = .\noutput = public\nvb = src\nasp = web\n"
                   "[pages]\nheader-file = doc/head.htm\n"
                   "[check]\nignore = parameter-mismatch\n");
        repo.Write("sub/keep", "");
    }
    void FillUserSettings() {
        SettingsStore store;
        store.SetHeader("<p>my own header</p>");
        store.SetFooter("<p>my own footer</p>");
        store.SetExtendedReading(true);
    }
    static void EmptyUserSettings() { fs::remove_all(CliProcess::ConfigHome() + "/Quillmark"); }
    CliProcess::Result InRepo(const std::vector<std::string>& args, const std::string& at = "sub") {
        return CliProcess::Run(args, {repo.At(at), false});
    }

    TempFolder repo;
};

TEST_F(CliProjectFile, SameOutputUnderEmptyAndFilledUserSettings) {
    std::vector<std::map<std::string, std::string>> pages;
    std::vector<std::string> checks;
    for (const bool filled : {false, true}) {
        filled ? FillUserSettings() : EmptyUserSettings();
        fs::remove_all(repo.At("public"));
        const auto project = InRepo({"project"});
        ASSERT_EQ(project.status, 0) << project.err;
        pages.push_back(Files(repo.At("public")));
        const auto check = InRepo({"check", "--format", "json"});
        EXPECT_EQ(check.status, 0) << check.err;
        checks.push_back(check.out + check.err);
    }
    EXPECT_EQ(pages[0], pages[1]);
    EXPECT_EQ(checks[0], checks[1]);
    ASSERT_EQ(pages[0].size(), 3u);  // two pages and the index
    EXPECT_NE(pages[0]["modA.bas.htm"].find("<p>team header</p>\r\n"), std::string::npos);
    // The default reading: Friend Twice is no procedure of the page.
    EXPECT_EQ(pages[0]["modA.bas.htm"].find("Twice"), std::string::npos);
    EXPECT_NE(checks[0].find("\"reading\": \"default\""), std::string::npos) << checks[0];
    EXPECT_NE(checks[0].find("\"projectFile\": \"" + repo.At("quillmark.ini") + "\""),
              std::string::npos);

    // The same run spelled out on the command line, without the file, gives the same pages.
    EmptyUserSettings();
    fs::remove_all(repo.At("public"));
    const auto spelled =
        InRepo({"project", "--no-config", "--root", repo.Path(), "--output", repo.At("public"),
                "--header-file", repo.At("doc/head.htm"), "--filter", "vb", repo.At("src"),
                "--filter", "asp", repo.At("web")});
    ASSERT_EQ(spelled.status, 0) << spelled.err;
    EXPECT_EQ(Files(repo.At("public")), pages[0]);
}

TEST_F(CliProjectFile, StatesTheReadingAndTheFileInTheSummaryAndSarif) {
    EmptyUserSettings();
    const auto text = InRepo({"check"});
    EXPECT_EQ(text.err,
              "quillmark-cli: files: 2, procedures: 2, documented: 2, coverage: "
              "100.00%, reading: default, project file: " +
                  repo.At("quillmark.ini") + "\n");
    const auto sarif = InRepo({"check", "--extended", "--format", "sarif"});
    EXPECT_NE(sarif.out.find("\"reading\": \"extended\",\n                \"projectFile\": \"" +
                             repo.At("quillmark.ini") + "\""),
              std::string::npos)
        << sarif.out;
    // Without a project file the summary says the reading alone, and --no-config ignores one.
    const auto none = InRepo({"check", "--no-config", "src"}, ".");
    EXPECT_EQ(none.err.substr(none.err.rfind(", reading")), ", reading: default\n");
}

// What the command line gives wins over the file.
TEST_F(CliProjectFile, CommandLineOverridesTheFile) {
    EmptyUserSettings();
    repo.Write("quillmark.ini",
               "[project]\nroot = .\noutput = public\nvb = src\nasp = web\n"
               "[pages]\nextended = yes\n[check]\nformat = json\nmin-coverage = 100\n");
    const auto fromFile = InRepo({"check"});
    EXPECT_EQ(fromFile.out.front(), '{');
    EXPECT_NE(fromFile.err.find("files: 2, procedures: 3, documented: 3, coverage: 100.00%, "
                                "reading: extended"),
              std::string::npos)
        << fromFile.err;
    const auto overridden = InRepo({"check", "--no-extended", "--format", "text", "--min-coverage",
                                    "0", "--filter", "asp", "../web"});
    EXPECT_EQ(overridden.status, 0) << overridden.err;
    EXPECT_EQ(overridden.out.find('{'), std::string::npos);
    EXPECT_NE(overridden.err.find("files: 1, procedures: 1, documented: 1, coverage: 100.00%, "
                                  "reading: default"),
              std::string::npos)
        << overridden.err;

    // The gate of the file holds: a procedure left undocumented fails it.
    repo.Write("src/modB.bas", "Option Explicit\r\nPublic Sub Tidy()\r\nEnd Sub\r\n");
    EXPECT_EQ(InRepo({"check"}).status, 1);

    // The title is the site's: a run of the default pages takes the file as well.
    repo.Write("quillmark.ini",
               "[project]\nroot = .\noutput = public\nvb = src\ntitle = Billing\n");
    EXPECT_EQ(InRepo({"project"}).status, 0);
    const auto site = InRepo({"project", "--site", "--output", repo.At("site")});
    EXPECT_EQ(site.status, 0) << site.err;
    EXPECT_NE(TempFolder::Read(repo.At("site/index.htm")).find("Billing"), std::string::npos);

    // --config names a file anywhere; its paths are relative to its own folder.
    TempFolder elsewhere;
    const auto named = CliProcess::Run({"project", "--config", repo.At("quillmark.ini")},
                                       {elsewhere.Path(), false});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_TRUE(fs::exists(repo.At("public/modB.bas.htm")));
}

struct BadFileCase {
    const char* name;
    std::vector<std::string> args;
    const char* ini;    // nullptr: the file is not written
    const char* error;  // after "quillmark-cli: " and the file's path
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

const BadFileCase kBad[] = {
    {"unknown key", {"check"}, "[check]\nminimum = 9\n", ": [check] minimum: unknown key"},
    {"bad format",
     {"check"},
     "[check]\nformat = xml\n",
     ": [check] format: takes text, json, sarif or codequality, not xml"},
    {"bad coverage",
     {"check"},
     "[check]\nmin-coverage = 101\n",
     ": [check] min-coverage: takes a percentage from 0 to 100 with at most six decimals, not "
     "101"},
    {"bad kind", {"check"}, "[check]\nselect = typo\n", ": [check] select: takes kinds of finding"},
    {"bad encoding",
     {"project"},
     "[project]\nsource-encoding = NO-SUCH\n",
     ": [project] source-encoding NO-SUCH: not an encoding this system reads"},
    {"missing --config", {"check", "--config", "none.ini"}, nullptr, ": File not found"},
    {"both --config and --no-config",
     {"check", "--no-config", "--config", "a.ini"},
     nullptr,
     "--config and --no-config cannot be given together"},
};

class CliProjectFileRefused : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(CliProjectFileRefused, UsageErrorNamingTheFile) {
    TempFolder repo;
    repo.Write("src/modA.bas", kModule);
    if (GetParam().ini != nullptr) {
        repo.Write("quillmark.ini", GetParam().ini);
    }
    const auto r = CliProcess::Run(GetParam().args, {repo.Path(), false});
    EXPECT_EQ(r.status, 2);
    const std::string named = GetParam().ini                     ? repo.At("quillmark.ini")
                              : GetParam().args[1] == "--config" ? "--config none.ini"
                                                                 : "";
    EXPECT_EQ(r.err.rfind("quillmark-cli: " + named + GetParam().error, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CliProjectFileRefused, ::testing::ValuesIn(kBad), CaseName());

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// init writes a file that project and check take as it is: the folders of each kind, the
// hidden and output folders passed over; an existing file is kept unless --force.
TEST(CliInit, WritesTheFoldersOfEachKindAndKeepsAnExistingFile) {
    TempFolder repo;
    repo.Write("vb6/Billing/modA.bas", kModule);
    repo.Write("vb6/Forms/frmMain.frm", kModule);
    repo.Write("lib/clsX.cls", kModule);
    repo.Write("site/a.asp", kPage);
    repo.Write("site/inc/util.inc", kPage);
    repo.Write(".git/x.bas", kModule);
    repo.Write("docs/old.bas", kModule);
    repo.Write("README.txt", "");
    const auto init = CliProcess::Run({"init"}, {repo.Path(), false});
    ASSERT_EQ(init.status, 0) << init.err;
    EXPECT_EQ(TempFolder::Read(repo.At("quillmark.ini")),
              "[project]\nroot = .\noutput = docs\nvb = lib, vb6\nasp = site\n\n"
              "[pages]\nextended = no\n");
    EXPECT_EQ(init.err, "quillmark-cli: wrote " + repo.At("quillmark.ini") +
                            ": vb = lib, vb6; asp = site; output = docs\n");
    const auto check = CliProcess::Run({"check"}, {repo.Path(), false});
    EXPECT_NE(check.err.find("files: 5, "), std::string::npos) << check.err;

    repo.Write("quillmark.ini", "[check]\nformat = json\n");
    const auto again = CliProcess::Run({"init"}, {repo.Path(), false});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(TempFolder::Read(repo.At("quillmark.ini")), "[check]\nformat = json\n");
    EXPECT_EQ(CliProcess::Run({"init", "--force"}, {repo.Path(), false}).status, 0);
    EXPECT_NE(TempFolder::Read(repo.At("quillmark.ini")).find("vb = lib, vb6\n"),
              std::string::npos);

    // Sources in the folder itself: "." for that kind; nothing to document: nothing written.
    TempFolder flat;
    flat.Write("a.bas", kModule);
    flat.Write("web/b.asp", kPage);
    ASSERT_EQ(CliProcess::Run({"init"}, {flat.Path(), false}).status, 0);
    EXPECT_NE(TempFolder::Read(flat.At("quillmark.ini")).find("vb = .\nasp = web\n"),
              std::string::npos);
    TempFolder none;
    EXPECT_EQ(CliProcess::Run({"init"}, {none.Path(), false}).status, 1);
    EXPECT_FALSE(fs::exists(none.At("quillmark.ini")));
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// In the default reading, check says once how many procedures more the extended reading would
// document, when that is many; not in the extended reading, not for a few.
TEST(CliExtendedHint, SaysHowManyMoreTheExtendedReadingDocuments) {
    CliProcess::ConfigHome();
    TempFolder repo;
    const auto module = [](int procedures) {
        std::string text = "'\r\n'@desc Helpers\r\nOption Explicit\r\n";
        for (int i = 0; i < procedures; ++i) {
            text += "\r\n' Does step " + std::to_string(i) + ".\r\nPublic Sub S" +
                    std::to_string(i) + "()\r\nEnd Sub\r\n";
        }
        return text;
    };
    repo.Write("many/modA.bas", module(60));
    repo.Write("many/modB.bas", module(60));
    repo.Write("few/modC.bas", module(99));
    const auto many = CliProcess::Run({"check", "many"}, {repo.Path(), false});
    EXPECT_TRUE(many.err.ends_with(
        "reading: default\nquillmark-cli: --extended would document at least 120 more "
        "procedures (from plain comments, ' @tags, VB_Description and declarations this "
        "reading does not show)\n"))
        << many.err;
    const auto extended = CliProcess::Run({"check", "--extended", "many"}, {repo.Path(), false});
    EXPECT_EQ(extended.err.find("--extended would"), std::string::npos) << extended.err;
    const auto few = CliProcess::Run({"check", "few"}, {repo.Path(), false});
    EXPECT_EQ(few.err.find("--extended would"), std::string::npos) << few.err;
    EXPECT_EQ(CliProcess::Run({"check", "-q", "many"}, {repo.Path(), false}).err, "");
}

}  // namespace
}  // namespace qm::test
