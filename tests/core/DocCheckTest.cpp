// What the pages of a file will miss: each finding with its kind, line and message, and the
// look-alikes that must not be reported.
#include "core/check/DocCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/model/Methods.h"
#include "core/scan/Grammar.h"
#include "core/scan/Quillmark.h"
#include "core/scan/TagParser.h"
#include "tests/support/CaseName.h"
#include "tests/support/CheckCases.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm::test {

// Printed by failing expectations.
void PrintTo(const ExpectedFinding& f, std::ostream* os) {
    *os << "{" << FindingKindName(f.kind) << ", " << f.line << ", \"" << f.message << "\"}";
}

// GoogleTest prints the parameter of a failing case through this, so the report shows the name of
// the case and not its source lines.
std::ostream& operator<<(std::ostream& os, const CheckCase& c) {
    return os << c.name;
}

namespace {

using namespace check_kinds;
using Kind = DocCheck::Kind;

// Puts a break after each line, the last one included, because the line store does not count text
// after the last break as a line.
std::string Joined(const std::vector<std::string>& lines, const std::string& br) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + br;
    }
    return text;
}

// Scans text from memory, without a file. The scanner and its prompts end with this function, so
// the result has to hold its own copies of what it reports.
DocCheck::Result CheckText(const std::string& text, Reading reading = Reading::kDefault) {
    RecordingPrompts prompts;
    Quillmark scanner(prompts, reading);
    scanner.ReadTextIntoCollection(text);
    return DocCheck::Run(scanner);
}

// Middle of the message for a documented procedure that the pages leave out. The name goes before
// it and the keyword after it: "documented procedure T", this text, then "Sub".
const std::string kHiddenText =
    " is not on the pages: they show only Public or Private Function and Sub, not ";

class DocCheckCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DocCheckCases, FindsWhatThePagesMissInBothReadings) {
    const CheckCase& c = GetParam();
    for (const Reading reading : {Reading::kDefault, Reading::kExtended}) {
        const bool extended = reading == Reading::kExtended;
        SCOPED_TRACE(extended ? "extended reading" : "default reading");
        // A row's plain findings and counts hold for both readings, unless it also has an extended
        // outcome, which then replaces all three for the extended reading alone.
        const CheckOutcome expected = extended && c.extended
                                          ? *c.extended
                                          : CheckOutcome{c.findings, c.procedures, c.documented};
        const DocCheck::Result r = CheckText(CheckSource(c, c.lines), reading);
        EXPECT_EQ(Expected(r), expected.findings);
        EXPECT_EQ(r.procedures, expected.procedures);
        EXPECT_EQ(r.documented, expected.documented);
    }
}

// Every line the check tells to write is read by the tag parser into the field it was
// written for, with the text it shows; and a fix makes the line that was told.
TEST_P(DocCheckCases, EveryLineToWriteIsReadAsItSays) {
    const CheckCase& c = GetParam();
    std::vector<DocCheck::Finding> findings = CheckText(CheckSource(c, c.lines)).findings;
    for (DocCheck::Finding& f : CheckText(CheckSource(c, c.lines), Reading::kExtended).findings) {
        findings.push_back(std::move(f));
    }
    for (const DocCheck::Finding& f : findings) {
        const std::size_t at = f.message.find("; write: ");
        if (at == std::string::npos) {
            EXPECT_FALSE(f.fix) << f.message;
            continue;
        }
        SCOPED_TRACE(f.message);
        const std::string line = f.message.substr(at + 9);
        if (f.kind == DocCheck::Kind::ApostropheInText) {
            // The rewrite is in the text: the line told from its tag or its apostrophe on,
            // with no apostrophe left after that.
            ASSERT_TRUE(f.fix);
            EXPECT_TRUE(f.fix->line.ends_with(line.substr(1))) << f.fix->line;
            EXPECT_EQ(line.find('\'', 1), std::string::npos);
            continue;
        }
        const std::size_t blank = line.find(' ');
        const std::string tag = line.substr(0, blank);
        const std::string text = blank == std::string::npos ? "" : line.substr(blank + 1);
        std::string comments = line + " ";
        std::string name;
        Methods parsed;
        ParseTags(comments, name, parsed);
        const Method& m = parsed.Item(1);
        if (tag == "'@param") {
            ASSERT_EQ(m.Parameters()->Count(), 1);
            EXPECT_EQ(m.Parameters()->Item(1).ParameterName(), text.substr(0, text.find(' ')));
            EXPECT_FALSE(m.Parameters()->Item(1).ParameterName().empty());
        } else {
            const std::string got = tag == "'@desc"      ? m.Description()
                                    : tag == "'@return"  ? m.ReturnValue()
                                    : tag == "'@version" ? m.Version()
                                    : tag == "'@example" ? m.Example()
                                                         : "(" + tag + " not in this test)";
            EXPECT_EQ(got, text);
        }
        if (f.fix) {
            EXPECT_EQ(f.fix->line.substr(f.fix->start), line);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DocCheckCases, ::testing::ValuesIn(CheckCases()), CaseName{});

// A line of the file's block is given back as written: the downward walk keeps its quotes.
TEST(DocCheck, FileBlockKeepsTheLineAsWritten) {
    const DocCheck::Result r = CheckText(
        Joined({"Attribute VB_Name = \"m\"", "'@Author \"Jo\"", "Option Explicit"}, "\r\n"));
    const std::vector<ExpectedFinding> expected = {
        {kFile, 1, "file without a description"},
        {kTag, 2, "'@Author is not read as a tag (tags are lower case); write: '@author \"Jo\""}};
    EXPECT_EQ(Expected(r), expected);
}

// The line numbers are those of the line store whatever breaks the lines: CR LF, LF alone or
// both; a lone CR stays inside its line, and text after the last break is no line.
TEST(DocCheck, LineNumbersAreTheLineStoresForEveryLineBreak) {
    const std::vector<std::string> lines = {"Attribute VB_Name = \"m\"",
                                            "Option Explicit",
                                            "",
                                            "' @desc Adds.\rtwo",
                                            "Public Sub S()",
                                            "End Sub",
                                            "",
                                            "'@desc T.",
                                            "Sub T()"};
    const std::vector<ExpectedFinding> expected = {
        {kFile, 1, "file without a description"},
        {kTag, 4,
         "' @desc is not read as a tag (blank after the apostrophe); write: '@desc "
         "Adds. two"},
        {kUndocumented, 5, "undocumented procedure S"},
        {kHidden, 9,
         "documented procedure T" + kHiddenText +
             "Sub; write Public or Private before it, or use --extended"}};
    std::string mixed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        mixed += lines[i] + (i % 2 == 0 ? "\r\n" : "\n");
    }
    // The last text ends in a declaration without a break. As it is no line, it must add nothing,
    // and the same four findings are expected for all the texts.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"CR LF", Joined(lines, "\r\n")},
        {"LF", Joined(lines, "\n")},
        {"mixed", mixed},
        {"no break after the last line", Joined(lines, "\n") + "Private Sub Late()"}};
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Expected(CheckText(text)), expected);
    }
}

TEST(Grammar, DeclaredParametersAreTheNamesInTheParentheses) {
    struct Row {
        const char* declaration;
        std::vector<std::string> names;
    };
    const std::vector<Row> rows = {
        {"Public Function Add(a, b)", {"a", "b"}},
        {"Public Sub S()", {}},
        {"Public Function F As Long", {}},
        {"Public Sub S(ByVal a As Long, ByRef b() As String, Optional ByVal c As String = "
         "\"x, (y)\", ParamArray d() As Variant)",
         {"a", "b", "c", "d"}},
        {"Public Function F(a As Long, _\n    b As Long, _\n    c) As Long", {"a", "b", "c"}},
        {"Public Sub S(Optional x As Long = 5)", {"x"}},
        {"Public Sub S(x As Long = Max(1, 2), y)", {"x", "y"}},
        {"Public Sub S(a) ' and (b)", {"a"}},
        {"Public Sub S ' calls T(a)", {}},
        {"Public Function Name$(Text$)", {"Text"}},
        {"Public Sub S([Select] As Long)", {"[Select]"}},
        {"Public Sub S(a, _", {"a"}},
        {"Public Sub SetA\xf1o(ByVal a\xf1o As Long, \xe5\x80\xbc)", {"a\xf1o", "\xe5\x80\xbc"}},
        {"Public Sub S(ByVal [my value] As Long)", {"[my value]"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.declaration);
        EXPECT_EQ(DeclaredParameters(row.declaration), row.names);
    }
}

TEST(DocCheck, ProcedureNameIsTheNameAfterTheKeyword) {
    EXPECT_EQ(DocCheck::ProcedureName("Public Function Add(a, _\n b)"), "Add");
    EXPECT_EQ(DocCheck::ProcedureName("Private Sub Form_Load()"), "Form_Load");
    EXPECT_EQ(DocCheck::ProcedureName("public sub Step1 is kept"), "Step1");
    EXPECT_EQ(DocCheck::ProcedureName("Public Sub SetA\xf1o(ByVal a\xf1o As Long)"), "SetA\xf1o");
    EXPECT_EQ(DocCheck::ProcedureName("Public Sub [My Proc]()"), "[My Proc]");
    // A phrase inside a longer word, or in a string: the declaration's first line.
    EXPECT_EQ(DocCheck::ProcedureName("Public Functionality x  "), "Public Functionality x");
    EXPECT_EQ(DocCheck::ProcedureName("public function\" & x"), "public function\" & x");
}

// The procedures are those the scanner adds, and every message is one line, on the odd sources
// of the fuzzer's corpus too.
TEST(DocCheck, ProceduresAreTheScannersOnOddSources) {
    namespace fs = std::filesystem;
    const fs::path corpus = fs::path(QM_FIXTURES).parent_path() / "fuzz" / "corpus";
    std::vector<std::string> texts = {
        "' public sub A public function B\r\nPrivate Sub C() ' private function D\r\n",
        "Public Sub A(x, _\r\n  y) Public Sub B\r\n_\r\nPublic Function Last _",
        "'@desc D\r'@param a' b\r\n'@Param\rc\r\nPublic Sub S(a)\r\nSub T(\r\n",
    };
    for (const auto& entry : fs::directory_iterator(corpus)) {
        texts.push_back(TempFolder::Read(entry.path().string()));
    }
    ASSERT_GT(texts.size(), 2u);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        RecordingPrompts prompts;
        Quillmark scanner(prompts);
        scanner.ReadTextIntoCollection(text);
        // The procedures as the page builder is handed them, and those whose page shows a field.
        struct Count : CommentWalker::Sink {
            void Procedure(std::string& /*declaration*/, TagValues& values) override {
                ++procedures;
                documented += values.Documents() ? 1 : 0;
            }
            long procedures = 0;
            long documented = 0;
        } count;
        scanner.GetFunctions(count);
        const DocCheck::Result r = DocCheck::Run(scanner);
        EXPECT_EQ(r.procedures, count.procedures);
        EXPECT_EQ(r.documented, count.documented);
        // Each finding is one line of output, whatever the source holds.
        for (const DocCheck::Finding& f : r.findings) {
            EXPECT_EQ(f.message.find_first_of("\r\n"), std::string::npos) << f.message;
            EXPECT_GE(f.line, 1);
        }
    }
}

}  // namespace
}  // namespace qm::test
