// Generate reads the header and footer for every page and every source twice; what it reads
// again may come from the first read only while the file it came from is provably unchanged.
// A change made between two reads of one run, by any writer and however small, shows at the
// second read.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "report/project/ProjectGenerator.h"
#include "report/settings/SettingsStore.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::RecordingPrompts;
using test::TempFolder;

// Dates a file an hour back, as a file nobody touched for a while: only then may a read of it
// stand in for the next one.
void Age(const std::string& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

std::string SettingsFile() {
    return std::string(::getenv("XDG_CONFIG_HOME")) + "/Quillmark/Quillmark.ini";
}

// Writes the file whole, in place, as an editor that keeps the file would.
void RewriteInPlace(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs Generate over the entries in one thread, as the project window does, calling `between`
// once, right before the first page is written: after that page was built and before the next
// page and the first index row.
GenerateResult RunWith(const TempFolder& tmp, const std::vector<std::string>& entries,
                       SettingsStore& settings, RecordingPrompts& prompts,
                       const std::function<void()>& between) {
    std::string root = tmp.At("Src");
    std::string output = tmp.At("Docs");
    fs::create_directories(output);
    bool called = false;
    GenerateHooks hooks;
    hooks.writing = [&](const std::string&) {
        if (!called) {
            called = true;
            between();
        }
    };
    return Generate(entries, root, output, settings, prompts, hooks);
}

struct HeaderCase {
    const char* name;
    std::function<void(SettingsStore& runs)> save;  // saves "<p>two</p>" as the header
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

const HeaderCase kHeaderCases[] = {
    {"saved through the run's own store",
     [](SettingsStore& runs) { runs.SetHeader("<p>two</p>"); }},
    {"saved by another store of the same user",
     [](SettingsStore&) { SettingsStore().SetHeader("<p>two</p>"); }},
    {"file rewritten in place by another program, as many bytes",
     [](SettingsStore&) { RewriteInPlace(SettingsFile(), "[Config]\nHeader=<p>two</p>\n"); }},
};

class HeaderBetweenPages : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderBetweenPages, ShowsOnTheNextPage) {
    TempFolder tmp;
    const std::string a = tmp.Write("Src/A.bas", "'@desc A\r\n");
    const std::string b = tmp.Write("Src/B.bas", "'@desc B\r\n");
    SettingsStore settings;
    settings.SetHeader("<p>one</p>");
    Age(SettingsFile());
    RecordingPrompts prompts;

    RunWith(tmp, {a, b}, settings, prompts, [&] { GetParam().save(settings); });

    const std::string first = TempFolder::Read(tmp.At("Docs/A.bas.htm"));
    const std::string second = TempFolder::Read(tmp.At("Docs/B.bas.htm"));
    EXPECT_NE(first.find("<br>\r\n<p>one</p><h2>A.bas</h2>"), std::string::npos) << first;
    EXPECT_NE(second.find("<br>\r\n<p>two</p><h2>B.bas</h2>"), std::string::npos) << second;
    // The index head was read before any page.
    EXPECT_NE(TempFolder::Read(tmp.At("Docs/index.htm")).find("<p>one</p><h2>File List"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderBetweenPages, ::testing::ValuesIn(kHeaderCases),
                         test::CaseName());

struct SourceCase {
    const char* name;
    std::function<void(const TempFolder& tmp, const std::string& source)> rewrite;
    const char* description;  // of the index row
};

void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name;
}

const SourceCase kSourceCases[] = {
    {"left alone", [](const TempFolder&, const std::string&) {}, "Old one"},
    {"rewritten in place, as many bytes",
     [](const TempFolder&, const std::string& source) {
         RewriteInPlace(source, "Option Explicit\r\n'@desc New one\r\n");
     },
     "New one"},
    {"rewritten longer",
     [](const TempFolder&, const std::string& source) {
         RewriteInPlace(source, "Option Explicit\r\n'@desc A longer one\r\n");
     },
     "A longer one"},
    {"replaced by a file as old and as long",
     [](const TempFolder& tmp, const std::string& source) {
         const std::string other = tmp.Write("Other.bas", "Option Explicit\r\n'@desc New one\r\n");
         Age(other);
         fs::rename(other, source);
     },
     "New one"},
};

class SourceBetweenPageAndRow : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceBetweenPageAndRow, RowHasTheDescriptionOfTheFileAsItIsThen) {
    TempFolder tmp;
    const std::string source = tmp.Write("Src/A.bas", "Option Explicit\r\n'@desc Old one\r\n");
    Age(source);
    SettingsStore settings;
    RecordingPrompts prompts;

    const GenerateResult r =
        RunWith(tmp, {source}, settings, prompts, [&] { GetParam().rewrite(tmp, source); });

    EXPECT_EQ(r.pagesWritten, 1);
    const std::string page = TempFolder::Read(tmp.At("Docs/A.bas.htm"));
    EXPECT_NE(page.find("<h2>A.bas</h2><br>\r\nOld one<br>"), std::string::npos) << page;
    const std::string index = TempFolder::Read(tmp.At("Docs/index.htm"));
    EXPECT_NE(index.find(std::string("<td>") + GetParam().description + "&nbsp;</td>"),
              std::string::npos)
        << index;
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceBetweenPageAndRow, ::testing::ValuesIn(kSourceCases),
                         test::CaseName());

TEST(SourceBetweenPageAndRow, OneMadeUnreadableWarnsAtTheRow) {
    TempFolder tmp;
    const std::string source = tmp.Write("Src/A.bas", "Option Explicit\r\n'@desc Old one\r\n");
    Age(source);
    SettingsStore settings;
    RecordingPrompts prompts;

    RunWith(tmp, {source}, settings, prompts, [&] { fs::remove(source); });

    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, source + "\r\n53 : File not found");
    EXPECT_NE(TempFolder::Read(tmp.At("Docs/index.htm")).find("<td>&nbsp;</td>"),
              std::string::npos);
}

}  // namespace
}  // namespace qm
