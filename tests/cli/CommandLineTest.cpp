// The parsed command line of quillmark-cli, exactly: what each argument sets, and the one
// usage error a wrong command line gives, word for word; and how a typed folder is taken.
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/PathArguments.h"
#include "core/fs/FileCollection.h"
#include "tests/support/CaseName.h"

namespace qm::cli {
namespace {

using Command = CommandLine::Command;
using Opt = std::optional<std::string>;

// Both texts must be defined above kCases: its rows copy them while the file's globals are
// initialized, which runs in order of definition, so below the table the rows would copy strings
// not yet constructed. kVb is also what a PATH is expected to carry when no --filter is given, as
// a and b do in "project with every option".
const std::string kVb = kVisualBasicFilter;
const std::string kAsp = kAspFilter;

// The rows of kCases fill these fields by position, so the order here is part of every row. Five
// of them share the type Opt, and swapping two of those would still compile while moving the
// expected values to the wrong option. A new field belongs at the end, with a default, so that the
// shorter rows keep their meaning.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    std::string error;  // exactly; empty when the command line is good
    // The default serves the rows that expect an error, where the command is not compared. A row
    // for a good command line has to name its command.
    Command command = Command::None;
    std::string file = {};
    // The page named with -o or --output for report; the same options fill output for project. An
    // unset Opt means the option was not given, which differs from an empty text: "an empty root
    // is left to Generate" expects root to hold "".
    Opt page = {};
    Opt root = {};
    Opt output = {};
    // In command line order, each PATH with the filter in force for it. For `a --filter asp b
    // --filter=vb c` this is a with kAsp, because the first filter reaches back to the PATHs
    // before it, then b with kAsp and c with kVb.
    std::vector<std::pair<std::string, std::string>> items = {};  // path, filter text
    Opt headerFile = {};
    Opt footerFile = {};
    // Three states: true after --extended, false after --no-extended, and unset when neither was
    // given.
    std::optional<bool> extended = {};
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ParseCase.
// Without it a failing case would be described by a dump of the struct's bytes instead of its
// name.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// In a row, {} leaves an option unset or the items empty and only serves to reach a later field:
// "report with header and footer files" passes over page, root, output and items with four of them
// before "h.txt". Fields left off at the end take their defaults, and for a good command line
// these are checked too, so a row also claims that nothing else was set.
const ParseCase kCases[] = {
    // Help and version win wherever they stand before "--".
    {"help alone", {"--help"}, "", Command::Help},
    {"short help after an error", {"report", "--page", "-h"}, "", Command::Help},
    {"version before the command", {"--version", "report"}, "", Command::Version},
    {"short version after the command", {"project", "-v"}, "", Command::Version},
    {"help after the separator is a FILE",
     {"report", "--", "--help"},
     "",
     Command::Report,
     "--help"},
    {"help with a value is an unknown option",
     {"report", "a.bas", "--help=x"},
     "unknown option --help"},

    // Commands.
    {"nothing", {}, "no command given"},
    {"unknown command",
     {"reprot", "a.bas"},
     "unknown command reprot (report, project, check or init)"},
    {"option before the command",
     {"-o", "x", "report"},
     "unknown command -o (report, project, check or init)"},

    // report.
    {"report FILE", {"report", "a.bas"}, "", Command::Report, "a.bas"},
    {"report FILE -o PAGE",
     {"report", "a.bas", "-o", "a.htm"},
     "",
     Command::Report,
     "a.bas",
     "a.htm"},
    {"report --output=PAGE before FILE",
     {"report", "--output=a.htm", "a.bas"},
     "",
     Command::Report,
     "a.bas",
     "a.htm"},
    {"report with header and footer files",
     {"report", "--header-file", "h.txt", "a.bas", "--footer-file=f.txt"},
     "",
     Command::Report,
     "a.bas",
     {},
     {},
     {},
     {},
     "h.txt",
     "f.txt"},
    {"a lone dash is a FILE", {"report", "-"}, "", Command::Report, "-"},
    {"a FILE that looks like an option after the separator",
     {"report", "--", "-o"},
     "",
     Command::Report,
     "-o"},
    {"report without FILE", {"report"}, "report needs a FILE"},
    {"report with two FILEs",
     {"report", "a.bas", "b.bas"},
     "report takes one FILE, not also b.bas"},
    {"report with an empty FILE", {"report", ""}, "FILE is empty"},
    {"-o without its value", {"report", "a.bas", "-o"}, "-o needs a value"},
    {"--output without its value", {"report", "a.bas", "--output"}, "--output needs a value"},
    {"-o with an empty value", {"report", "a.bas", "-o", ""}, "-o needs a file name"},
    {"--output= with an empty value",
     {"report", "a.bas", "--output="},
     "--output needs a file name"},
    {"-o= is no inline value", {"report", "a.bas", "-o=x"}, "unknown option -o=x"},
    {"unknown option", {"report", "a.bas", "--page", "x"}, "unknown option --page"},
    {"unknown option with a value", {"report", "a.bas", "--page=x"}, "unknown option --page"},
    {"a letter dropped",
     {"check", "--extendd", "a"},
     "unknown option --extendd; did you mean --extended?"},
    {"two letters swapped",
     {"check", "--fromat", "json", "a"},
     "unknown option --fromat; did you mean --format?"},
    {"only the command's own", {"report", "a.bas", "--sit"}, "unknown option --sit"},
    {"too far to be meant", {"check", "--xyz", "a"}, "unknown option --xyz"},
    {"--root is not for report",
     {"report", "a.bas", "--root", "d"},
     "--root is an option of project, not of report"},
    {"--filter= is not for report",
     {"report", "a.bas", "--filter=vb"},
     "--filter is an option of project and check, not of report"},
    {"--header-file without its value",
     {"report", "a.bas", "--header-file"},
     "--header-file needs a value"},
    {"--footer-file with an empty value",
     {"report", "a.bas", "--footer-file", ""},
     "--footer-file needs a file name"},
    {"the first error is the one told",
     {"report", "a.bas", "b.bas", "--page"},
     "report takes one FILE, not also b.bas"},

    // project.
    {"project with every option",
     {"project", "--root", "r", "--output=o", "--header-file=h", "--footer-file", "f", "a", "b"},
     "",
     Command::Project,
     "",
     {},
     "r",
     "o",
     {{"a", kVb}, {"b", kVb}},
     "h",
     "f"},
    {"PATHs before the first filter take that filter",
     {"project", "a", "--root", "r", "--filter", "asp", "b", "--filter=vb", "c", "-o", "o"},
     "",
     Command::Project,
     "",
     {},
     "r",
     "o",
     {{"a", kAsp}, {"b", kAsp}, {"c", kVb}}},
    {"an empty output is left to Generate",
     {"project", "--root", "r", "--output", "", "a"},
     "",
     Command::Project,
     "",
     {},
     "r",
     "",
     {{"a", kVb}}},
    {"an empty root is left to Generate",
     {"project", "--root=", "-o", "o", "a"},
     "",
     Command::Project,
     "",
     {},
     "",
     "o",
     {{"a", kVb}}},
    {"PATHs after the separator",
     {"project", "--root", "r", "-o", "o", "--", "--filter", "-"},
     "",
     Command::Project,
     "",
     {},
     "r",
     "o",
     {{"--filter", kVb}, {"-", kVb}}},
    {"project without --root", {"project", "--output", "o", "a"}, "project needs --root DIR"},
    {"project without --output", {"project", "--root", "r", "a"}, "project needs --output DIR"},
    {"project without PATH",
     {"project", "--root", "r", "--output", "o"},
     "project needs at least one PATH"},
    {"project with an empty PATH",
     {"project", "--root", "r", "--output", "o", ""},
     "a PATH is empty"},
    {"--root without its value", {"project", "a", "--root"}, "--root needs a value"},
    {"--filter without its value", {"project", "a", "--filter"}, "--filter needs a value"},
    {"unknown filter",
     {"project", "--root", "r", "--output", "o", "--filter", "cobol", "a"},
     "--filter takes vb or asp, not cobol"},
    {"filter names are exact",
     {"project", "--filter", "VB", "a"},
     "--filter takes vb or asp, not VB"},
    {"unknown option of project", {"project", "--page", "x"}, "unknown option --page"},
    // The reading for one run: the last of --extended and --no-extended counts.
    {"report --extended",
     {"report", "--extended", "a.bas"},
     "",
     Command::Report,
     "a.bas",
     {},
     {},
     {},
     {},
     {},
     {},
     true},
    {"project --no-extended after --extended",
     {"project", "--root", "r", "-o", "o", "--extended", "a", "--no-extended"},
     "",
     Command::Project,
     "",
     {},
     "r",
     "o",
     {{"a", kVb}},
     {},
     {},
     false},
    {"check --extended",
     {"check", "--extended", "a"},
     "",
     Command::Check,
     "",
     {},
     {},
     {},
     {{"a", kVb}},
     {},
     {},
     true},
    {"--extended takes no value", {"report", "a.bas", "--extended=1"}, "--extended takes no value"},
    {"--source-encoding without --site",
     {"project", "--root", "r", "-o", "o", "--source-encoding", "GBK", "a"},
     "--source-encoding goes with --site"},
    {"an encoding the system does not read",
     {"project", "--site", "--root", "r", "-o", "o", "--source-encoding=GBKK", "a"},
     "--source-encoding GBKK: not an encoding this system reads (iconv --list)"},
    {"--site is project's",
     {"report", "a.bas", "--site"},
     "--site is an option of project, not of report"},
    {"--title without --site",
     {"project", "--root", "r", "-o", "o", "--title", "Ledger", "a"},
     "--title goes with --site"},
    {"--lang without --site",
     {"project", "--root", "r", "-o", "o", "--lang", "de", "a"},
     "--lang goes with --site"},
    {"--source-url without --site",
     {"project", "--root", "r", "-o", "o", "--source-url", "https://x/{path}", "a"},
     "--source-url goes with --site"},
    {"--no-cross-references without --site",
     {"project", "--root", "r", "-o", "o", "--no-cross-references", "a"},
     "--no-cross-references goes with --site"},
    {"a language that is no tag",
     {"project", "--site", "--root", "r", "-o", "o", "--lang", "en\"x", "a"},
     "--lang en\"x: not a language tag (such as en, de or pt-BR)"},
    {"a source URL that is not http",
     {"project", "--site", "--root", "r", "-o", "o", "--source-url", "javascript:x", "a"},
     "--source-url javascript:x: not an http or https URL"},
};

// Adds nothing to gtest's fixture; it only ties the parameter type to the suite name that TEST_P
// and the instantiation share.
class CommandLineParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, SetsExactlyWhatTheArgumentsSay) {
    const ParseCase& c = GetParam();
    // The arguments start with the command, without the program's name. Parse also reports what is
    // missing, such as "report needs a FILE", so a row has to be a complete command line to expect
    // no error.
    const CommandLine cl = CommandLine::Parse(c.args);
    EXPECT_EQ(cl.error, c.error);
    // The row's error decides, not the parsed one, so an unexpected error fails above and the
    // fields are still compared. A row with an error makes no claim about the rest: "-o without
    // its value" leaves file empty although its arguments name a.bas.
    if (!c.error.empty()) {
        return;
    }
    EXPECT_EQ(cl.command, c.command);
    EXPECT_EQ(cl.file, c.file);
    EXPECT_EQ(cl.page, c.page);
    EXPECT_EQ(cl.root, c.root);
    EXPECT_EQ(cl.output, c.output);
    // Copied into pairs so that one comparison covers the number of items, their order and both
    // texts, and gtest can print the two lists when they differ.
    std::vector<std::pair<std::string, std::string>> items;
    for (const CommandLine::Item& item : cl.items) {
        items.emplace_back(item.path, item.filterText);
    }
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(cl.headerFile, c.headerFile);
    EXPECT_EQ(cl.footerFile, c.footerFile);
    // An unset optional is not equal to false, so a row without either option fails if the parser
    // settles on false by itself.
    EXPECT_EQ(cl.extended, c.extended);
}

// TEST_P runs nothing alone; this makes one test of each row. gtest wants name suffixes that are
// distinct and made of letters, digits and underscores, which row names with blanks and dashes are
// not as they stand, hence the name generator.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParse, testing::ValuesIn(kCases), test::CaseName());

// --root and --output: an absolute text is the user's own spelling, which the index keeps; a
// relative one only means something from here, so it is made full, in the form of the
// collected paths.
TEST(TypedFolder, KeepsAnAbsoluteTextAndMakesARelativeOneFull) {
    // Taken from the running process, so the expected folders hold wherever the test is started.
    const std::string here = std::filesystem::current_path().string();
    const std::string up = std::filesystem::current_path().parent_path().string();
    // Each typed text with the folder expected for it. Absolute texts keep even their dots and
    // doubled slashes, while `a/../out/.` loses `a/..` and the final `/.` and becomes here +
    // "/out". The empty text stays empty instead of turning into the current folder, so it can
    // still be told from ".".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"/", "/"},
        {"//", "//"},
        {"/a/./b//", "/a/./b//"},
        {"/a/../b", "/a/../b"},
        {".", here},
        {"./", here},
        {"out/", here + "/out"},
        {"out//", here + "/out"},
        {"a/../out/.", here + "/out"},
        {"..", up},
    };
    for (const auto& [text, folder] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TypedFolder(text), folder);
    }
}

TEST(CommandLineSite, TakesTheSiteAndItsEncoding) {
    const CommandLine plain = CommandLine::Parse({"project", "--root", "r", "-o", "o", "a"});
    EXPECT_FALSE(plain.site);
    EXPECT_EQ(plain.sourceEncoding, std::nullopt);
    // The encoding has to be one the system can read, or Parse gives the error that the GBKK row
    // of kCases expects. The name is kept as typed, in lower case.
    const CommandLine site = CommandLine::Parse(
        {"project", "--site", "--source-encoding", "cp949", "--root", "r", "-o", "o", "a"});
    EXPECT_EQ(site.error, "");
    EXPECT_TRUE(site.site);
    EXPECT_EQ(site.sourceEncoding, "cp949");
    EXPECT_FALSE(site.noCrossReferences);
    // The line is given in full, with --site, because --no-cross-references without it is a usage
    // error.
    EXPECT_TRUE(CommandLine::Parse(
                    {"project", "--site", "--no-cross-references", "--root", "r", "-o", "o", "a"})
                    .noCrossReferences);
}

// What a project file may still give is required only after it had its say.
TEST(CommandLineConfig, TakesTheProjectFileOptionsAndLeavesTheNeedsForLater) {
    const CommandLine named = CommandLine::Parse({"check", "--config=ci/quillmark.ini", "src"});
    EXPECT_EQ(named.error, "");
    EXPECT_EQ(named.config, "ci/quillmark.ini");
    EXPECT_FALSE(named.noConfig);
    EXPECT_TRUE(CommandLine::Parse({"report", "--no-config", "a.bas"}).noConfig);
    // An empty value counts as given, so the message asks for a file name and not for a value. It
    // is also told ahead of the missing PATH, since the first error is the one kept.
    EXPECT_EQ(CommandLine::Parse({"check", "--config", ""}).error, "--config needs a file name");
    EXPECT_EQ(CommandLine::Parse({"check", "--no-config=1", "a"}).error,
              "--no-config takes no value");

    // ParseArguments checks only what was typed, so a lone "project" is no error yet. The object
    // is not const because Require writes its finding into error.
    CommandLine bare = CommandLine::ParseArguments({"project"});
    EXPECT_EQ(bare.error, "");
    bare.Require();
    // Root, output and PATH are all missing here, but only the first need is told.
    EXPECT_EQ(bare.error, "project needs --root DIR");
    CommandLine check = CommandLine::ParseArguments({"check", "--format", "json"});
    EXPECT_EQ(check.error, "");
    // Tells that --format stood on the command line, separately from the format it chose.
    EXPECT_TRUE(check.formatGiven);
    // For check a PATH is the need that is told; it asks for neither --root nor --output, as the
    // "check --extended" row shows.
    check.Require();
    EXPECT_EQ(check.error, "check needs at least one PATH");
}

}  // namespace
}  // namespace qm::cli
