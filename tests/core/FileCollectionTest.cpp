#include "core/fs/FileCollection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempFolder.h"

namespace qm {
namespace {

const std::string kBasic = "Visual Basic (*.frm, *.bas, *.cls, *.ctl)";
const std::string kAsp = "ASP (*.asp, *.inc)";

class FileCollectionTest : public ::testing::Test {
  protected:
    // Drops the paths with the current filter; returns the items that failed.
    int Drop(const std::vector<std::string>& paths) {
        return collection.AddDropped(paths, [this](const std::string& path, const std::exception&) {
            failedItems.push_back(path);
        });
    }
    // Paths relative to the temporary folder, for readable expectations.
    std::vector<std::string> Relative() const {
        std::vector<std::string> out;
        for (const std::string& p : list) {
            out.push_back(p.rfind(tmp.Path() + "/", 0) == 0 ? p.substr(tmp.Path().size() + 1) : p);
        }
        return out;
    }
    std::string Folder(const std::string& name) const {
        std::filesystem::create_directories(tmp.At(name));
        return tmp.At(name);
    }
    void Link(const std::string& target, const std::string& name) const {
        std::filesystem::create_directory_symlink(target, tmp.At(name));
    }

    test::TempFolder tmp;
    std::vector<std::string> list;
    std::string filter = kBasic;
    FileCollection collection{list, [this] { return filter; }};
    std::vector<std::string> failedItems;
};

TEST_F(FileCollectionTest, FolderFilesComeBeforeThoseOfItsSubfoldersDepthFirst) {
    tmp.Write("P/Form1.frm", "");
    tmp.Write("P/Module1.bas", "");
    tmp.Write("P/Sub/Class1.cls", "");
    // A subfolder whose name sorts before the files, and a tree below it that comes whole
    // before the next subfolder.
    tmp.Write("P/A/deep/y.ctl", "");
    tmp.Write("P/A/x.bas", "");
    tmp.Write("P/Z.frm", "");
    tmp.Write("P/notes.txt", "");

    EXPECT_EQ(Drop({Folder("P")}), 0);

    EXPECT_EQ(Relative(),
              (std::vector<std::string>{"P/Form1.frm", "P/Module1.bas", "P/Z.frm", "P/A/x.bas",
                                        "P/A/deep/y.ctl", "P/Sub/Class1.cls"}));
}

TEST_F(FileCollectionTest, SuffixTestLooksAtTheLastThreeCharactersInAnyCase) {
    struct Case {
        std::string name;
        bool basic, asp;  // admitted by each filter
    };
    const std::vector<Case> cases = {
        {"MAIN.BAS", true, false},    {"main.bas", true, false},   {"notes.xfrm", true, false},
        {"MAINFRM", true, false},     {"x.Cls", true, false},      {"x.ctl", true, false},
        {"page.asp", false, true},    {"lib.INC", false, true},    {"asp", false, true},
        {"readme.txt", false, false}, {"x.bas.bak", false, false}, {"as", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp.Write(c.name, "");
        const std::vector<std::pair<std::string, bool>> filters = {{kBasic, c.basic},
                                                                   {kAsp, c.asp}};
        for (const auto& [filterText, admitted] : filters) {
            list.clear();
            filter = filterText;
            EXPECT_EQ(Drop({path}), 0);
            EXPECT_EQ(list, admitted ? std::vector{path} : std::vector<std::string>{})
                << filterText;
            EXPECT_EQ(FileCollection::Admits(filterText, path), admitted) << filterText;
        }
        std::filesystem::remove(path);
    }
}

TEST_F(FileCollectionTest, FilterIsReadAtEveryDropAndTheListKeepsEarlierEntries) {
    const std::string page = tmp.Write("page.asp", "");
    const std::string mod = tmp.Write("mod.bas", "");

    Drop({page, mod});
    EXPECT_EQ(list, std::vector{mod});

    filter = kAsp;
    Drop({page, mod});
    EXPECT_EQ(list, (std::vector{mod, page}));

    // A filter text that names both kinds admits both; one that names neither, nothing.
    filter = "visual basic and asp";
    Drop({page, mod});
    filter = "Text (*.txt)";
    Drop({page, mod});
    EXPECT_EQ(list, (std::vector{mod, page, page, mod}));
}

TEST_F(FileCollectionTest, FolderLinkedIntoItselfIsWalkedOncePerRealFolder) {
    tmp.Write("P/a.bas", "");
    tmp.Write("P/sub/b.bas", "");
    tmp.Write("Shared/s.bas", "");
    Link(tmp.At("P"), "P/sub/up");        // leads back to the top
    Link(tmp.At("P/sub"), "P/again");     // the same real folder under a second name
    Link(tmp.At("Shared"), "P/shared1");  // an outside folder reached twice
    Link(tmp.At("Shared"), "P/shared2");

    EXPECT_EQ(Drop({tmp.At("P")}), 0);

    // "again" sorts before "sub", so the second name is the one walked.
    EXPECT_EQ(Relative(),
              (std::vector<std::string>{"P/a.bas", "P/again/b.bas", "P/shared1/s.bas"}));

    // Each drop is a walk of its own: dropping the tree again lists it again.
    list.clear();
    Drop({tmp.At("P/sub/up"), tmp.At("P")});
    EXPECT_EQ(list.size(), 6u);
}

TEST_F(FileCollectionTest, FoldersWithoutAdmittedFilesAddNothing) {
    tmp.Write("Other/readme.txt", "");
    tmp.Write("Other/Inner/page.asp", "");

    EXPECT_EQ(Drop({Folder("Empty"), tmp.At("Other")}), 0);

    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(failedItems.empty());
}

TEST_F(FileCollectionTest, EachDroppedItemIsHandledOnItsOwn) {
    const std::string inFolder = tmp.Write("P/a.bas", "");
    const std::string single = tmp.Write("b.frm", "");
    const std::string missing = tmp.At("gone.bas");
    const std::string underFile = single + "/x.bas";

    // After a folder the next file is still a file; after items that name nothing, the next
    // items are still handled; the same file may be listed twice.
    const int failed = Drop({tmp.At("P"), single, missing, inFolder, underFile, single});

    EXPECT_EQ(failed, 2);
    EXPECT_EQ(failedItems, (std::vector{missing, underFile}));
    EXPECT_EQ(list, (std::vector{inFolder, single, inFolder, single}));
}

}  // namespace
}  // namespace qm
