// The extended reading beside the default one: one small source per declaration form and
// comment habit, each with what both readings make of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/Methods.h"
#include "core/scan/Quillmark.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingPrompts.h"

namespace qm {
namespace {

// A text with its line breaks shown: CR LF as "~", a lone LF as "^".
std::string Shown(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            out += '~';
            ++i;
        } else if (s[i] == '\n') {
            out += '^';
        } else {
            out += s[i];
        }
    }
    return out;
}

// What a page shows of a Method: its name (not for the file's block) and every field that is
// not empty, in page order.
std::string Digest(const Method& m, bool file) {
    std::string d = file ? "file" : Shown(m.MethodName());
    const auto field = [&](const char* label, const std::string& value) {
        if (!value.empty()) {
            d += std::string(" | ") + label + "=" + Shown(value);
        }
    };
    field("desc", m.Description());
    for (const Parameter& p : *m.Parameters()) {
        d += " | param=" + Shown(p.ParameterName()) + ":" + Shown(p.ParameterDescription());
    }
    field("return", m.ReturnValue());
    field("since", m.Since());
    field("usage", m.Usage());
    field("author", m.Author());
    field("version", m.Version());
    field("see", m.SeeAlso());
    field("example", m.Example());
    return d;
}

// The file's block first, then every procedure, as the reading takes them.
std::vector<std::string> Read(const std::vector<std::string>& lines, Reading reading) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    test::RecordingPrompts prompts;
    Quillmark q(prompts, reading);
    q.ReadTextIntoCollection(SourceText(text));
    Methods file;
    std::string name = "m.bas";
    q.getFileComments(name, file);
    Methods procedures;
    q.GetFunctions(procedures);
    std::vector<std::string> digests{Digest(file.Item(1), true)};
    for (const Method& m : procedures) {
        digests.push_back(Digest(m, false));
    }
    return digests;
}

struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> standard;  // the default reading
    std::vector<std::string> extended;
};

class ExtendedReading : public testing::TestWithParam<Case> {};

TEST_P(ExtendedReading, BothReadingsOfTheSource) {
    const Case& c = GetParam();
    EXPECT_EQ(Read(c.lines, Reading::kDefault), c.standard);
    EXPECT_EQ(Read(c.lines, Reading::kExtended), c.extended);
}

const Case kCases[] = {
    {"every head form",
     {"Option Explicit", "Public Property Get Name() As String", "Friend Sub Touch()",
      "Static Function Count() As Long", "Private Static Sub Tick()",
      "Public Default Property Get Item(i)", "function total(x)", "SUB Main()",
      "Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long",
      "Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)",
      "Public Event Changed(ByVal v As Long)", "Friend Property Let Value(v)",
      "  \tProperty Set Obj(o)", "Sub _Hidden()", "Sub [Odd Name]()",
      "Sub \xc3\x91"
      "and\xc3\xba()"},
     {"file"},
     {"file", "Public Property Get Name() As String", "Friend Sub Touch()",
      "Static Function Count() As Long", "Private Static Sub Tick()",
      "Public Default Property Get Item(i)", "function total(x)", "SUB Main()",
      "Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long",
      "Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)",
      "Public Event Changed(ByVal v As Long)", "Friend Property Let Value(v)",
      "Property Set Obj(o)", "Sub _Hidden()", "Sub [Odd Name]()",
      "Sub \xc3\x91"
      "and\xc3\xba()"}},
    {"what is no declaration",
     {"Option Explicit", "'Private Sub Old(x)", "s = \"public sub in a string\"",
      "Public Subtotal As Long", "Private Function", "End Sub", "Exit Function",
      "Public Property Got X()", "Sub 1st()", "Public Sub   Go()", "\tPublic\tSub\tTab()"},
     {"file", "Private Sub Old(x)", "public sub in a string\"", "Public Subtotal As Long",
      "Private Function", "Public Sub   Go()"},
     {"file", "Public Sub   Go()", "Public\tSub\tTab()"}},
    {"ASP script lines and the spaced marker",
     {"<%@ Language=VBScript %>", "<%", "' @desc Totals the order.", "' @param x The order",
      "Function Total(x)", "%>", "<% Sub Show(y) %>", "<%= Total(1) %>"},
     {"file"},
     {"file | desc=Totals the order. | param=x:The order",
      "Function Total(x) | desc=Totals the order. | param=x:The order", "Sub Show(y) "}},
    {"ASP comment lines end before %>",
     {"<html>", "<% '@desc Customer page %>", "<%' @author Jo%>", "<body>", "<%",
      "'@desc Says hello.", "Sub Greet(name)", "%>", "<% ' Greets the visitor. %>",
      "<% Sub Wave() %>"},
     {"file | desc=Says hello."},
     {"file | desc=Customer page | author=Jo", "Sub Greet(name) | desc=Says hello.",
      "Sub Wave()  | desc=Greets the visitor."}},
    {"Attribute and # lines pass as blank",
     {"VERSION 1.0 CLASS", "'@desc A class.", "Attribute VB_Name = \"cThing\"", "#If Win64 Then",
      "'@author Jo", "#End If", "Option Explicit", "", "'@desc Does it.", "#If VBA7 Then",
      "Public Sub DoIt()", "Attribute DoIt.VB_Description = \"The IDE's.\"", "'@return Nothing",
      "#End If", "End Sub"},
     {"file | desc=A class.", "Public Sub DoIt()"},
     {"file | desc=A class. | author=Jo", "Public Sub DoIt() | desc=Does it. | return=Nothing"}},
    {"tag names in any case and their aliases",
     {"Option Explicit", "' @Description Reads it.", "'  @PARAMETER  a  The first",
      "'\t@Returns The text", "'@Since 2.0", "'@USAGE x = ReadIt(1)", "Public Function ReadIt(a)",
      "End Function"},
     {"file", "Public Function ReadIt(a)"},
     {"file | desc=Reads it. | param=a: The first | return=The text | since=2.0 | "
      "usage=x = ReadIt(1)",
      "Public Function ReadIt(a) | desc=Reads it. | param=a: The first | return=The text | "
      "since=2.0 | usage=x = ReadIt(1)"}},
    {"annotations above and below a declaration",
     {"Option Explicit", "'@ModuleDescription(\"Sums.\")", "",
      "'@Description(\"Adds two \"\"big\"\" numbers.\")", "Public Function Add(a, b)",
      "End Function", "Public Sub Clear()", "    '@description( \"Clears it's state.\" ) ",
      "End Sub", "Public Sub Halt()", "'@Description(Stops", "End Sub"},
     {"file", "Public Function Add(a, b)", "Public Sub Clear()", "Public Sub Halt()"},
     {"file | desc=Sums.", "Public Function Add(a, b) | desc=Adds two \"big\" numbers.",
      "Public Sub Clear() | desc=Clears it's state.", "Public Sub Halt() | desc=Stops"}},
    {"remarks and See Also",
     {"Option Explicit", "'@desc Opens the file.", "'@remarks Fails on a folder.", "'@remark",
      "'@see CloseIt", "'@SEE ReadAll", "'@Remarks Don't wait.", "Public Sub OpenIt()", "End Sub",
      "'@remark Only this.", "'@see", "Private Sub Z()"},
     {"file | desc=Opens the file.", "Public Sub OpenIt() | desc=Opens the file.",
      "Private Sub Z()"},
     {"file | desc=Opens the file.<br>~Fails on a folder.<br>~Don~t wait. | see=CloseIt, "
      "ReadAll",
      "Public Sub OpenIt() | desc=Opens the file.<br>~Fails on a folder.<br>~Don~t wait. | "
      "see=CloseIt, ReadAll",
      "Private Sub Z() | desc=Only this."}},
    {"lead text above, body comment below",
     {"Option Explicit", "", "' Returns the sum of the order's lines.",
      "Public Function Total(order)", "    ' walks every line", "    Total = 0", "End Function"},
     {"file", "Public Function Total(order)"},
     {"file", "Public Function Total(order) | desc=Returns the sum of the order's lines."}},
    {"paragraphs split by blank, decoration and commented-out declaration lines",
     {"Option Explicit",
      "Dim x",
      "'=====================",
      "' Copyright 2026 Jo.",
      "' All rights reserved.",
      "'=====================",
      "",
      "' Parses the input",
      "'   into tokens.",
      "'",
      "'Private Sub OldParse()",
      "' Tokenises a line.",
      "' Blanks end a token.",
      "Public Sub Parse(s)",
      "End Sub",
      "Dim y",
      "' One.",
      "",
      "' Two.",
      "Sub P2()",
      "Dim z",
      "' Three.",
      "'Function Gone(a)",
      "Sub P3()"},
     {"file", "Private Sub OldParse()", "Public Sub Parse(s)"},
     {"file | desc=Copyright 2026 Jo.~All rights reserved.",
      "Public Sub Parse(s) | desc=Tokenises a line.~Blanks end a token.", "Sub P2() | desc=Two.",
      "Sub P3() | desc=Three."}},
    {"lead text stops at the first tag",
     {"Option Explicit", "Dim x", "' Reads a line.", "'@param n How many", "' (at most ten)",
      "Sub ReadLine(n)"},
     {"file | param=n:How many ~ (at most ten)"},
     {"file | param=n:How many ~ (at most ten)",
      "Sub ReadLine(n) | desc=Reads a line. | param=n:How many ~ (at most ten)"}},
    {"a file block that runs on to the first declaration",
     {"Option Explicit", "' The order module.", "", "' Adds orders.", "Sub Add()", "End Sub",
      "' Lone.", "", "Sub Lone()"},
     {"file"},
     {"file | desc=The order module.", "Sub Add() | desc=Adds orders.", "Sub Lone() | desc=Lone."}},
    {"a file block of one paragraph that runs on",
     {"Option Explicit", "' Adds orders.", "Sub Add()"},
     {"file"},
     {"file", "Sub Add() | desc=Adds orders."}},
    {"a file block that code ends",
     {"Option Explicit", "' The order module.", "'", "' Keeps orders.", "Dim total", "' Adds one.",
      "Sub Add()"},
     {"file"},
     {"file | desc=Keeps orders.", "Sub Add() | desc=Adds one."}},
    {"VB_Description directly below a declaration",
     {"Option Explicit", "Public Property Get Name() As String", "Attribute Name.VB_UserMemId = 0",
      "Attribute Name.VB_Description = \"The \"\"display\"\" name.\"  ", "End Property",
      "Public Sub Other()", "Attribute Other.VB_UserMemId = 0", "",
      "Attribute Other.VB_Description = \"not directly below\"", "End Sub", "' Said here.",
      "Public Sub Third()", "Attribute Third.VB_Description = \"Said by the IDE.\"", "End Sub"},
     {"file", "Public Sub Other()", "Public Sub Third()"},
     {"file", "Public Property Get Name() As String | desc=The \"display\" name.",
      "Public Sub Other()", "Public Sub Third() | desc=Said here."}},
    {"a declaration with continuation lines and a comment below them",
     {"Option Explicit", "Public Function Join(a As String, _", "    b As String) As String",
      "    '@desc Joins the two.", "    Join = a & b", "End Function"},
     {"file | desc=Joins the two.",
      "Public Function Join(a As String, _^    b As String) As String"},
     {"file",
      "Public Function Join(a As String, _^    b As String) As String | desc=Joins the two."}},
    {"Declare and Event have no comment lines below",
     {"Option Explicit", "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
      "'@desc Waits a while.", "Public Sub Wait()", "End Sub", "Public Event Done()",
      "' Below the event.", "Sub Next1()"},
     {"file | desc=Waits a while.", "Public Sub Wait() | desc=Waits a while."},
     {"file", "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
      "Public Sub Wait() | desc=Waits a while.", "Public Event Done()",
      "Sub Next1() | desc=Below the event."}},
    {"a comment below the first declaration is never the file's",
     {"Option Explicit", "Sub Main()", "End Sub", "'@desc Not the file's."},
     {"file | desc=Not the file~s."},
     {"file", "Sub Main()"}},
    {"a declaration on line 1 leaves the file nothing",
     {"Sub Main()", "'@desc Main's.", "End Sub"},
     {"file | desc=Main~s."},
     {"file", "Sub Main() | desc=Main~s."}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExtendedReading, testing::ValuesIn(kCases), test::CaseName{});

}  // namespace
}  // namespace qm
