// What the pages of a file will miss: each finding with its kind, line and message, and the
// look-alikes that must not be reported.
#include "core/check/DocCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/model/Methods.h"
#include "core/scan/Quillmark.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm {

// Printed by failing expectations.
void PrintTo(const DocCheck::Finding& f, std::ostream* os) {
    *os << "{" << DocCheck::KindName(f.kind) << ", " << f.line << ", \"" << f.message << "\"}";
}

}  // namespace qm

namespace qm::test {
namespace {

using Kind = DocCheck::Kind;
using Finding = DocCheck::Finding;

constexpr Kind kUndocumented = Kind::UndocumentedProcedure;
constexpr Kind kParameter = Kind::ParameterMismatch;
constexpr Kind kTag = Kind::MalformedTag;
constexpr Kind kFile = Kind::MissingFileDescription;
constexpr Kind kHidden = Kind::HiddenProcedure;

std::string Joined(const std::vector<std::string>& lines, const std::string& br) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + br;
    }
    return text;
}

DocCheck::Result CheckText(const std::string& text) {
    RecordingPrompts prompts;
    Quillmark scanner(prompts);
    scanner.ReadTextIntoCollection(text);
    return DocCheck::Run(scanner);
}

// Lines 1 to 4 of most cases: a module with its description, so that the case's own lines
// start at line 5.
const std::vector<std::string> kModule = {"Attribute VB_Name = \"modDemo\"", "'@desc Demo.",
                                          "Option Explicit", ""};

const std::string kHiddenText =
    " is not on the pages: they show only Public or Private Function and Sub";
const std::string kTagList =
    "'@desc, '@param, '@return, '@example, '@since, '@usage, '@author and '@version";

struct Case {
    std::string name;
    std::vector<std::string> lines;  // below kModule unless `whole`
    std::vector<Finding> findings;
    long procedures;
    long documented;
    bool whole = false;  // the lines are the whole file
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

class DocCheckCases : public ::testing::TestWithParam<Case> {};

TEST_P(DocCheckCases, FindsWhatThePagesMiss) {
    const Case& c = GetParam();
    std::vector<std::string> lines = c.whole ? std::vector<std::string>{} : kModule;
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    const DocCheck::Result r = CheckText(Joined(lines, "\r\n"));
    EXPECT_EQ(r.findings, c.findings);
    EXPECT_EQ(r.procedures, c.procedures);
    EXPECT_EQ(r.documented, c.documented);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DocCheckCases,
    ::testing::Values(
        // Procedures.
        Case{"documented procedure",
             {"'@desc Adds.", "'@param a First", "'@param b Second", "Public Function Add(a, b)",
              "End Function"},
             {},
             1,
             1},
        Case{"undocumented procedure",
             {"Private Sub Tidy()", "End Sub"},
             {{kUndocumented, 5, "undocumented procedure Tidy"}},
             1,
             0},
        Case{"a tag without text documents nothing",
             {"'@desc", "Public Sub Tidy()"},
             {{kUndocumented, 6, "undocumented procedure Tidy"}},
             1,
             0},
        Case{"any one tag documents, above or below",
             {"'@since 1.0", "Private Sub A()", "End Sub", "Public Function B()",
              "    '@return One", "    B = 1", "End Function"},
             {},
             2,
             2},
        Case{"one character of text documents, and a lone @param does too",
             {"'@usage x", "Private Sub A()", "End Sub", "'@param", "Private Sub B()"},
             {{kTag, 8, "'@param without a parameter name; write: '@param NAME DESCRIPTION"}},
             2,
             2},
        Case{"a keyword phrase in a comment line is a procedure of the page",
             {"' Public Sub Old is gone"},
             {{kUndocumented, 5, "undocumented procedure Old"}},
             1,
             0},
        // Parameters.
        Case{"parameter without @param",
             {"'@desc X.", "'@param a First", "Public Sub S(ByVal a As Long, ByRef b() As String)"},
             {{kParameter, 7, "parameter b of S has no '@param entry"}},
             1,
             1},
        Case{"@param naming no parameter",
             {"'@desc X.", "'@param zz Nothing", "Public Sub S()"},
             {{kParameter, 6, "'@param zz names no parameter of S"}},
             1,
             1},
        Case{"continued declaration, every parameter documented",
             {"'@desc X.", "'@param a A", "'@param b B", "'@param c C",
              "Public Function F(a As Long, _", "    Optional b As Long = 5, _",
              "    ParamArray c() As Variant) As Long", "End Function"},
             {},
             1,
             1},
        Case{"continued declaration, the last parameter undocumented",
             {"'@desc X.", "'@param a A", "Public Function F(a As Long, _", "    b As Long)"},
             {{kParameter, 7, "parameter b of F has no '@param entry"}},
             1,
             1},
        Case{"Optional x As Long = 5 documented as x",
             {"'@desc X.", "'@param x The x", "Public Sub S(Optional x As Long = 5)"},
             {},
             1,
             1},
        Case{"names compared without case and type character",
             {"'@desc X.", "'@param NAME The name", "'@param items() The list",
              "Public Sub S(Name$, Items() As Variant)"},
             {},
             1,
             1},
        Case{"@param below the declaration",
             {"Public Function F(a)", "    '@desc Below.", "    '@param a The a", "End Function"},
             {},
             1,
             1},
        Case{"a parameter name with an apostrophe, which the parser makes a line break",
             {"'@desc X.", "'@param x' Quoted", "Public Sub S(x)"},
             {{kParameter, 6, "'@param x  names no parameter of S"},
              {kParameter, 7, "parameter x of S has no '@param entry"}},
             1,
             1},
        Case{
            "a block between two procedures documents both",
            {"Public Sub A(x)", "'@param x The x", "Public Sub B(y)", "'@param y The y", "End Sub"},
            {{kParameter, 6, "'@param x names no parameter of B"}},
            2,
            2},
        // Comment lines that look like tags.
        Case{"blank after the apostrophe",
             {"' @desc Adds.", "Public Sub S()"},
             {{kTag, 5,
               "' @desc is not read as a tag (blank after the apostrophe); write: "
               "'@desc Adds."},
              {kUndocumented, 6, "undocumented procedure S"}},
             1,
             0},
        Case{"tags in capitals",
             {"'@Desc Adds.", "'@PARAM a First", "Public Sub S(a)"},
             {{kTag, 5, "'@Desc is not read as a tag (tags are lower case); write: '@desc Adds."},
              {kTag, 6,
               "'@PARAM is not read as a tag (tags are lower case); write: '@param a First"},
              {kUndocumented, 7, "undocumented procedure S"}},
             1,
             0},
        Case{"unknown tags",
             {"'@description Adds.", "'@see Other", "Public Sub S()"},
             {{kTag, 5, "'@description is not a tag; write: '@desc Adds."},
              {kTag, 6, "'@see is not a tag; the pages read only " + kTagList},
              {kUndocumented, 7, "undocumented procedure S"}},
             1,
             0},
        Case{"@param without a name",
             {"'@desc X.", "'@param", "Public Sub S()"},
             {{kTag, 6, "'@param without a parameter name; write: '@param NAME DESCRIPTION"}},
             1,
             1},
        Case{"correct tags, however indented, are no finding",
             {"\t'@desc\tAdds.", "  '''@return The sum", "'@param a  First", "'  @ home",
              "' mail me @ home", "' @todo later", "Public Function Add(a)"},
             {},
             1,
             1},
        Case{"look-alikes outside every block are not reported",
             {"'@desc X.", "Public Sub S()", "    x = 1", "    ' @desc in the body",
              "    '@Desc in the body", "End Sub"},
             {},
             1,
             1},
        // The file's description.
        Case{"file without a description",
             {"Attribute VB_Name = \"m\"", "'@author Jo", "Option Explicit"},
             {{kFile, 1, "file without a description"}},
             0,
             0,
             true},
        Case{"empty file", {}, {{kFile, 1, "file without a description"}}, 0, 0, true},
        // Declarations the pages do not show.
        Case{"Sub Main() without a scope, documented above",
             {"'@desc Entry.", "Sub Main()", "End Sub"},
             {{kHidden, 6, "documented procedure Main" + kHiddenText}},
             0,
             0},
        Case{"Function Total(x) in a page, documented below",
             {"<%", "  Function Total(x)", "    '@return The sum", "  End Function", "%>"},
             {{kHidden, 6, "documented procedure Total" + kHiddenText}},
             0,
             0},
        Case{"Friend, Property, Static and two blanks",
             {"'@desc A.", "Friend Sub A()", "End Sub", "'@desc B.", "Public Property Get B()",
              "End Property", "'@desc C.", "Public Static Sub C()", "End Sub", "'@desc D.",
              "Public  Sub D()", "End Sub"},
             {{kHidden, 6, "documented procedure A" + kHiddenText},
              {kHidden, 9, "documented procedure B" + kHiddenText},
              {kHidden, 12, "documented procedure C" + kHiddenText},
              {kHidden, 15, "documented procedure D" + kHiddenText}},
             0,
             0},
        Case{"plain code without tags around it is not flagged",
             {"Sub Main()", "    Call Sub1", "    Exit Sub", "End Sub", "", "Friend Sub F()",
              "End Sub", "' Sub Main is the entry"},
             {},
             0,
             0}),
    CaseName{});

// A line of the file's block is given back as written: the downward walk keeps its quotes.
TEST(DocCheck, FileBlockKeepsTheLineAsWritten) {
    const DocCheck::Result r = CheckText(
        Joined({"Attribute VB_Name = \"m\"", "'@Author \"Jo\"", "Option Explicit"}, "\r\n"));
    const std::vector<Finding> expected = {
        {kFile, 1, "file without a description"},
        {kTag, 2, "'@Author is not read as a tag (tags are lower case); write: '@author \"Jo\""}};
    EXPECT_EQ(r.findings, expected);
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
    const std::vector<Finding> expected = {
        {kFile, 1, "file without a description"},
        {kTag, 4,
         "' @desc is not read as a tag (blank after the apostrophe); write: '@desc "
         "Adds. two"},
        {kUndocumented, 5, "undocumented procedure S"},
        {kHidden, 9, "documented procedure T" + kHiddenText}};
    std::string mixed;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        mixed += lines[i] + (i % 2 == 0 ? "\r\n" : "\n");
    }
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"CR LF", Joined(lines, "\r\n")},
        {"LF", Joined(lines, "\n")},
        {"mixed", mixed},
        {"no break after the last line", Joined(lines, "\n") + "Private Sub Late()"}};
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CheckText(text).findings, expected);
    }
}

TEST(DocCheck, DeclarationParametersAreTheNamesInTheParentheses) {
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.declaration);
        EXPECT_EQ(DocCheck::DeclarationParameters(row.declaration), row.names);
    }
}

TEST(DocCheck, ProcedureNameIsTheNameAfterTheKeyword) {
    EXPECT_EQ(DocCheck::ProcedureName("Public Function Add(a, _\n b)"), "Add");
    EXPECT_EQ(DocCheck::ProcedureName("Private Sub Form_Load()"), "Form_Load");
    EXPECT_EQ(DocCheck::ProcedureName("public sub Step1 is kept"), "Step1");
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
        Methods methods;
        scanner.GetFunctions(methods);
        long documented = 0;
        for (const Method& m : methods) {
            const bool any = !m.Description().empty() || !m.ReturnValue().empty() ||
                             !m.Example().empty() || !m.Since().empty() || !m.Usage().empty() ||
                             !m.Author().empty() || !m.Version().empty() ||
                             m.Parameters()->Count() > 0;
            documented += any ? 1 : 0;
        }
        const DocCheck::Result r = DocCheck::Run(scanner);
        EXPECT_EQ(r.procedures, methods.Count());
        EXPECT_EQ(r.documented, documented);
        // Each finding is one line of output, whatever the source holds.
        for (const Finding& f : r.findings) {
            EXPECT_EQ(f.message.find_first_of("\r\n"), std::string::npos) << f.message;
            EXPECT_GE(f.line, 1);
        }
    }
}

}  // namespace
}  // namespace qm::test
