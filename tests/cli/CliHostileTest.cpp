// quillmark-cli given hostile input and failing outputs: what it says, its exit status, and
// that the source tree is the same byte for byte afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "report/page/FileReport.h"
#include "report/settings/SettingsStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/Listing.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/PageOf.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreeSnapshot.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kModule =
    "Attribute VB_Name = \"Main\"\r\n'@desc Entry module\r\nOption Explicit\r\n\r\n"
    "'@desc Adds.\r\nPublic Function Add(a, b)\r\nEnd Function\r\n";

std::string Binary(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(gen() & 0xff);
    }
    const std::string piece = "\r\n'@desc \x01\r\nPublic Sub ";
    for (std::size_t at = 64; at + piece.size() < size; at += 613) {
        bytes.replace(at, piece.size(), piece);
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Runs quillmark-cli through the shell, for what CliProcess cannot set up: standard output
// redirected (`stdoutTo`, a shell redirection; empty = into scratch/out), or the unprivileged
// user "nobody" (uid 65534), for whom file modes count, as they do not for root. Without root
// the test process already is such a user. Returns false when that user cannot be had.
struct ShellRun {
    std::string scratch;  // a folder for the captured output, writable by the child
    std::string configHome;
    bool unprivileged = false;
    std::string stdoutTo;
};

bool RunThroughShell(const ShellRun& how, const std::vector<std::string>& args,
                     CliProcess::Result& result) {
    std::string cmd;
    if (how.unprivileged && ::geteuid() == 0) {
        if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true "
                        ">/dev/null 2>&1") != 0) {
            return false;
        }
        cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    cmd += "env XDG_CONFIG_HOME=" + Quoted(how.configHome) + " " + Quoted(QM_CLI_BINARY);
    for (const std::string& a : args) {
        cmd += " " + Quoted(a);
    }
    const std::string outFile = how.scratch + "/out";
    const std::string errFile = how.scratch + "/err";
    std::error_code ec;
    fs::remove(outFile, ec);
    cmd += " </dev/null " + (how.stdoutTo.empty() ? ">" + Quoted(outFile) : how.stdoutTo) + " 2>" +
           Quoted(errFile);
    const int status = std::system(("cd / && " + cmd).c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = TempFolder::Read(outFile);
    result.err = TempFolder::Read(errFile);
    return true;
}

class CliHostile : public ::testing::Test {
  protected:
    void SetUp() override {
        CliProcess::ConfigHome();
        root = tree.Path() + "/src";
        out = tree.Path() + "/out";
        fs::create_directories(root);
        fs::create_directories(out);
    }

    // The stored settings, which the child reads as well: what the pages are made with.
    SettingsStore storedSettings;
    TempFolder tree;
    std::string root;
    std::string out;
};

// Sources no editor would write: the page on stdout is byte for byte what the report code
// gives, and nothing is said.
TEST_F(CliHostile, ReportOfOddSourcesIsThePageOfTheReportCode) {
    const std::string big(50 * 1024 * 1024, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        long procedures;  // "<h3>Method: " in the page; -1: hundreds
    };
    const std::vector<Case> cases = {
        {"binary data with NUL bytes", Binary(256 * 1024, 11), -1},
        {"50 MB on one line without a line break", "Public Sub Big(" + big + ")", 0},
        {"50 MB on one line with CR LF", "Public Sub Big(" + big + ")\r\n", 1},
        {"LF-only line breaks", "'x\n'@desc LF\nPublic Sub A()\nEnd Sub\n", 1},
        {"CR-only line breaks", "'x\r'@desc CR\rPublic Sub A()\rEnd Sub\r", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tree.Write("src/in.bas", c.bytes);
        const TreeSnapshot before(root);
        const std::string expected = PageOf(path, storedSettings);

        const auto r = CliProcess::Run({"report", path});

        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes, not " << expected.size();
        long methods = 0;
        for (auto at = r.out.find("<h3>Method: "); at != std::string::npos;
             at = r.out.find("<h3>Method: ", at + 1)) {
            ++methods;
        }
        if (c.procedures >= 0) {
            EXPECT_EQ(methods, c.procedures);
        } else {
            EXPECT_GT(methods, 100);
        }
        EXPECT_TRUE(TreeSnapshot(root) == before);
    }
}

// File names with blanks, quotes, apostrophes, "#", "%", a leading "-" and bytes that are not
// UTF-8: the page's title is the name exactly.
TEST_F(CliHostile, ReportOfStrangeNames) {
    const std::vector<std::string> names = {"with blank.bas", "quote\"d.bas", "it's.bas",
                                            "#hash.bas",      "100%.bas",     "%41%00.bas",
                                            "caf\xe9.bas",    "\xff\xfe.bas", "-o.bas"};
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        const std::string path = tree.Write("src/it's #1 %s/" + n, kModule);
        const TreeSnapshot before(root);
        // A name that looks like an option is passed after "--", as a shell script would.
        const auto r = CliProcess::Run({"report", "--", path});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, PageOf(path, storedSettings));
        EXPECT_EQ(r.out.rfind("<html><head><title>" + n + "</title>", 0), 0u);
        EXPECT_TRUE(TreeSnapshot(root) == before);
    }
}

// The page cannot be written: a full disk, a folder that cannot exist below a regular file,
// standard output full or closed. Said once, exit status 1, the source untouched.
TEST_F(CliHostile, ReportToAPageThatCannotBeWritten) {
    const std::string main = tree.Write("src/Main.bas", kModule);
    const std::string regular = tree.Write("out/regular", "keep");
    fs::create_symlink("/dev/full", out + "/full.htm");
    struct Case {
        std::string page;
        std::string said;
    };
    const std::vector<Case> cases = {
        {out + "/full.htm", "cannot write " + out + "/full.htm: Disk full"},
        {regular + "/page.htm", "cannot write " + regular + "/page.htm: Path not found"},
    };
    const TreeSnapshot before(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const auto r = CliProcess::Run({"report", main, "-o", c.page});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quillmark-cli: " + c.said + "\n");
        EXPECT_EQ(r.out, "");
    }
    // Standard output on a full disk, or closed.
    const std::string scratch = tree.Path() + "/scratch";
    fs::create_directories(scratch);
    for (const char* to : {">/dev/full", ">&-"}) {
        SCOPED_TRACE(to);
        CliProcess::Result r;
        ASSERT_TRUE(
            RunThroughShell({scratch, CliProcess::ConfigHome(), false, to}, {"report", main}, r));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("quillmark-cli: cannot write the page to standard output: ", 0), 0u)
            << r.err;
    }
    EXPECT_TRUE(TreeSnapshot(root) == before);
    EXPECT_EQ(TempFolder::Read(regular), "keep");
    EXPECT_TRUE(fs::is_symlink(out + "/full.htm"));
}

TEST_F(CliHostile, ProjectOfStrangeNames) {
    const std::string folder = "it's a \"#1\" 100% folder \xe9";
    const std::vector<std::string> names = {"with blank.bas", "quote\"d.bas", "it's.bas",
                                            "#hash.bas",      "100%.bas",     "caf\xe9.bas",
                                            "\xff\xfe.bas",   "-o.bas"};
    for (const std::string& n : names) {
        tree.Write("src/" + folder + "/" + n, kModule);
    }
    const TreeSnapshot before(root);

    const auto r = CliProcess::Run({"project", "--root", root, "--output", out, root});

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::set<std::string> expected = {"index.htm"};
    for (const std::string& n : names) {
        expected.insert(n + ".htm");
        EXPECT_EQ(TempFolder::Read(out + "/" + n + ".htm"),
                  PageOf(root + "/" + folder + "/" + n, storedSettings))
            << n;
    }
    EXPECT_EQ(Listing(out), expected);
    EXPECT_NE(TempFolder::Read(out + "/index.htm")
                  .find("<a href=\"" + out + "/it's.bas.htm\">/" + folder + "/it's.bas</a>"),
              std::string::npos);
    EXPECT_TRUE(TreeSnapshot(root) == before);
}

// The pages go beside the sources; run twice, the second run finds only the same sources.
TEST_F(CliHostile, ProjectWithTheOutputFolderEqualToTheRoot) {
    const std::string main = tree.Write("src/Main.bas", kModule);
    const std::string form = tree.Write("src/Forms/frmMain.frm", "VERSION 5.00\r\n'@desc F\r\n");
    tree.Write("src/notes.txt", "not a source");
    const TreeSnapshot sources(root);

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto r = CliProcess::Run({"project", "--root", root, "--output", root + "/", root});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(Listing(root),
              (std::set<std::string>{"Forms", "Main.bas", "notes.txt", "Main.bas.htm",
                                     "frmMain.frm.htm", "index.htm"}));
    EXPECT_EQ(TempFolder::Read(root + "/Main.bas.htm"), PageOf(main, storedSettings));
    const TreeSnapshot after(root);
    for (const auto& [path, what] : sources.Entries()) {
        ASSERT_EQ(after.Entries().count(path), 1u) << path;
        EXPECT_EQ(after.Entries().at(path), what) << path;
    }
}

// Outputs that fail: an output folder below a regular file ends the run before anything is
// written; a page or the index whose name leads to a device, or a page name that leads to a
// source, is refused, said once, and the rest is written, and a last line counts the pages.
// Exit status 1 each time.
TEST_F(CliHostile, ProjectOutputsThatCannotBeWritten) {
    struct Case {
        const char* name;
        const char* linkName;    // a link of that name in the output folder...
        const char* linkTarget;  // ...to this target ("SRC/" = below the sources)
        bool outputBelowFile;
        std::string said;  // the lines after "quillmark-cli: "; OUT and SRC stand for the folders
        std::set<std::string> written;
    };
    const std::vector<Case> cases = {
        {"output folder below a regular file",
         nullptr,
         nullptr,
         true,
         "--output OUT: This folder does not exist and cannot be created: Path not found",
         {}},
        {"page name linked to a device",
         "Main.bas.htm",
         "/dev/full",
         false,
         "OUT/Main.bas.htm: This is a character device, not a regular file; it is not written.\n"
         "1 page written, 1 failed",
         {"Other.bas.htm", "index.htm"}},
        {"index name linked to a device",
         "index.htm",
         "/dev/full",
         false,
         "OUT/index.htm: This is a character device, not a regular file; it is not written.\n"
         "2 pages written, 0 failed; index.htm not written",
         {"Main.bas.htm", "Other.bas.htm"}},
        {"page name linked to a source",
         "Main.bas.htm",
         "SRC/Main.bas",
         false,
         "OUT/Main.bas.htm: This page would replace the source file SRC/Main.bas; it is not "
         "written.\n1 page written, 1 failed",
         {"Other.bas.htm", "index.htm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder t;
        const std::string src = t.Path() + "/src";
        std::string output = t.Path() + "/out";
        t.Write("src/Main.bas", kModule);
        t.Write("src/Other.bas", "'x\r\n'@desc Other\r\n");
        fs::create_directories(output);
        if (c.outputBelowFile) {
            output = t.Write("out/file", "keep") + "/docs";
        }
        if (c.linkName != nullptr) {
            std::string target = c.linkTarget;
            if (target.rfind("SRC/", 0) == 0) {
                target = src + target.substr(3);
            }
            fs::create_symlink(target, output + "/" + c.linkName);
        }
        const TreeSnapshot before(src);

        const auto r = CliProcess::Run({"project", "--root", src, "--output", output, src});

        EXPECT_EQ(r.status, 1);
        std::string said = c.said;
        for (const auto& [from, to] : {std::pair{"OUT", output}, std::pair{"SRC", src}}) {
            for (auto at = said.find(from); at != std::string::npos;
                 at = said.find(from, at + to.size())) {
                said.replace(at, 3, to);
            }
        }
        for (auto at = said.find('\n'); at != std::string::npos; at = said.find('\n', at + 1)) {
            said.insert(at + 1, "quillmark-cli: ");
        }
        EXPECT_EQ(r.err, "quillmark-cli: " + said + "\n");
        std::set<std::string> written;
        if (!c.outputBelowFile) {
            for (const std::string& n : Listing(output)) {
                if (!fs::is_symlink(output + "/" + n)) {
                    written.insert(n);
                }
            }
        }
        EXPECT_EQ(written, c.written);
        EXPECT_TRUE(TreeSnapshot(src) == before);
        if (c.outputBelowFile) {
            EXPECT_EQ(TempFolder::Read(t.Path() + "/out/file"), "keep");
        }
    }
}

// A folder its user may not read: the walk of that PATH stops there with a message, the files
// found before it are documented, exit status 1.
TEST_F(CliHostile, ProjectOverAFolderThatCannotBeRead) {
    // The user "nobody" must reach the tree and write the output folder.
    fs::permissions(tree.Path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    fs::permissions(out, fs::perms::all);
    tree.Write("src/a.bas", kModule);
    tree.Write("src/b locked/secret.bas", kModule);
    tree.Write("src/c open/c.bas", kModule);
    const std::string other = tree.Write("other/z.bas", kModule);
    fs::permissions(root + "/b locked", fs::perms::none);
    const TreeSnapshot before(root);
    const std::string scratch = tree.Path() + "/scratch";
    fs::create_directories(scratch);
    fs::permissions(scratch, fs::perms::all);

    CliProcess::Result r;
    const bool ran = RunThroughShell({scratch, scratch, true, ""},
                                     {"project", "--root", root, "--output", out, root, other}, r);
    fs::permissions(root + "/b locked", fs::perms::owner_all);
    if (!ran) {
        GTEST_SKIP() << "running as root and setpriv cannot switch to an unprivileged user";
    }

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmark-cli: " + root +
                         ": not collected completely: Permission denied\n"
                         "quillmark-cli: 2 pages written, 0 failed\n");
    // a.bas was found before the locked folder; c open/ comes after it and is abandoned with
    // the rest of that PATH; the next PATH is collected.
    EXPECT_EQ(Listing(out), (std::set<std::string>{"a.bas.htm", "z.bas.htm", "index.htm"}));
    fs::permissions(root + "/b locked", fs::perms::none);
    EXPECT_TRUE(TreeSnapshot(root) == before);
    fs::permissions(root + "/b locked", fs::perms::owner_all);
}

// The settings file holds garbage, is a folder, or may not be read by its user: the header
// and footer are empty, the page is written, and the file is left as it was.
TEST_F(CliHostile, SettingsFileThatIsCorruptOrUnreadableGivesTheDefaults) {
    const std::string main = tree.Write("src/Main.bas", kModule);
    MemorySettings none;
    RecordingPrompts quiet;
    const std::string defaultPage = CreateFileReport(main, none, quiet);
    MemorySettings stored;
    stored.SetHeader("<p>H</p>");
    ASSERT_NE(CreateFileReport(main, stored, quiet), defaultPage);

    const std::string garbage = Binary(8192, 3) + "\n[Config\nHeader\xff=\0\n"s;
    const std::string ini = CliProcess::ConfigHome() + "/Quillmark/Quillmark.ini";
    struct Removed {
        std::string path;
        ~Removed() {
            std::error_code ec;
            fs::permissions(path, fs::perms::owner_all, ec);
            fs::remove_all(path, ec);
        }
    } cleanup{ini};

    fs::create_directories(fs::path(ini).parent_path());
    WriteFile(ini, garbage);
    const std::vector<std::string> args = {"report", main};
    auto r = CliProcess::Run(args);
    EXPECT_EQ(r.status, 0) << "garbage bytes in the settings file";
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, defaultPage);
    EXPECT_EQ(TempFolder::Read(ini), garbage);

    fs::remove(ini);
    fs::create_directories(ini);
    r = CliProcess::Run(args);
    EXPECT_EQ(r.status, 0) << "a folder in place of the settings file";
    EXPECT_EQ(r.out, defaultPage);
    EXPECT_TRUE(fs::is_directory(ini));
    fs::remove(ini);

    // A readable file with a header in it, then the same file unreadable for its user.
    fs::permissions(tree.Path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const std::string home = tree.Path() + "/config";
    const std::string text = "[Config]\nHeader=<p>H</p>\n";
    const std::string locked = tree.Write("config/Quillmark/Quillmark.ini", text);
    const std::string scratch = tree.Path() + "/scratch";
    fs::create_directories(scratch);
    fs::permissions(scratch, fs::perms::all);
    fs::permissions(locked, fs::perms::owner_read);
    const ShellRun asNobody{scratch, home, true, ""};
    const bool ran = RunThroughShell(asNobody, args, r);
    if (!ran) {
        GTEST_SKIP() << "running as root and setpriv cannot switch to an unprivileged user";
    }
    EXPECT_EQ(r.status, 0) << "a settings file its user may not read";
    EXPECT_EQ(r.out, defaultPage);
    EXPECT_EQ(TempFolder::Read(locked), text);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::others_read);
    ASSERT_TRUE(RunThroughShell(asNobody, args, r));
    EXPECT_EQ(r.out, CreateFileReport(main, stored, quiet)) << "the same file, readable";
}

}  // namespace
}  // namespace qm::test
