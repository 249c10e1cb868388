// A .vbp or .vbg given as a PATH: exactly the sources it names are documented, their Windows
// paths (backslashes, any letter case, relative to the file that names them) found here; an
// entry that names nothing is named and fails the run, the rest documented.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/fs/VbProject.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The same text serves for the .frm, .bas, .cls and .ctl files alike, as these tests are about
// which files are found, not about what their pages say.
const char* const kModule = "'@desc A module\r\nOption Explicit\r\n";

// Names of the direct entries only. That is enough here because these runs go without --site and
// put the pages of sources from different folders side by side in the output folder.
std::set<std::string> Pages(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// Builds a tree in which the project files spell paths the Windows way while the disk has other
// letter case: Forms\FRMMAIN.FRM is forms/frmMain.frm, and ..\Shared\ClsInvoice.cls leads out of
// App to shared/clsInvoice.cls. Matching names exactly would lose these sources.
class CliVbProject : public ::testing::Test {
  protected:
    void SetUp() override {
        CliProcess::ConfigHome();
        // Four of these entries name sources: Form, Module, Class and UserControl. Type,
        // Reference, Object and Name do not, and must give neither a page nor a message.
        tree.Write("App/Billing.vbp",
                   "Type=Exe\r\n"
                   "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#stdole2.tlb#OLE\r\n"
                   "Form=Forms\\FRMMAIN.FRM\r\n"
                   "Module=modMain; modMain.bas\r\n"
                   "Class=clsInvoice; ..\\Shared\\ClsInvoice.cls\r\n"
                   "UserControl=ctlGrid.ctl\r\n"
                   "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; mscomctl.ocx\r\n"
                   "Name=\"Billing\"\r\n");
        tree.Write("App/forms/frmMain.frm", kModule);
        tree.Write("App/modMain.bas", kModule);
        tree.Write("App/ctlGrid.ctl", kModule);
        tree.Write("App/modUnused.bas", kModule);  // in the folder, not in the project
        tree.Write("shared/clsInvoice.cls", kModule);
        tree.Write("Tools/Tools.vbp", "Module=modTools; MODTOOLS.BAS\r\n");
        tree.Write("Tools/modTools.bas", kModule);
        // Billing is named twice, as the startup project and as a project, to show that its
        // sources are still documented once.
        tree.Write("All.vbg",
                   "VBGROUP 5.0\r\nStartupProject=App\\Billing.vbp\r\nProject=tools\\tools.vbp\r\n"
                   "Project=App\\Billing.vbp\r\n");
    }
    // Runs project on one PATH. The output folder is removed first, so that Pages sees only what
    // this run wrote; the command creates it again. The root is the whole tree, since Billing also
    // takes a source from outside App.
    CliProcess::Result Project(const std::string& path) {
        fs::remove_all(tree.At("out"));
        return CliProcess::Run(
            {"project", "--root", tree.Path(), "--output", tree.At("out"), path});
    }
    TempFolder tree;
};

TEST_F(CliVbProject, DocumentsExactlyTheSourcesItNames) {
    const auto r = Project(tree.At("App/Billing.vbp"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole set is compared, so a page for modUnused.bas, which lies in the folder but is not
    // in the project, would fail the test.
    EXPECT_EQ(Pages(tree.At("out")),
              (std::set<std::string>{"frmMain.frm.htm", "modMain.bas.htm", "clsInvoice.cls.htm",
                                     "ctlGrid.ctl.htm", "index.htm"}));
    const std::string index = TempFolder::Read(tree.At("out/index.htm"));
    EXPECT_LT(index.find("App/forms/frmMain.frm"), index.find("shared/clsInvoice.cls"));

    // A group: its projects in turn, each once.
    const auto group = Project(tree.At("All.vbg"));
    EXPECT_EQ(group.status, 0) << group.err;
    // Six files: the four pages of Billing, the one of modTools and index.htm.
    EXPECT_EQ(Pages(tree.At("out")).size(), 6u);
    EXPECT_EQ(Pages(tree.At("out")).count("modTools.bas.htm"), 1u);

    // check takes it the same way.
    const auto check = CliProcess::Run({"check", tree.At("App/Billing.vbp")});
    // The comma closes the number, so that 40 files could not pass for 4.
    EXPECT_NE(check.err.find("files: 4, "), std::string::npos) << check.err;
}

TEST_F(CliVbProject, AnEntryThatNamesNothingIsNamed) {
    // Replaces the project of the fixture with one good entry and two that lead nowhere: a path on
    // a Windows drive and a file in a folder that does not exist.
    tree.Write("App/Billing.vbp",
               "Module=modMain; modMain.bas\r\nClass=clsGone; C:\\src\\clsGone.cls\r\n"
               "Form=gone\\frmGone.frm\r\n");
    const auto r = Project(tree.At("App/Billing.vbp"));
    EXPECT_EQ(r.status, 1);
    // Each bad entry is quoted as written in the project, key included, so it can be found there
    // again. The summary counts pages only, so it says 0 failed while the status is 1.
    EXPECT_EQ(r.err, "quillmark-cli: " + tree.At("App/Billing.vbp") +
                         ": Class=clsGone; C:\\src\\clsGone.cls: File not found\n"
                         "quillmark-cli: " +
                         tree.At("App/Billing.vbp") +
                         ": Form=gone\\frmGone.frm: File not found\n"
                         "quillmark-cli: 1 page written, 0 failed\n");
    EXPECT_EQ(Pages(tree.At("out")), (std::set<std::string>{"modMain.bas.htm", "index.htm"}));
}

// A Windows path given where a path of here belongs is answered with the path to write.
TEST(CliPathMessages, AFileForAFolderAndABackslashPathAreToldApart) {
    CliProcess::ConfigHome();
    TempFolder tree;
    const std::string src = tree.Write("src/modA.bas", kModule);
    const auto root = CliProcess::Run({"project", "--root", src, "--output", tree.At("o"), src});
    EXPECT_EQ(root.err, "quillmark-cli: --root " + src + " is a file, not a folder\n");
    const auto out = CliProcess::Run({"project", "--root", tree.Path(), "--output", src, src});
    EXPECT_EQ(out.err, "quillmark-cli: --output " + src + " is a file, not a folder\n");
    // The source was given as the output folder in the run above; it must come out unchanged.
    EXPECT_EQ(TempFolder::Read(src), kModule);
    // A backslash is an ordinary character in a file name here, so this names a single file called
    // "src\modA.bas", which does not exist even though src/modA.bas does.
    const auto slashed = CliProcess::Run({"check", "src\\modA.bas"}, {tree.Path(), false});
    EXPECT_EQ(slashed.err.substr(0, slashed.err.find('\n')),
              "quillmark-cli: src\\modA.bas: not collected completely: Path not found (folders "
              "are separated by / here: src/modA.bas)");
    // The message is searched for only up to the remark on the drive, so the text after it may
    // change without breaking this test.
    const auto drive = CliProcess::Run(
        {"project", "--root", "C:\\src", "--output", tree.At("o"), src}, {tree.Path(), false});
    EXPECT_NE(drive.err.find("--root C:\\src: This folder does not exist. Please choose a valid "
                             "folder. (a Windows drive such as C: names nothing here"),
              std::string::npos)
        << drive.err;
}

TEST(VbProjectResolve, FindsEachStepInAnyLetterCase) {
    TempFolder dir;
    // An empty file is enough, because Resolve is asked only for the path. It must return the
    // spelling on disk, not the one asked for.
    dir.Write("Src/Sub/Mod.BAS", "");
    EXPECT_EQ(VbProject::Resolve(dir.Path(), "src\\SUB\\mod.bas"), dir.At("Src/Sub/Mod.BAS"));
    // From Src/Sub, ".." goes up to Src, "sub" finds Sub again, "." stays there and "Mod.bas"
    // finds Mod.BAS.
    EXPECT_EQ(VbProject::Resolve(dir.At("Src/Sub"), "..\\sub\\.\\Mod.bas"),
              dir.At("Src/Sub/Mod.BAS"));
    EXPECT_EQ(VbProject::Resolve(dir.Path(), "src/sub/mod.bas"), dir.At("Src/Sub/Mod.BAS"));
    EXPECT_EQ(VbProject::Resolve(dir.Path(), "src\\sub"), "");  // a folder, no source
    // The drive is not dropped to try the rest below the folder: Src/Sub/Mod.BAS exists there, and
    // the answer is still the empty string, which means not found.
    EXPECT_EQ(VbProject::Resolve(dir.Path(), "C:\\Src\\Sub\\Mod.BAS"), "");
    EXPECT_EQ(VbProject::Resolve(dir.Path(), "src\\none.bas"), "");
    // None of these files exist: the answer rests on the extension alone, in any letter case.
    EXPECT_TRUE(VbProject::IsProjectFile("a/B.VBP"));
    EXPECT_TRUE(VbProject::IsProjectFile("g.Vbg"));
    EXPECT_FALSE(VbProject::IsProjectFile("a.vbw"));
}

}  // namespace
}  // namespace qm::test
