// quillmark-cli project: the same pages and index as the project window's Generate.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/fs/FileCollection.h"
#include "report/project/ProjectGenerator.h"
#include "report/settings/SettingsStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

const char* const kVb = "Visual Basic (*.frm, *.bas, *.cls, *.ctl)";
const char* const kAsp = "ASP (*.asp, *.inc)";

// Every file below a folder (relative name -> bytes), subfolders included.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) {
            files[fs::relative(e.path(), folder).string()] = TempFolder::Read(e.path().string());
        } else if (e.is_directory()) {
            files[fs::relative(e.path(), folder).string() + "/"] = "";
        }
    }
    return files;
}

void EmptyFolder(const std::string& folder) {
    for (const auto& e : fs::directory_iterator(folder)) {
        fs::remove_all(e.path());
    }
}

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class CliProject : public ::testing::Test {
  protected:
    void SetUp() override {
        CliProcess::ConfigHome();
        store.SetHeader("<p>stored header</p>\r\n");
        store.SetFooter("<p>stored footer</p>");
        root = tree.Path() + "/src";
        out = tree.Path() + "/out";
        fs::create_directories(out);
        tree.Write(
            "src/Main.bas",
            "Attribute VB_Name = \"Main\"\r\n'@desc Entry module\r\n'@author Jo\r\n"
            "Option Explicit\r\n\r\n'@desc Starts it all.\r\nPublic Sub Main()\r\nEnd Sub\r\n");
        tree.Write("src/Forms/frmMain.frm",
                   "VERSION 5.00\r\nPrivate Sub Form_Load()\r\nEnd Sub\r\n");
        tree.Write("src/Forms/Class1.CLS", "x\r\n'@desc A class with \"quotes\"\r\ny\r\n");
        tree.Write("src/other/Main.bas", "x\r\n'@desc The other Main\r\ny\r\n");
        tree.Write("src/notes.txt", "not a source\r\n");
        tree.Write("src/web/page.asp", "<%\r\n'@desc A page\r\n%>\r\n");
        tree.Write("src/web/parts.inc", "<%\r\n'@desc Shared parts\r\n%>\r\n");
    }

    // What the project window writes into `out` for these drops, each (filter, path).
    std::map<std::string, std::string> WindowOutput(
        const std::vector<std::pair<std::string, std::string>>& drops, std::string rootText,
        std::string outputText) {
        EmptyFolder(out);
        std::vector<std::string> list;
        std::string filter;
        FileCollection collection(list, [&] { return filter; });
        for (const auto& [f, path] : drops) {
            filter = f;
            collection.AddDropped({path});
        }
        RecordingPrompts prompts;
        const GenerateResult result = Generate(list, rootText, outputText, store, prompts);
        EXPECT_TRUE(result.indexWritten);
        return Snapshot(out);
    }

    TempFolder tree;
    SettingsStore store;
    std::string root;
    std::string out;
};

TEST_F(CliProject, WritesWhatTheProjectWindowWrites) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // after "project"
        std::vector<std::pair<std::string, std::string>> drops;
        std::string rootText;  // the window's two boxes
        std::string outputText;
        std::size_t pages;
    };
    const std::vector<Case> cases = {
        {"a folder, default filter",
         {"--root", root, "--output", out, root},
         {{kVb, root}},
         root,
         out,
         4},
        {"trailing separators, a file and a folder",
         {"--root", root + "/", "--output", out + "/", root + "/other/Main.bas", root + "/Forms"},
         {{kVb, root + "/other/Main.bas"}, {kVb, root + "/Forms"}},
         root + "/",
         out + "/",
         3},
        {"filter switched between PATHs",
         {"--root=" + root, "--output=" + out, "--filter", "asp", root, "--filter=vb", root},
         {{kAsp, root}, {kVb, root}},
         root,
         out,
         6},
        {"one filter after the PATHs applies to them",
         {"--root", root, "--output", out, root + "/web", "--filter", "asp"},
         {{kAsp, root + "/web"}},
         root,
         out,
         2},
        // Not tidied: the root text is then found in no collected path, and the links keep
        // the doubled separator, as in the window.
        {"absolute folders as typed",
         {"--root", tree.Path() + "/./src", "--output", out + "//", root},
         {{kVb, root}},
         tree.Path() + "/./src",
         out + "//",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyFolder(out);
        std::vector<std::string> args = {"project"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = CliProcess::Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");  // not a terminal: silent on success
        const auto cli = Snapshot(out);
        EXPECT_EQ(cli.size(), c.pages + 1);
        EXPECT_EQ(cli.count("index.htm"), 1u);
        EXPECT_EQ(cli, WindowOutput(c.drops, c.rootText, c.outputText));
    }
}

// However a relative folder is spelt, it is taken in the full form of the collected paths.
TEST_F(CliProject, RelativeFoldersAreTakenFromTheWorkingFolder) {
    const std::vector<std::vector<std::string>> spellings = {
        {"src", "out/", "src/."},
        {"./src/../src/", "out//", "src"},
        {"src//", "./out", "./src/"},
    };
    for (const std::vector<std::string>& s : spellings) {
        SCOPED_TRACE(s[0] + " " + s[1] + " " + s[2]);
        EmptyFolder(out);
        const auto r = CliProcess::Run({"project", "--root", s[0], "--output", s[1], s[2]},
                                       {.cwd = tree.Path(), .errOnTerminal = false});
        EXPECT_EQ(r.status, 0) << r.err;
        const auto cli = Snapshot(out);
        EXPECT_EQ(cli, WindowOutput({{kVb, root}}, root, out));
        // The index links to its pages by their full paths, so it works from anywhere.
        EXPECT_NE(cli.at("index.htm").find("<a href=\"" + out + "/Main.bas.htm\">/Main.bas</a>"),
                  std::string::npos);
    }
}

TEST_F(CliProject, AnUnwritablePageIsReportedAndTheRestIsWritten) {
    // A folder in the way of the page of Main.bas.
    fs::create_directories(out + "/Main.bas.htm");
    const auto r = CliProcess::Run({"project", "--root", root, "--output", out, root});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmark-cli: " + out +
                         "/Main.bas.htm: This is a folder, not a regular file; it is not written.\n"
                         "quillmark-cli: 3 pages written, 1 failed\n");
    EXPECT_TRUE(fs::is_regular_file(out + "/frmMain.frm.htm"));
    EXPECT_TRUE(fs::is_regular_file(out + "/index.htm"));
}

TEST_F(CliProject, AnUnwritableIndexIsReported) {
    fs::create_directories(out + "/index.htm");
    const auto r = CliProcess::Run(
        {"project", "--root", root, "--output", out, root + "/web", "--filter", "asp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmark-cli: " + out +
                         "/index.htm: This is a folder, not a regular file; it is not written.\n"
                         "quillmark-cli: 2 pages written, 0 failed; index.htm not written\n");
    EXPECT_TRUE(fs::is_regular_file(out + "/page.asp.htm"));
}

TEST_F(CliProject, AMissingPathIsReportedAndTheOthersAreDocumented) {
    const std::string gone = root + "/gone";
    const auto r = CliProcess::Run(
        {"project", "--root", root, "--output", out, root + "/other", gone, root + "/Main.bas"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(LineCount(r.err), 2u) << r.err;
    EXPECT_EQ(r.err.rfind("quillmark-cli: " + gone + ": ", 0), 0u) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nquillmark-cli: 2 pages written, 0 failed\n")) << r.err;
    // Both Main.bas files, in the order of the PATHs, and the index.
    EXPECT_EQ(TempFolder::Read(out + "/Main.bas.htm").find("The other Main") != std::string::npos,
              true);
    EXPECT_TRUE(fs::is_regular_file(out + "/Main.bas.2.htm"));
    EXPECT_TRUE(fs::is_regular_file(out + "/index.htm"));
}

// The checks of the project window end the run with its messages, named after the PATH or the
// option they are about.
TEST_F(CliProject, TheWindowsChecksEndTheRunWithTheirMessage) {
    const std::string nothing = tree.Path() + "/nothing here";
    fs::create_directories(nothing);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no source among the PATHs",
         {"--root", root, "--output", out, root + "/notes.txt", nothing},
         root + "/notes.txt: not a Visual Basic file (--filter vb)\nquillmark-cli: "
                "Please choose some files."},
        {"a page of the other kind",
         {"--root", root, "--output", out, root + "/web/page.asp"},
         root + "/web/page.asp: not a Visual Basic file (--filter vb); use --filter asp\n"
                "quillmark-cli: Please choose some files."},
        {"a module under the ASP filter",
         {"--root", root, "--output", out, "--filter", "asp", root + "/Main.bas"},
         root + "/Main.bas: not an ASP file (--filter asp); use --filter vb\n"
                "quillmark-cli: Please choose some files."},
        {"empty root", {"--root", "", "--output", out, root}, "Please choose a root folder."},
        {"empty output", {"--root", root, "--output=", root}, "Please choose a output folder."},
        {"missing root",
         {"--root", tree.Path() + "/nope", "--output", out, root},
         "--root " + tree.Path() +
             "/nope: This folder does not exist. Please choose a valid "
             "folder."},
        {"missing root and output",
         {"--root", tree.Path() + "/nope", "--output", tree.Path() + "/nope/docs", root},
         "--root " + tree.Path() +
             "/nope: This folder does not exist. Please choose a valid "
             "folder."},
        {"output below a file, as typed",
         {"--root", root, "--output", root + "/Main.bas/docs//", root},
         "--output " + root +
             "/Main.bas/docs//: This folder does not exist and cannot be created: Path not "
             "found"},
        {"output a file",
         {"--root", root, "--output", root + "/Main.bas", root},
         "--output " + root + "/Main.bas is a file, not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"project"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = CliProcess::Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quillmark-cli: " + c.message + "\n");
        EXPECT_TRUE(fs::is_empty(out));
        EXPECT_FALSE(fs::exists(tree.Path() + "/nope"));
    }
}

// A missing output folder is made with its parents, as a script that names the folder to
// publish expects; a person at a terminal is told, a script's log stays quiet.
TEST_F(CliProject, CreatesAMissingOutputFolderWithItsParents) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        const std::string made = tree.Path() + (terminal ? "/t" : "/p") + "/public/docs";
        const auto r = CliProcess::Run({"project", "--root", root, "--output", made, root},
                                       {.cwd = {}, .errOnTerminal = terminal});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_regular_file(made + "/index.htm"));
        EXPECT_TRUE(fs::is_regular_file(made + "/Main.bas.htm"));
        if (terminal) {
            EXPECT_TRUE(r.err.starts_with("quillmark-cli: --output " + made + ": folder created\n"))
                << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

// Ctrl+C or SIGTERM while a run is under way: the run stops before its next page, says what
// it wrote with "interrupted", writes no index and ends with the shell's status for the signal;
// a second signal ends it at once. The run is held at a known point by its own messages: a
// PATH that the filter refuses, named many times, gives more lines than the pipe of standard
// error holds, so the run cannot get past collecting them until the test reads them all. The
// signal comes once the first line is there (the handlers are in place then).
TEST_F(CliProject, ASignalStopsTheRunBeforeItsNextPageWithoutAnIndex) {
    struct Case {
        const char* name;
        std::vector<int> signals;
        int status;  // exit status, or -signal for a run ended by the signal itself
    };
    const Case cases[] = {
        {"Ctrl+C", {SIGINT}, 130},
        {"SIGTERM", {SIGTERM}, 143},
        // Two of the same signal sent at once may arrive as one; two different ones do not.
        {"Ctrl+C, then SIGTERM", {SIGINT, SIGTERM}, -SIGTERM},
    };
    const std::string refused = root + "/notes.txt";
    const std::size_t refusedCount = 4000;  // about 350 kB of lines; a pipe holds 64 kB
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmptyFolder(out);
        std::vector<std::string> args = {QM_CLI_BINARY, "project", "--root", root,
                                         "--output",    out,       root};
        args.insert(args.end(), refusedCount, refused);
        int errPipe[2];
        ASSERT_EQ(::pipe(errPipe), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(errPipe[1], STDERR_FILENO);
            ::close(errPipe[0]);
            ::close(errPipe[1]);
            std::vector<char*> argv;
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(errPipe[1]);
        std::string err;
        char buf[65536];
        while (err.find('\n') == std::string::npos) {
            const ssize_t n = ::read(errPipe[0], buf, 1);
            ASSERT_GT(n, 0);
            err.append(buf, static_cast<std::size_t>(n));
        }
        for (const int sig : c.signals) {
            ::kill(pid, sig);
        }
        for (ssize_t n; (n = ::read(errPipe[0], buf, sizeof buf)) != 0;) {
            if (n > 0) {
                err.append(buf, static_cast<std::size_t>(n));
            }
        }
        ::close(errPipe[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (c.status < 0) {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), -c.status);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), c.status);
            EXPECT_EQ(LineCount(err), refusedCount + 1);
            EXPECT_TRUE(err.ends_with(
                "\nquillmark-cli: interrupted: 0 pages written, 0 failed, 4 not reached; "
                "index.htm not written\n"))
                << err.substr(err.size() - std::min<std::size_t>(err.size(), 300));
        }
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST_F(CliProject, OnATerminalShowsProgressAndDone) {
    const auto r = CliProcess::Run({"project", "--root", root, "--output", out, root},
                                   {.cwd = {}, .errOnTerminal = true});
    EXPECT_EQ(r.status, 0);
    // Redrawn in place for each of the four files, then cleared before the last line.
    EXPECT_NE(r.err.find("\r[##############################] 4/4 files"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("\r[#######"), std::string::npos);
    EXPECT_NE(r.err.find("] 1/4 files"), std::string::npos);
    EXPECT_EQ(r.err.substr(r.err.size() - 25), "\r\033[Kquillmark-cli: Done!\n");
}

// A terminal that takes no escape codes gets the bar cleared with blanks; -q shows neither the
// bar nor Done!, only what went wrong.
TEST_F(CliProject, ADumbTerminalGetsNoEscapeCodesAndQuietNoBar) {
    const auto dumb = CliProcess::Run({"project", "--root", root, "--output", out, root},
                                      {.cwd = {}, .errOnTerminal = true, .term = "dumb"});
    EXPECT_EQ(dumb.status, 0);
    EXPECT_EQ(dumb.err.find('\033'), std::string::npos) << dumb.err;
    EXPECT_TRUE(dumb.err.ends_with("\r" + std::string(42, ' ') + "\rquillmark-cli: Done!\n"))
        << dumb.err;
    const auto quiet = CliProcess::Run({"project", "-q", "--root", root, "--output", out, root},
                                       {.cwd = {}, .errOnTerminal = true});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    fs::remove(out + "/Main.bas.htm");
    fs::create_directories(out + "/Main.bas.htm");
    const auto failed =
        CliProcess::Run({"project", "--quiet", "--root", root, "--output", out, root},
                        {.cwd = {}, .errOnTerminal = true});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.rfind("quillmark-cli: " + out + "/Main.bas.htm: This is a folder", 0), 0u)
        << failed.err;
}

TEST_F(CliProject, OnATerminalAMessageGetsALineOfItsOwn) {
    fs::create_directories(out + "/Main.bas.htm");
    const auto r = CliProcess::Run({"project", "--root", root, "--output", out, root},
                                   {.cwd = {}, .errOnTerminal = true});
    EXPECT_EQ(r.status, 1);
    // The bar is cleared before the message and drawn again after it.
    EXPECT_NE(r.err.find("\r\033[Kquillmark-cli: " + out + "/Main.bas.htm: This is a folder"),
              std::string::npos)
        << r.err;
    const std::size_t line_end = r.err.find('\n', r.err.find("This is a folder"));
    EXPECT_EQ(r.err.substr(line_end + 1, 2), "\r[");
    // A run that failed is not "Done!": its last line counts the pages.
    EXPECT_EQ(r.err.find("Done!"), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.ends_with("\r\033[Kquillmark-cli: 3 pages written, 1 failed\n")) << r.err;
}

}  // namespace
}  // namespace qm::test
