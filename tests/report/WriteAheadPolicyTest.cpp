// Which pages of a project run may be written ahead of their turn: only those whose file is
// certain whatever happens before their turn, and none where a page could land elsewhere.

#include "report/project/WriteAheadPolicy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

// The state of the output folder when the policy is built. HoldsLink has a link to a file that
// exists, HoldsDanglingLink a link whose target does not, and Missing is a folder that is not
// created at all.
enum class Output { Plain, HoldsLink, HoldsDanglingLink, Missing };

struct PolicyCase {
    const char* name;
    // May repeat a path or share a file name between folders: Main.bas and old/Main.bas would both
    // become Main.bas.htm, so neither page is certain.
    std::vector<std::string> entries;  // paths below the source folder
    Output output;
    // File name asked about -> whether its page may be written ahead (to NAME.htm).
    std::map<std::string, bool> ahead;
};

// GoogleTest finds this overload through the namespace of PolicyCase, so a failing case is shown
// by its name.
void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << c.name;
}

const PolicyCase kCases[] = {
    {"names no other entry has go ahead",
     {"Main.bas", "forms/frmMain.frm", "Util.cls"},
     Output::Plain,
     {{"Main.bas", true}, {"frmMain.frm", true}, {"Util.cls", true}}},
    {"a name two folders share waits, the others go ahead",
     {"Main.bas", "old/Main.bas", "Util.cls"},
     Output::Plain,
     {{"Main.bas", false}, {"Util.cls", true}}},
    {"the same path listed twice waits",
     {"Main.bas", "Main.bas", "Util.cls"},
     Output::Plain,
     {{"Main.bas", false}, {"Util.cls", true}}},
    {"names that differ only in letter case wait",
     {"Main.bas", "old/MAIN.BAS", "Util.cls"},
     Output::Plain,
     {{"Main.bas", false}, {"MAIN.BAS", false}, {"Util.cls", true}}},
    {"a name that is not in the list waits",
     {"Main.bas", "Util.cls"},
     Output::Plain,
     {{"Other.bas", false}, {"", false}}},
    {"a name with a byte above 127 in the list stops every page",
     {"Main.bas",
      "\xc3\x9c"
      "bung.bas"},
     Output::Plain,
     {{"Main.bas", false},
      {"\xc3\x9c"
       "bung.bas",
       false}}},
    {"a name with a tilde in the list stops every page",
     {"Main.bas", "MAIN~1.BAS"},
     Output::Plain,
     {{"Main.bas", false}, {"MAIN~1.BAS", false}}},
    {"an output folder holding a link stops every page",
     {"Main.bas", "Util.cls"},
     Output::HoldsLink,
     {{"Main.bas", false}, {"Util.cls", false}}},
    {"an output folder holding a dangling link stops every page",
     {"Main.bas", "Util.cls"},
     Output::HoldsDanglingLink,
     {{"Main.bas", false}, {"Util.cls", false}}},
    {"an output folder that cannot be read stops every page",
     {"Main.bas", "Util.cls"},
     Output::Missing,
     {{"Main.bas", false}, {"Util.cls", false}}},
};

class WriteAheadPolicyCase : public testing::TestWithParam<PolicyCase> {};

TEST_P(WriteAheadPolicyCase, WritesAheadOnlyPagesWhoseFileIsCertain) {
    const PolicyCase& c = GetParam();
    test::TempFolder tmp;
    std::vector<std::string> entries;
    for (const std::string& e : c.entries) {
        // These are paths only: the test writes no source files, so just the names and the output
        // folder tell the cases apart.
        entries.push_back(tmp.At("Src/" + e));
    }
    const std::string docs = tmp.At("Docs");
    if (c.output != Output::Missing) {
        std::filesystem::create_directories(docs);
    }
    if (c.output == Output::HoldsLink) {
        tmp.Write("elsewhere.htm", "");
        // The link bears the name of no page the case asks about, yet Main.bas and Util.cls must
        // both wait: one link anywhere in the folder is enough.
        std::filesystem::create_symlink(tmp.At("elsewhere.htm"), docs + "/Later.bas.htm");
    } else if (c.output == Output::HoldsDanglingLink) {
        // Later.bas.htm is not created, so Early.bas.htm points at nothing. A test for existence
        // that follows links would miss it.
        std::filesystem::create_symlink(docs + "/Later.bas.htm", docs + "/Early.bas.htm");
    }

    const WriteAheadPolicy policy(entries, docs);
    for (const auto& [fileName, ahead] : c.ahead) {
        // An empty path means that the page has to wait. For frmMain.frm the path is
        // frmMain.frm.htm directly in docs: the forms/ of its entry leaves no trace.
        EXPECT_EQ(policy.PathFor(fileName), ahead ? docs + "/" + fileName + ".htm" : "")
            << fileName;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteAheadPolicyCase, testing::ValuesIn(kCases), test::CaseName());

}  // namespace
}  // namespace qm
