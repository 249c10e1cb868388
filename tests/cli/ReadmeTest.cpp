// The README's examples, run as a reader runs them: every console example from the top of a
// copy of the repository's sample files, its output compared with the one shown, and the CI
// example as written, with quillmark-cli on the PATH.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "report/settings/SettingsStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

struct Block {
    std::string language;
    int line = 0;  // of the opening fence
    std::vector<std::string> lines;
};

std::vector<Block> FencedBlocks(const std::string& text) {
    std::vector<Block> blocks;
    std::istringstream in(text);
    std::string line;
    Block* open = nullptr;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.starts_with("```")) {
            if (open != nullptr) {
                open = nullptr;
            } else {
                blocks.push_back({line.substr(3), n, {}});
                open = &blocks.back();
            }
        } else if (open != nullptr) {
            open->lines.push_back(line);
        }
    }
    return blocks;
}

struct Shell {
    int status = -1;
    std::string output;  // standard output and error, as a terminal shows them
};

Shell RunScript(const std::string& folder, const std::string& script) {
    const std::string path = folder + "/.example.sh";
    { std::ofstream(path) << script; }
    const std::string command = "cd '" + folder + "' && bash '" + path + "' 2>&1";
    Shell shell;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return shell;
    }
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) {
        shell.output.append(buf, n);
    }
    const int status = ::pclose(pipe);
    shell.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::remove(path);
    return shell;
}

// The line without the blanks and the CR at its end, which a reader does not see.
std::string Trimmed(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(Trimmed(line));
    }
    return lines;
}

// Whether the line reads as the README shows it, where "..." stands for any text within it.
bool LineShows(const std::string& got, const std::string& want) {
    std::size_t from = 0;
    std::size_t at = 0;
    for (;;) {
        const std::size_t dots = want.find("...", from);
        const std::string part = want.substr(from, dots == std::string::npos ? dots : dots - from);
        if (dots == std::string::npos) {
            // The last part ends the line; it is the whole line when there were no dots.
            return from == 0 ? got == part : got.size() >= at + part.size() && got.ends_with(part);
        }
        if (from == 0) {
            if (!got.starts_with(part)) {
                return false;
            }
            at = part.size();
        } else {
            const std::size_t found = got.find(part, at);
            if (found == std::string::npos) {
                return false;
            }
            at = found + part.size();
        }
        from = dots + 3;
    }
}

// Whether the output shows what the README shows: line by line, where a line that is only
// "..." stands for any number of lines, a line that starts with "..." may follow lines left
// out, and "..." within a line stands for any text there.
bool Shows(const std::vector<std::string>& out, const std::vector<std::string>& shown) {
    std::size_t o = 0;
    bool skipping = false;
    for (const std::string& want : shown) {
        const std::size_t first = want.find_first_not_of(' ');
        if (first != std::string::npos && want.compare(first, std::string::npos, "...") == 0) {
            skipping = true;
            continue;
        }
        // A line that starts with "..." may follow lines left out, as one of only "..." does.
        if (first != std::string::npos && want.compare(first, 3, "...") == 0) {
            skipping = true;
        }
        while (o < out.size() && !LineShows(out[o], want)) {
            if (!skipping) {
                return false;
            }
            ++o;
        }
        if (o == out.size()) {
            return false;
        }
        ++o;
        skipping = false;
    }
    return skipping || o == out.size();
}

class Readme : public ::testing::Test {
  protected:
    void SetUp() override {
        CliProcess::ConfigHome();
        SettingsStore store;
        store.SetHeader("");
        store.SetFooter("");
        for (const char* folder : {"examples", "demo"}) {
            fs::copy(std::string(QM_SOURCE_DIR) + "/" + folder, top.At(folder),
                     fs::copy_options::recursive);
        }
        fs::create_directories(top.At("build/cli"));
        fs::create_symlink(QM_CLI_BINARY, top.At("build/cli/quillmark-cli"));
        blocks = FencedBlocks(TempFolder::Read(std::string(QM_SOURCE_DIR) + "/README.md"));
    }

    TempFolder top;
    std::vector<Block> blocks;
};

TEST_F(Readme, EveryConsoleExampleShowsWhatItSays) {
    int examples = 0;
    for (const Block& block : blocks) {
        if (block.language != "console") {
            continue;
        }
        SCOPED_TRACE("README.md line " + std::to_string(block.line));
        ++examples;
        // The commands, with their continuation lines, run in one shell as a reader types
        // them; everything else is what they print.
        // ls lists in columns, as on the reader's terminal.
        std::string script = "export COLUMNS=200\nls() { command ls -C -T 0 \"$@\"; }\n";
        std::vector<std::string> shown;
        bool continued = false;
        for (const std::string& line : block.lines) {
            if (continued || line.starts_with("$ ")) {
                script += (continued ? line : line.substr(2)) + "\n";
                continued = line.ends_with("\\");
            } else {
                shown.push_back(line);
            }
        }
        const Shell shell = RunScript(top.Path(), script);
        EXPECT_TRUE(Shows(Lines(shell.output), shown)) << script << "printed:\n" << shell.output;
    }
    EXPECT_GT(examples, 0);
}

TEST_F(Readme, TheCiExampleRunsAsWritten) {
    const Block* ci = nullptr;
    for (const Block& block : blocks) {
        if (block.language == "sh" && !block.lines.empty() &&
            block.lines.back().find("project --relative-links") != std::string::npos) {
            ci = &block;
        }
    }
    ASSERT_NE(ci, nullptr);
    // A checkout whose sources are in src/, as the example supposes; public/ is not there.
    fs::copy(top.At("examples"), top.At("src"), fs::copy_options::recursive);
    std::string script = "set -e\nexport PATH='" + top.At("build/cli") + "':\"$PATH\"\n";
    for (const std::string& line : ci->lines) {
        script += line + "\n";
    }
    const Shell shell = RunScript(top.Path(), script);
    ASSERT_EQ(shell.status, 0) << shell.output;
    const std::string index = TempFolder::Read(top.At("public/index.htm"));
    for (const char* page : {"modMoney.bas.htm", "clsInvoice.cls.htm", "frmInvoice.frm.htm"}) {
        EXPECT_TRUE(fs::is_regular_file(top.At(std::string("public/") + page))) << page;
        EXPECT_NE(index.find(std::string("<a href=\"") + page + "\">"), std::string::npos) << page;
    }
}

}  // namespace
}  // namespace qm::test
