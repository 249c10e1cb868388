/*
 * Pairs small Visual Basic sources with the findings and counts expected of them, under the
 * default reading and, where it differs, the extended one. A test takes a case from CheckCases(),
 * turns its lines into the text of a file with CheckSource(), and reduces the check's result with
 * Expected() to values it can compare with the case. CheckSource() puts the four lines of
 * CheckModule() before the lines of a case unless the case is a whole file, so the expected line
 * numbers depend on that module. The message texts are part of the expectation, and a change of
 * wording in the check has to be repeated here.
 */
#pragma once

// The table of small sources and what the check finds in each: the cases of the check's own
// tests and of the command's --fix test, which mends a copy of each source.

#include <optional>
#include <string>
#include <vector>

#include "core/check/DocCheck.h"

namespace qm::test {

// A finding cut down to what a case can state. It stays an aggregate, since the table writes its
// values in braces by position: kind, line, message.
struct ExpectedFinding {
    DocCheck::Kind kind;
    // Counted from 1 in the assembled file, not in the case's own lines. Below the module, own
    // line n is line n + 4: a declaration that is the second line of its case is expected at 6.
    long line;
    // The whole message, with names and quoted text as the check gives them. For "'@param x'
    // Quoted" the name is followed by two blanks, because the apostrophe has become part of the
    // name as a blank.
    std::string message;
    // Compares kind, line and message. Vectors of findings then compare element by element, so a
    // case must list its findings in the order the check reports them: by line, and on one line by
    // parameter, as for a and b under "'@Parameters".
    bool operator==(const ExpectedFinding&) const = default;
};

// What the check finds in a file read in one reading.
struct CheckOutcome {
    // Replaces the findings of the case altogether instead of adding to them. Empty braces state
    // that this reading finds nothing, which is often so where it understands what the default
    // reading does not.
    std::vector<ExpectedFinding> findings;
    // May be higher or lower than in the default reading: a phrase in a comment is no longer
    // counted, while a Declare or a Sub without a scope now is.
    long procedures;
    // How many of these procedures have a description or another field that shows, so it cannot
    // exceed `procedures`.
    long documented;
};

// Filled by position, so the order of the members is part of the table's format. The last three
// have defaults, and a simple case ends after `documented`. A case that states only `extended`
// must still write false and empty braces for the two before it. A new member belongs at the end,
// with a default, or the entries below no longer mean what they say.
struct CheckCase {
    // Says what the case shows, and should be unique. Where CaseName makes a test name of it,
    // characters other than letters and digits become underscores, so two names that differ only
    // in punctuation would become the same.
    std::string name;
    // Written without line ends, which CheckSource() adds. A line must not hold a break of its
    // own, or the numbers of the lines below it would shift.
    std::vector<std::string> lines;  // below CheckModule() unless `whole`
    // Those of the default reading, and of the extended one too when `extended` is not set. Empty
    // for sources that must pass without a finding, which guard against false alarms.
    std::vector<ExpectedFinding> findings;
    // Counts what the pages list, not what the code declares. The comment "' Public Sub Old is
    // gone" counts as 1, while a documented "Friend Sub A()" counts as 0 because the default pages
    // leave it out.
    long procedures;
    long documented;
    bool whole = false;  // the lines are the whole file
    // The lines after --fix, for a case with a mechanical rewrite; empty when none.
    std::vector<std::string> fixed = {};
    // What the extended reading finds, when it is not what the default reading finds.
    std::optional<CheckOutcome> extended = std::nullopt;
};

// Lines 1 to 4 of most cases: a module with its description, so that a case's own lines
// start at line 5.
inline const std::vector<std::string>& CheckModule() {
    static const std::vector<std::string> module = {"Attribute VB_Name = \"modDemo\"",
                                                    "'@desc Demo.", "Option Explicit", ""};
    // Returned by reference to an object that is built at the first call and lives until the
    // program ends, so a caller may keep the reference.
    return module;
}

// The lines of the case's file, each ended by `br`.
inline std::string CheckSource(const CheckCase& c, const std::vector<std::string>& lines,
                               const std::string& br = "\r\n") {
    std::string text;
    // Nothing but `whole` is read from the case. The lines come as an argument of their own, so
    // the same case can give the file before the fix from `lines` and the file after it from
    // `fixed`, both with the same module on top.
    if (!c.whole) {
        for (const std::string& line : CheckModule()) {
            text += line + br;
        }
    }
    for (const std::string& line : lines) {
        // The last line gets its end as well. A whole case without lines gives the empty text,
        // which is how the case of the empty file comes about.
        text += line + br;
    }
    return text;
}

// Brings the check's own result into the form of the table. Only the findings are taken over; the
// counts of procedures have to be compared apart from them.
inline std::vector<ExpectedFinding> Expected(const DocCheck::Result& r) {
    std::vector<ExpectedFinding> found;
    for (const DocCheck::Finding& f : r.findings) {
        // Keeps the order of the result and does not sort, so a change in the order of reporting
        // shows as a difference.
        found.push_back({f.kind, f.line, f.message});
    }
    return found;
}

namespace check_kinds {
// Stands at the declaration. A tag without text does not prevent it, nor do '@author and
// '@version, which a procedure's section does not show. A "'@return One" below the declaration
// does, and so does a lone "'@param".
constexpr DocCheck::Kind kUndocumented = DocCheck::Kind::UndocumentedProcedure;
// Covers both directions, each at its own line: a parameter without an entry at the first line of
// the declaration, an entry that names no parameter at the tag. Names match without case, type
// character or brackets, so NAME fits Name$. An undocumented procedure gets no such finding, as
// its missing description is reported already.
constexpr DocCheck::Kind kParameter = DocCheck::Kind::ParameterMismatch;
// Stands at the comment line and, where one can be formed, gives the line to write. One cause is
// named even when several apply: "'@Version:1.2" is blamed on its capital by default, and on its
// colon by the extended reading, which accepts the capital.
constexpr DocCheck::Kind kTag = DocCheck::Kind::MalformedTag;
constexpr DocCheck::Kind kFile = DocCheck::Kind::MissingFileDescription;
// A declaration that the pages skip although a comment block documents it. Without tags beside it
// the same declaration stays unreported in the default reading, as "Friend Sub F()" shows. Such
// procedures are missing from both counts.
constexpr DocCheck::Kind kHidden = DocCheck::Kind::HiddenProcedure;
// The default reading looks for the phrase anywhere in a line, so comments, strings and variables
// can match. The message tells these apart and quotes from the phrase on: "Remove Public Sub X" is
// quoted as "Public Sub X". The line still counts as a procedure.
constexpr DocCheck::Kind kFalse = DocCheck::Kind::FalseDeclaration;
// Can arise only in a whole case, since the module of the others has its Attribute line there.
constexpr DocCheck::Kind kLineOne = DocCheck::Kind::TagOnLineOne;
constexpr DocCheck::Kind kFromProcedure = DocCheck::Kind::FileDescriptionFromProcedure;
constexpr DocCheck::Kind kDuplicate = DocCheck::Kind::DuplicateParam;
constexpr DocCheck::Kind kUntagged = DocCheck::Kind::UntaggedComment;
// Depends on where the tag stands: '@since and '@usage are reported in the file's block, yet
// either of them is enough to document a procedure.
constexpr DocCheck::Kind kNotShown = DocCheck::Kind::TagNotShown;
// Raised only when the next procedure's comment block follows directly. Code in between, as with
// "Private x As Long", prevents it, and an ": End Sub" inside a comment or a string does not make
// a procedure a one-line one.
constexpr DocCheck::Kind kOneLine = DocCheck::Kind::OneLineProcedure;
// Applies to the text of a tag and to the comment lines that continue it. The line below "'@see
// Other" is left alone by default, because '@see is no tag there and so has no text to continue;
// the extended reading knows the tag and reports that line too. The rewrite puts a numeric
// reference in place of each apostrophe in the text, not of those that begin the comment.
constexpr DocCheck::Kind kApostrophe = DocCheck::Kind::ApostropheInText;
}  // namespace check_kinds

// Builds the table anew at each call and returns it by value, so a test may alter its copy. The
// strings defined first are parts of messages that several cases share, and the name of the
// procedure goes in front of them.
inline std::vector<CheckCase> CheckCases() {
    using namespace check_kinds;
    // Ends in "not " because each case goes on with the words of the declaration and the advice,
    // such as "Friend Sub; use --extended". The case with the #Else twin spells the same sentence
    // out in full, so a new wording must be changed there as well.
    const std::string hidden =
        " is not on the pages: they show only Public or Private Function and Sub, not ";
    // Order and punctuation are those of the message. Both cases that use it are about '@see, an
    // unknown tag for which there is no single line to suggest.
    const std::string tagList =
        "'@desc, '@param, '@return, '@example, '@since, '@usage, '@author and '@version";
    // Follows "the comment above Add". The extended reading takes such a comment as the
    // description, so this text appears in no `extended` outcome.
    const std::string untagged =
        " is not read: its page shows no description; begin it with '@desc, or use --extended";
    // Begins with the colon, as it follows directly on the name of the procedure. The line of code
    // it asks for is what Option Explicit does in CheckModule().
    const std::string fromProcedure =
        ": the page reads its comment block for the file too; give the file a block of its "
        "own, ended by a line of code such as Option Explicit";
    return {
        // Procedures.
        {"documented procedure",
         {"'@desc Adds.", "'@param a First", "'@param b Second", "Public Function Add(a, b)",
          "End Function"},
         {},
         1,
         1},
        {"undocumented procedure",
         {"Private Sub Tidy()", "End Sub"},
         {{kUndocumented, 5, "undocumented procedure Tidy"}},
         1,
         0},
        {"a tag without text documents nothing",
         {"'@desc", "Public Sub Tidy()"},
         {{kUndocumented, 6, "undocumented procedure Tidy"}},
         1,
         0},
        {"any one tag documents, above or below",
         {"'@since 1.0", "Private Sub A()", "End Sub", "Public Function B()", "    '@return One",
          "    B = 1", "End Function"},
         {},
         2,
         2},
        {"one character of text documents, and a lone @param does too",
         {"'@usage x", "Private Sub A()", "End Sub", "'@param", "Private Sub B()"},
         {{kTag, 8, "'@param without a parameter name; write: '@param NAME DESCRIPTION"}},
         2,
         2},
        // Lines the pages list as procedures that declare none: counted, as the pages show
        // them, and told for what they are.
        {"a keyword phrase in a comment line",
         {"' Public Sub Old is gone"},
         {{kFalse, 5, "the pages list this comment as a procedure: Public Sub Old is gone"}},
         1,
         0,
         false,
         {},
         CheckOutcome{{}, 0, 0}},
        {"a keyword phrase after Rem, and after a word that only begins with it",
         {"Rem Public Sub Old is gone", "REM\tprivate function F", "Remove Public Sub X"},
         {{kFalse, 5, "the pages list this comment as a procedure: Public Sub Old is gone"},
          {kFalse, 6, "the pages list this comment as a procedure: private function F"},
          {kFalse, 7,
           "the pages list this line as a procedure, but it declares none: Public Sub X"}},
         3,
         0,
         false,
         {},
         CheckOutcome{{}, 0, 0}},
        {"a variable and a string that hold a phrase",
         {"Public Subtotal As Long", "'@desc S.", "Private Sub S()",
          "    MsgBox \"call public sub X\"", "End Sub"},
         {{kFalse, 5,
           "the pages list this line as a procedure, but it declares none: Public Subtotal As "
           "Long"},
          {kFalse, 8, "the pages list this string as a procedure: public sub X\""}},
         3,
         2,
         false,
         {},
         CheckOutcome{{}, 1, 1}},
        // Parameters.
        {"parameter without @param",
         {"'@desc X.", "'@param a First", "Public Sub S(ByVal a As Long, ByRef b() As String)"},
         {{kParameter, 7, "parameter b of S has no '@param entry"}},
         1,
         1},
        {"@param naming no parameter",
         {"'@desc X.", "'@param zz Nothing", "Public Sub S()"},
         {{kParameter, 6, "'@param zz names no parameter of S"}},
         1,
         1},
        {"continued declaration, every parameter documented",
         {"'@desc X.", "'@param a A", "'@param b B", "'@param c C",
          "Public Function F(a As Long, _", "    Optional b As Long = 5, _",
          "    ParamArray c() As Variant) As Long", "End Function"},
         {},
         1,
         1},
        {"continued declaration, the last parameter undocumented",
         {"'@desc X.", "'@param a A", "Public Function F(a As Long, _", "    b As Long)"},
         {{kParameter, 7, "parameter b of F has no '@param entry"}},
         1,
         1},
        {"Optional x As Long = 5 documented as x",
         {"'@desc X.", "'@param x The x", "Public Sub S(Optional x As Long = 5)"},
         {},
         1,
         1},
        {"names compared without case and type character",
         {"'@desc X.", "'@param NAME The name", "'@param items() The list",
          "Public Sub S(Name$, Items() As Variant)"},
         {},
         1,
         1},
        {"names with letters beyond ASCII, in one byte or more, also at their start",
         {"'@desc X.", "'@param a\xf1o The year", "Public Sub SetA\xf1o(ByVal a\xf1o As Long)",
          "End Sub", "Public Sub Tama\xc3\xb1o()", "End Sub",
          "Private Sub \xe5\x88\x9d\xe6\x9c\x9f()"},
         {{kUndocumented, 9, "undocumented procedure Tama\xc3\xb1o"},
          {kUndocumented, 11, "undocumented procedure \xe5\x88\x9d\xe6\x9c\x9f"}},
         3,
         1},
        {"@param below the declaration",
         {"Public Function F(a)", "    '@desc Below.", "    '@param a The a", "End Function"},
         {},
         1,
         1},
        {"a parameter name with an apostrophe, which the parser makes a line break",
         {"'@desc X.", "'@param x' Quoted", "Public Sub S(x)"},
         {{kParameter, 6, "'@param x  names no parameter of S"},
          {kParameter, 7, "parameter x of S has no '@param entry"}},
         1,
         1},
        {"a block between two procedures documents both",
         {"Public Sub A(x)", "'@param x The x", "Public Sub B(y)", "'@param y The y", "End Sub"},
         {{kParameter, 6, "'@param x names no parameter of B"}},
         2,
         2},
        {"the same parameter documented twice",
         {"'@desc X.", "'@param a First", "Public Sub S(a)", "    '@param A Again"},
         {{kDuplicate, 8, "'@param A of S is written twice: the page lists the parameter twice"}},
         1,
         1},
        // Comment lines that look like tags: the line to write, and a fix where the rewrite
        // is mechanical.
        {"blank after the apostrophe",
         {"' @desc Adds.", "Public Sub S()", "    ' @return Nothing"},
         {{kTag, 5,
           "' @desc is not read as a tag (blank after the apostrophe); write: '@desc Adds."},
          {kUndocumented, 6, "undocumented procedure S"},
          {kTag, 7,
           "' @return is not read as a tag (blank after the apostrophe); write: '@return "
           "Nothing"}},
         1,
         0,
         false,
         {"'@desc Adds.", "Public Sub S()", "    '@return Nothing"},
         CheckOutcome{{}, 1, 1}},
        {"tags in capitals",
         {"'@Desc Adds.", "'@PARAM a First", "Public Sub S(a)"},
         {{kTag, 5, "'@Desc is not read as a tag (tags are lower case); write: '@desc Adds."},
          {kTag, 6, "'@PARAM is not read as a tag (tags are lower case); write: '@param a First"},
          {kUndocumented, 7, "undocumented procedure S"}},
         1,
         0,
         false,
         {"'@desc Adds.", "'@param a First", "Public Sub S(a)"},
         CheckOutcome{{}, 1, 1}},
        {"a colon after the tag",
         {"'@desc: Adds.", "'@Version:1.2", "Public Sub S()"},
         {{kTag, 5, "'@desc: is not read as a tag (a colon after the tag); write: '@desc Adds."},
          {kTag, 6,
           "'@Version:1.2 is not read as a tag (tags are lower case); write: '@version 1.2"},
          {kUndocumented, 7, "undocumented procedure S"}},
         1,
         0,
         false,
         {"'@desc Adds.", "'@version 1.2", "Public Sub S()"},
         // The extended reading reads the case: the colon is all that is wrong.
         CheckOutcome{{{kTag, 5,
                        "'@desc: is not read as a tag (a colon after the tag); write: '@desc "
                        "Adds."},
                       {kTag, 6,
                        "'@Version:1.2 is not read as a tag (a colon after the tag); write: "
                        "'@version 1.2"},
                       {kUndocumented, 7, "undocumented procedure S"}},
                      1,
                      0}},
        {"under --extended the real cause: a plural, not the blank it reads",
         {"'@desc Adds.", "' @examples Add 1, 2", "Public Sub S()"},
         {{kTag, 6,
           "' @examples is not read as a tag (blank after the apostrophe); write: '@example "
           "Add 1, 2"}},
         1,
         1,
         false,
         {"'@desc Adds.", "'@example Add 1, 2", "Public Sub S()"},
         CheckOutcome{
             {{kTag, 6, "' @examples is not a tag (a plural); write: '@example Add 1, 2"}}, 1, 1}},
        {"annotations of add-ins are no tags of the pages, and no mistake",
         {"'@Folder(\"Helpers\")", "'@PredeclaredId", "'@Ignore ProcedureNotUsed",
          "'@TestMethod(\"Unit\")", "'@desc Adds.", "'@EntryPoint", "'@obsolete", "Public Sub S()"},
         {},
         1,
         1},
        {"longer spellings and unknown tags",
         {"'@description Adds.", "'@Returns The sum", "'@see Other", "Public Function F()"},
         {{kTag, 5, "'@description is not a tag; write: '@desc Adds."},
          {kTag, 6, "'@Returns is not a tag; write: '@return The sum"},
          {kTag, 7, "'@see is not a tag; the pages read only " + tagList},
          {kUndocumented, 8, "undocumented procedure F"}},
         1,
         0,
         false,
         {"'@desc Adds.", "'@return The sum", "'@see Other", "Public Function F()"},
         CheckOutcome{{}, 1, 1}},
        {"a heading of parameters is no @param",
         {"'@desc X.", "'@Parameters", "'   a - the a", "'@Parameters b The b",
          "Public Sub S(a, b)"},
         {{kTag, 6,
           "'@Parameters is not a tag; the pages read one '@param NAME DESCRIPTION per "
           "parameter"},
          {kTag, 8, "'@Parameters is not a tag; write: '@param b The b"},
          {kParameter, 9, "parameter a of S has no '@param entry"},
          {kParameter, 9, "parameter b of S has no '@param entry"}},
         1,
         1,
         false,
         {"'@desc X.", "'@Parameters", "'   a - the a", "'@param b The b", "Public Sub S(a, b)"},
         CheckOutcome{{{kTag, 6,
                        "'@Parameters is not a tag (a plural); the pages read one '@param NAME "
                        "DESCRIPTION per parameter"},
                       {kTag, 8, "'@Parameters is not a tag (a plural); write: '@param b The b"},
                       {kParameter, 9, "parameter a of S has no '@param entry"},
                       {kParameter, 9, "parameter b of S has no '@param entry"}},
                      1,
                      1}},
        {"the annotation of add-ins",
         {"'@Description(\"Gets the Int32 \"\"Type\"\".\")", "Public Function F()"},
         {{kTag, 5,
           "'@Description(...) is an annotation that the pages read only with --extended; "
           "write: '@desc Gets the Int32 \"Type\"."},
          {kUndocumented, 6, "undocumented procedure F"}},
         1,
         0,
         false,
         {},
         CheckOutcome{{}, 1, 1}},
        {"@param without a name",
         {"'@desc X.", "'@param", "Public Sub S()"},
         {{kTag, 6, "'@param without a parameter name; write: '@param NAME DESCRIPTION"}},
         1,
         1},
        {"correct tags, however indented, are no finding",
         {"\t'@desc\tAdds.", "  '''@return The sum", "'@param a  First", "'  @ home",
          "' mail me @ home", "' @todo later", "Public Function Add(a)"},
         {},
         1,
         1},
        {"look-alikes outside every block are not reported",
         {"'@desc X.", "Public Sub S()", "    x = 1", "    ' @desc in the body",
          "    '@Desc in the body", "End Sub"},
         {},
         1,
         1},
        {"an apostrophe in a tag's text, which the page makes a line break",
         {"'@desc Gets the pointer's value, 'as is'.", "'@param p The list's head",
          "'@return It's one.", "Public Function P(p)"},
         {{kApostrophe, 5,
           "an apostrophe in the text of a tag breaks the line on the page; write: '@desc Gets "
           "the pointer&#39;s value, &#39;as is&#39;."},
          {kApostrophe, 6,
           "an apostrophe in the text of a tag breaks the line on the page; write: '@param p The "
           "list&#39;s head"},
          {kApostrophe, 7,
           "an apostrophe in the text of a tag breaks the line on the page; write: '@return "
           "It&#39;s one."}},
         1,
         1,
         false,
         {"'@desc Gets the pointer&#39;s value, &#39;as is&#39;.", "'@param p The list&#39;s head",
          "'@return It&#39;s one.", "Public Function P(p)"}},
        {"an apostrophe in the lines that go on with a tag's text",
         {"'@desc Gets the value.", "'   Bob's one, 'quoted'.", "''  It is fast.", "'@see Other",
          "'   Jo's one.", "Public Function P()"},
         {{kApostrophe, 6,
           "an apostrophe in the text of a tag breaks the line on the page; write: '   "
           "Bob&#39;s one, &#39;quoted&#39;."},
          {kTag, 8, "'@see is not a tag; the pages read only " + tagList}},
         1,
         1,
         false,
         {"'@desc Gets the value.", "'   Bob&#39;s one, &#39;quoted&#39;.", "''  It is fast.",
          "'@see Other", "'   Jo's one.", "Public Function P()"},
         // The extended reading reads '@see, and the line below it with its text.
         CheckOutcome{{{kApostrophe, 6,
                        "an apostrophe in the text of a tag breaks the line on the page; write: "
                        "'   Bob&#39;s one, &#39;quoted&#39;."},
                       {kApostrophe, 9,
                        "an apostrophe in the text of a tag breaks the line on the page; write: "
                        "'   Jo&#39;s one."}},
                      1,
                      1}},
        {"the line below a tag that a fix mends goes on with its text",
         {"'@Desc: Gets it.", "'   Bob's one.", "Public Function P()"},
         {{kTag, 5, "'@Desc: is not read as a tag (tags are lower case); write: '@desc Gets it."},
          {kApostrophe, 6,
           "an apostrophe in the text of a tag breaks the line on the page; write: '   "
           "Bob&#39;s one."},
          {kUndocumented, 7, "undocumented procedure P"}},
         1,
         0,
         false,
         {"'@desc Gets it.", "'   Bob&#39;s one.", "Public Function P()"},
         CheckOutcome{
             {{kTag, 5,
               "'@Desc: is not read as a tag (a colon after the tag); write: '@desc Gets it."},
              {kApostrophe, 6,
               "an apostrophe in the text of a tag breaks the line on the page; write: '   "
               "Bob&#39;s one."},
              {kUndocumented, 7, "undocumented procedure P"}},
             1,
             0}},
        // Fields that only the other kind of section shows.
        {"a procedure with only '@author or '@version shows nothing",
         {"'@author Jo", "Public Sub A()", "End Sub", "Public Sub B()", "  '@version 2", "End Sub"},
         {{kUndocumented, 6, "undocumented procedure A"},
          {kUndocumented, 8, "undocumented procedure B"}},
         2,
         0},
        {"'@since and '@usage in the file's block are not on its page",
         {"Attribute VB_Name = \"m\"", "'@desc Money.", "'@since 1.0", "'@usage Call it.",
          "'@author Jo", "Option Explicit"},
         {{kNotShown, 3,
           "'@since in the file's comment block is not on the page: the file's section shows "
           "no Since, only a procedure's does"},
          {kNotShown, 4,
           "'@usage in the file's comment block is not on the page: the file's section shows "
           "no Usage, only a procedure's does"}},
         0,
         0,
         true},
        // A procedure on one line: the walk below it reads the next procedure's block.
        {"a one-line procedure reads the next block, and its @param twice",
         {"'@desc Clears.", "'@param a The a", "Public Sub Clear(a): End Sub", "'@desc Adds.",
          "'@param a First", "Public Sub Add(a)", "End Sub"},
         {{kOneLine, 7,
           "Clear is written on one line: its page reads the comment block below it, the next "
           "procedure's, as its own; write its End on a line of its own"},
          {kDuplicate, 9,
           "'@param a of Clear is written twice: Clear is written on one line, and its page "
           "reads the next procedure's block below it as its own"}},
         2,
         2,
         false,
         {},
         // The extended reading ends the procedure on its line.
         CheckOutcome{{}, 2, 2}},
        {"a one-line procedure with code or its own end below is no finding",
         {"'@desc Clears.", "Public Sub Clear(): End Sub", "Private x As Long", "'@desc Adds.",
          "Public Sub Add() ' : End Sub", "End Sub", "'@desc S.",
          "Public Sub S(): x = \": End Sub\"", "    '@return None", "End Sub"},
         {},
         3,
         3},
        // The file's description.
        {"file without a description",
         {"Attribute VB_Name = \"m\"", "'@author Jo", "Option Explicit"},
         {{kFile, 1, "file without a description"}},
         0,
         0,
         true},
        {"empty file", {}, {{kFile, 1, "file without a description"}}, 0, 0, true},
        {"the annotation of a module",
         {"Attribute VB_Name = \"m\"", "'@ModuleDescription(\"Money helpers.\")",
          "Option Explicit"},
         {{kFile, 1, "file without a description"},
          {kTag, 2,
           "'@ModuleDescription(...) is an annotation that the pages read only with "
           "--extended; write: '@desc Money helpers."}},
         0,
         0,
         true,
         {},
         CheckOutcome{{}, 0, 0}},
        {"a tag on line 1, and a file block that is a procedure's",
         {"'@desc Money helpers.", "Option Explicit", "'@desc S.", "Public Sub S()"},
         {{kLineOne, 1,
           "'@desc on line 1 is not read: the file's comment block is read from line 2 on"},
          {kFromProcedure, 3, "the file's description is that of procedure S" + fromProcedure}},
         1,
         1,
         true},
        {"under --extended the file takes its block's first part, a procedure its last",
         {"Attribute VB_Name = \"m\"", "' Money helpers.", "", "' More on money.", "",
          "' Adds two numbers.", "Public Function Add()", "End Function"},
         {{kFile, 1, "file without a description"},
          {kUntagged, 6, "the comment above Add" + untagged},
          {kUndocumented, 7, "undocumented procedure Add"}},
         1,
         0,
         true,
         {},
         CheckOutcome{{}, 1, 1}},
        {"a file block that runs on into the first procedure's",
         {"Attribute VB_Name = \"m\"", "'@desc Money helpers.", "", "'@desc Adds.",
          "Public Function Add()", "End Function"},
         {{kFromProcedure, 2, "the file's description is that of procedure Add" + fromProcedure}},
         1,
         1,
         true},
        // Declarations the pages do not show.
        {"Sub Main() without a scope, documented above",
         {"'@desc Entry.", "Sub Main()", "End Sub"},
         {{kHidden, 6,
           "documented procedure Main" + hidden +
               "Sub; write Public or Private before it, or use --extended"}},
         0,
         0,
         false,
         {},
         CheckOutcome{{}, 1, 1}},
        {"Function Total(x) in a page, documented below",
         {"<%", "  Function Total(x)", "    '@return The sum", "  End Function", "%>"},
         {{kHidden, 6,
           "documented procedure Total" + hidden +
               "Function; write Public or Private before it, or use --extended"}},
         0,
         0,
         false,
         {},
         CheckOutcome{{{kParameter, 6, "parameter x of Total has no '@param entry"}}, 1, 1}},
        {"Friend, Property, Static and two blanks",
         {"'@desc A.", "Friend Sub A()", "End Sub", "'@desc B.", "Public Property Get B()",
          "End Property", "'@desc C.", "Public Static Sub C()", "End Sub", "'@desc D.",
          "Public  Sub D()", "End Sub"},
         {{kHidden, 6, "documented procedure A" + hidden + "Friend Sub; use --extended"},
          {kHidden, 9, "documented procedure B" + hidden + "Public Property Get; use --extended"},
          {kHidden, 12, "documented procedure C" + hidden + "Public Static Sub; use --extended"},
          {kHidden, 15,
           "documented procedure D" + hidden +
               "Public Sub written with a tab or more blanks; write one blank between the "
               "words, or use --extended"}},
         0,
         0,
         false,
         {},
         CheckOutcome{{}, 4, 4}},
        {"a declaration split over lines",
         {"'@desc Adds.", "Public _", "Function Add(a)", "End Function"},
         {{kHidden, 6,
           "documented procedure Add" + hidden +
               "Public Function split over lines; write it on one line"}},
         0,
         0,
         false,
         {},
         CheckOutcome{{{kHidden, 6,
                        "documented procedure Add is not on the pages: the extended reading "
                        "does not take Public Function split over lines; write it on one line"},
                       {kUndocumented, 7, "undocumented procedure Add"}},
                      1,
                      0}},
        {"a documented Declare",
         {"'@desc Ticks since start.",
          "Private Declare Function GetTickCount Lib \"kernel32\" () As Long"},
         {{kHidden, 6,
           "documented procedure GetTickCount" + hidden +
               "Private Declare Function; use --extended"}},
         0,
         0,
         false,
         {},
         CheckOutcome{{}, 1, 1}},
        {"the block below a Declare is the next procedure's",
         {"Private Declare Function GetTickCount Lib \"kernel32\" () As Long", "", "'@desc Ticks.",
          "Public Function Ticks()", "End Function"},
         {},
         1,
         1,
         false,
         {},
         CheckOutcome{{{kUndocumented, 5, "undocumented procedure GetTickCount"}}, 2, 1}},
        {"plain code without tags around it is not flagged",
         {"Sub Main()", "    Call Sub1", "    Exit Sub", "End Sub", "", "Friend Sub F()", "End Sub",
          "' Sub Main is the entry"},
         {},
         0,
         0,
         false,
         {},
         CheckOutcome{{{kUndocumented, 5, "undocumented procedure Main"},
                       {kUndocumented, 10, "undocumented procedure F"}},
                      2,
                      0}},
        // Prose above a procedure, which the pages do not read.
        {"a plain comment above a procedure",
         {"' Adds two numbers.", "' Both may be negative.", "Public Function Add()",
          "End Function"},
         {{kUntagged, 5, "the comment above Add" + untagged},
          {kUndocumented, 7, "undocumented procedure Add"}},
         1,
         0,
         false,
         {},
         CheckOutcome{{}, 1, 1}},
        {"a licence above the description, tags below it",
         {"' Copyright 2020 Jo.", "' All rights reserved.", "'", "' Adds two numbers.",
          "'@param a First", "Public Function Add(a)"},
         {{kUntagged, 8, "the comment above Add" + untagged}},
         1,
         1,
         false,
         {},
         CheckOutcome{{}, 1, 1}},
        {"section banners and headings are no prose, as the extended reading tells them",
         {"'==========================", "' Funciones publicas", "'==========================",
          "Public Function Add()", "End Function", "", "' HELPERS", "Public Function B()",
          "End Function", "", "' Colour functions:", "Public Function C()", "End Function"},
         {{kUndocumented, 8, "undocumented procedure Add"},
          {kUndocumented, 12, "undocumented procedure B"},
          {kUndocumented, 16, "undocumented procedure C"}},
         3,
         0},
        {"decoration, a commented-out declaration and a @desc below are no prose",
         {"'-----------", "'Public Function Old()", "'=====", "Public Function Add()",
          "    '@desc Adds."},
         {{kFalse, 6, "the pages list this comment as a procedure: Public Function Old()"}},
         2,
         1,
         false,
         {},
         CheckOutcome{{}, 1, 1}},
        // The extended reading counts what its pages show: a heading is no description, a
        // procedure on one line has no block below, an #Else twin is no procedure.
        {"a heading, a procedure on one line and an #Else twin",
         {"' funciones publicas", "Public Function Add()", "End Function",
          "Public Sub Clear(): End Sub", "'@desc Tidies.", "Public Sub Tidy()", "End Sub",
          "#If VBA7 Then", "Private Declare PtrSafe Sub Sleep Lib \"k\" (ByVal ms As Long)",
          "#Else", "'@desc Sleeps.", "Private Declare Sub Sleep Lib \"k\" (ByVal ms As Long)",
          "#End If"},
         {{kUndocumented, 6, "undocumented procedure Add"},
          {kOneLine, 8,
           "Clear is written on one line: its page reads the comment block below it, the next "
           "procedure's, as its own; write its End on a line of its own"},
          {kHidden, 16,
           "documented procedure Sleep is not on the pages: they show only Public or Private "
           "Function and Sub, not Private Declare Sub; use --extended"}},
         3,
         2,
         false,
         {},
         CheckOutcome{{{kUndocumented, 6, "undocumented procedure Add"},
                       {kUndocumented, 8, "undocumented procedure Clear"},
                       {kUndocumented, 13, "undocumented procedure Sleep"}},
                      4,
                      1}},
        {"a page in JScript: its string lines are no comment lines",
         {"<%@ LANGUAGE=\"JScript\" %>", "<%", "var t = '<TABLE>' +", "'@Desc <TR>\\",
          "</TR></TABLE>';", "%>"},
         {{kFile, 1, "file without a description"},
          {kTag, 4, "'@Desc is not read as a tag (tags are lower case); write: '@desc <TR>\\"}},
         0,
         0,
         true,
         {"<%@ LANGUAGE=\"JScript\" %>", "<%", "var t = '<TABLE>' +", "'@desc <TR>\\",
          "</TR></TABLE>';", "%>"},
         CheckOutcome{{{kFile, 1, "file without a description"}}, 0, 0}},
    };
}

}  // namespace qm::test
