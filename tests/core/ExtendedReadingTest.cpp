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
    // Walks the text byte by byte and looks at most one byte ahead. "a\r\nb\nc" becomes "a~b^c",
    // and a text without line feeds comes back unchanged. Two different marks are needed because
    // the expected strings tell the breaks apart: a continued declaration holds a lone LF, while
    // texts joined from several comment lines hold CR LF.
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The pair has to be tested before the lone LF. The bound comes first in the condition, so
        // a CR that ends the text has no partner to look at and drops to the last branch. A CR
        // without an LF after it is copied as it is, with no mark of its own.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            out += '~';
            // Steps over the LF of the pair; without this the next turn of the loop would see it
            // as a lone LF and "\r\n" would show as "~^".
            ++i;
        } else if (s[i] == '\n') {
            out += '^';
        } else {
            // Bytes are copied one at a time without decoding, so the UTF-8 names and descriptions
            // in the table pass through whole.
            out += s[i];
        }
    }
    return out;
}

// What a page shows of a Method: its name (not for the file's block) and every field that is
// not empty, in page order.
std::string Digest(const Method& m, bool file) {
    // The result is one line such as "Sub P2() | desc=Reads two.", built by appending to d. A
    // block or procedure with nothing to show is just its name, or the bare word "file", and that
    // is how the table says that no comment was taken.
    std::string d = file ? "file" : Shown(m.MethodName());
    // Appends straight to d through the reference capture, so the order of the calls below is the
    // order in the digest, whatever order the tags have in the source. An empty value leaves no
    // label behind: a field missing from an expected string asserts that the field is empty.
    const auto field = [&](const char* label, const std::string& value) {
        if (!value.empty()) {
            // The first piece is made a std::string because " | " and label are both plain
            // character pointers, which cannot be added to each other.
            d += std::string(" | ") + label + "=" + Shown(value);
        }
    };
    field("desc", m.Description());
    for (const Parameter& p : *m.Parameters()) {
        // Parameters do not go through the lambda: each one is printed even if its description is
        // empty, and would then end in the colon. Nothing is trimmed either, so the two blanks
        // after the name in "'  @PARAMETER  a  The first" leave one blank in "param=a: The first".
        d += " | param=" + Shown(p.ParameterName()) + ":" + Shown(p.ParameterDescription());
    }
    // From here to the end the order is fixed by the expected strings: a field moved or added in
    // between changes every digest that holds fields on both sides of it.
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
    // Every line gets its CR LF, the last one too: {"Sub A()", "End Sub"} becomes "Sub A()\r\nEnd
    // Sub\r\n". The closing break matters because the scanner counts only text that a break ends
    // as a line, so a declaration on the last line of a case would otherwise not be seen.
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    // A new scanner is made on each call, so the two readings of one case share nothing and
    // neither can see what the other collected.
    test::RecordingPrompts prompts;
    Quillmark q(prompts, reading);
    // Has to come before the two queries below, which take no source text themselves and answer
    // from what was read here.
    q.ReadTextIntoCollection(SourceText(text));
    // The file's block gets a collection of its own, apart from the procedures, so that it cannot
    // turn up in the loop below as one more procedure.
    Methods file;
    // A named string, not a literal, is handed over; its value never reaches the digest, because
    // the file's entry is printed as "file" in place of its method name.
    std::string name = "m.bas";
    q.getFileComments(name, file);
    Methods procedures;
    q.GetFunctions(procedures);
    // Items count from 1. The entry is read without asking whether the file had any comment, so
    // each expected list begins with a "file" element, even for a source that has nothing to say
    // about the file. The braces make a vector of this one string, to which the procedures are
    // then added.
    std::vector<std::string> digests{Digest(file.Item(1), true)};
    // Goes through the procedures in the order the collection gives them, and that order is part
    // of what is compared: a Property Let that borrows the text of a later Get still has to be
    // listed ahead of it.
    for (const Method& m : procedures) {
        digests.push_back(Digest(m, false));
    }
    return digests;
}

// One source with two complete answers. Both lists are compared as a whole, so a procedure that is
// missing, listed twice or out of place fails the case just as a wrong field does.
struct Case {
    const char* name;
    // Lines are written without their breaks, which Read adds. A declaration continued with " _"
    // takes several elements and comes back as one name: "Public Function Join(a As String, _" and
    // "    b As String) As String" are expected with "_^    b" in the middle, a lone LF where the
    // source had CR LF.
    std::vector<std::string> lines;
    // This reading looks for the phrase anywhere in a line, in any letter case, and takes the name
    // from there to the end: s = "public sub in a string" is listed as public sub in a string"
    // with its closing quote. Commented-out declarations and "Public Subtotal As Long" are listed
    // too, while "Friend Sub" or a tab between the words is not found. These odd results are
    // expected on purpose; a change meant for the extended reading must leave them alone.
    std::vector<std::string> standard;  // the default reading
    // Tags above the first declaration with no code between go to both the file and the procedure,
    // as with "'@desc Opens the file."; a single plain paragraph there goes to the procedure
    // alone. Remarks are added to the description after "<br>" and a break, an empty one adds
    // nothing, and several @see entries are joined to "CloseIt, ReadAll". A Let or Set without a
    // description shows that of the Get with the same name, while one with its own text keeps it.
    std::vector<std::string> extended;
};

// Has no state of its own; it only gives the test below its parameter, so each case runs as a
// separate test and can be run by itself.
class ExtendedReading : public testing::TestWithParam<Case> {};

// Whatever the scanner does with a source is judged only through Read, that is, by what a page
// would show, not by line numbers or findings.
TEST_P(ExtendedReading, BothReadingsOfTheSource) {
    const Case& c = GetParam();
    // EXPECT and not ASSERT, so a difference here does not keep the extended reading from being
    // compared: one run shows whether a change touched one reading or both.
    EXPECT_EQ(Read(c.lines, Reading::kDefault), c.standard);
    EXPECT_EQ(Read(c.lines, Reading::kExtended), c.extended);
}

// No source line holds a "~" or "^" itself, so each one in an expected string comes from the
// reading. An apostrophe inside a text also shows as "~", in both readings: "Don't wait." is
// expected as "Don~t wait.". A tag continued on a comment line shows it as well: "How many" and "'
// (at most ten)" give "How many ~ (at most ten)". The literal "Sub \xc3\x91" is split before "and"
// because a hex escape runs on over every hex digit, and the "a" would be taken as part of it.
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
      "' Reads one.",
      "",
      "' Reads two.",
      "Sub P2()",
      "Dim z",
      "' The old way:",
      "'Function Gone(a)",
      "Sub P3()"},
     {"file", "Private Sub OldParse()", "Public Sub Parse(s)"},
     {"file", "Public Sub Parse(s) | desc=Tokenises a line.~Blanks end a token.",
      "Sub P2() | desc=Reads two.", "Sub P3()"}},
    {"lead text stops at the first tag",
     {"Option Explicit", "Dim x", "' Reads a line.", "'@param n How many", "' (at most ten)",
      "Sub ReadLine(n)"},
     {"file | param=n:How many ~ (at most ten)"},
     {"file", "Sub ReadLine(n) | desc=Reads a line. | param=n:How many ~ (at most ten)"}},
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
     {"file | desc=The order module.<br>~Keeps orders.", "Sub Add() | desc=Adds one."}},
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
    // What a description is not: the rules that keep another text off the page.
    {"a procedure on one line has no body to take the next block from",
     {"Option Explicit", "Public Sub Clear(): End Sub ' resets", "' Hashes the text.",
      "' @param s The text", "Public Function Hash(s)", "End Function",
      "Private Function Two() As Long: Two = 2: End Function", "'@desc Not Two's.", "Sub Z()"},
     {"file", "Public Sub Clear(): End Sub ~ resets", "Public Function Hash(s)",
      "Private Function Two() As Long: Two = 2: End Function | desc=Not Two~s."},
     {"file", "Public Sub Clear(): End Sub ~ resets",
      "Public Function Hash(s) | desc=Hashes the text. | param=s:The text",
      "Private Function Two() As Long: Two = 2: End Function", "Sub Z() | desc=Not Two~s."}},
    {"JavaScript is not Visual Basic",
     {"<%", "' Adds two.", "Function Add(a, b)", "%>", "<script language=\"JavaScript\">",
      "function show(x) {", "  var s = '@desc quoted';", "}", "</script>",
      "<script type=\"text/vbscript\">", "' Loads the page.", "Sub window_onload()", "</script>",
      "<% function total(x)", "{", "return x; } %>", "<% function area(r) { return r * r; } %>"},
     {"file"},
     {"file", "Function Add(a, b) | desc=Adds two.", "Sub window_onload() | desc=Loads the page."}},
    {"a page in JScript has no Visual Basic",
     {"<%@ LANGUAGE=\"JScript\" %>", "<%", "' @desc Not read.", "Function Add(a, b)", "%>"},
     {"file"},
     {"file"}},
    {"prose that begins like a declaration is prose",
     {"Option Explicit", "", "' Function to parse the command line.", "Sub ParseArgs()", "End Sub",
      "", "' Parses the flags.", "'Private Sub OldFlags(a)", "'Sub Older",
      "'Private Declare Function F Lib \"k\" ()", "'Public Function G() As Long",
      "' Sub totals come first.", "Sub Flags()"},
     {"file", "Private Sub OldFlags(a)", "Public Function G() As Long"},
     {"file", "Sub ParseArgs() | desc=Function to parse the command line.",
      "Sub Flags() | desc=Sub totals come first."}},
    {"statements and wizard lines are code, not prose",
     {"Option Explicit",
      "",
      "' Counts the items.",
      "' If the list is empty, returns 0.",
      "'Dim n As Long",
      "'Set rs = Nothing",
      "'If n > 0 Then",
      "'End If",
      "'Exit Sub",
      "'GoTo Done",
      "'On Error Resume Next",
      "'Call Tidy(1)",
      "'Debug.Print n",
      "'Next",
      "'Loop",
      "'n = n + 1",
      "'Done:",
      "'MngError Err, \"Count\", C_Module",
      "'ReDim Preserve a(2)",
      "'Private Type POINTAPI",
      "'x As Long",
      "'Public Class cW : Inherits Base",
      "Function Count()",
      "End Function",
      "",
      "'WARNING! DO NOT REMOVE OR MODIFY THE FOLLOWING COMMENTED LINES!",
      "'MappingInfo=txt,txt,-1,Text",
      "' TODO: check the range",
      "Sub Show()"},
     {"file"},
     {"file", "Function Count() | desc=Counts the items.~If the list is empty, returns 0.",
      "Sub Show()"}},
    {"licences and the contact lines after them",
     {"Attribute VB_Name = \"modMail\"", "' Mail Server 2000", "'",
      "' Copyright (C) 2001 Jo Bloggs", "' This program is free software; you can redistribute it",
      "' under the terms of the GNU General Public License.", "'", "' or", "'", "' Jo Bloggs Ltd",
      "' PO Box 12", "' http://example.org", "'", "Option Explicit", "", "' Sends the mail.", "'",
      "' All rights reserved.", "Public Sub Send()"},
     {"file", "Public Sub Send()"},
     {"file", "Public Sub Send() | desc=Sends the mail."}},
    {"section headings",
     {"Attribute VB_Name = \"cOrder\"",
      "Option Explicit",
      "Implements cIEdit",
      "",
      "'-----------------",
      "' cOrder",
      "' 03-10-00",
      "'-----------------",
      "' constantes",
      "' variables privadas",
      "Private m_Id As Long",
      "",
      "' propiedades publicas",
      "' funciones publicas",
      "Public Property Get Id() As Long",
      "End Property",
      "",
      "' Implementacion de cIEdit",
      "Private Function cIEdit_Save() As Boolean",
      "End Function",
      "",
      "' Menu",
      "Private Sub m_Menu_Click()",
      "End Sub",
      "",
      "'##########################",
      "'##   Ranks and Stars    ##",
      "'##########################",
      "",
      "Function Rank()",
      "End Function",
      "",
      "' SUBCLASSING CODE",
      "' Public Functions",
      "Sub Hook()",
      "End Sub",
      "",
      "' Menu of the orders, by date.",
      "Sub ShowMenu()"},
     {"file", "Private Function cIEdit_Save() As Boolean", "Private Sub m_Menu_Click()",
      "Public Functions"},
     {"file", "Public Property Get Id() As Long", "Private Function cIEdit_Save() As Boolean",
      "Private Sub m_Menu_Click()", "Function Rank()", "Sub Hook()",
      "Sub ShowMenu() | desc=Menu of the orders, by date."}},
    {"several paragraphs after the last separator: the first, then the others",
     {"Option Explicit", "", "' Old remark.", "", "'=========", "' Rounds the amount.", "'",
      "' Halves go away from zero.", "'", "' Used by the invoice.", "Function Round2(x)"},
     {"file"},
     {"file | desc=Old remark.",
      "Function Round2(x) | desc=Rounds the amount.<br>~Halves go away from zero.<br>~"
      "Used by the invoice."}},
    {"a declaration an #Else branch repeats is listed once",
     {"Option Explicit", "#If VBA7 Then", "' Sleeps a while.",
      "Private Declare PtrSafe Sub Sleep Lib \"kernel32\" (ByVal ms As Long)", "#ElseIf Win32 Then",
      "Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)",
      "Private Declare Function Other Lib \"k\" () As Long", "#Else",
      "Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)", "#End If", "#If False Then",
      "Sub Sleep()", "#End If"},
     {"file"},
     {"file",
      "Private Declare PtrSafe Sub Sleep Lib \"kernel32\" (ByVal ms As Long) | desc=Sleeps a "
      "while.",
      "Private Declare Function Other Lib \"k\" () As Long", "Sub Sleep()"}},
    {"Rem lines are comment lines",
     {"Option Explicit", "", "Rem Checks for a leap year.", "REM", "rem -Added by Jo",
      "Function IsLeap(y)", "Remove = 1"},
     {"file"},
     {"file", "Function IsLeap(y) | desc=Checks for a leap year."}},
    {"a Property Let or Set without a description shows its Get's",
     {"Option Explicit", "Public Property Let Name(v)", "End Property",
      "Public Property Get Name() As String",
      "Attribute Name.VB_Description = \"The customer's name.\"", "End Property",
      "' Sets the owner.", "Public Property Set Owner(o)", "End Property",
      "Public Property Get Owner() As Object", "Attribute Owner.VB_Description = \"Who owns it.\"",
      "End Property", "Friend Property Set Name(o)", "End Property"},
     {"file"},
     {"file", "Public Property Let Name(v) | desc=The customer's name.",
      "Public Property Get Name() As String | desc=The customer's name.",
      "Public Property Set Owner(o) | desc=Sets the owner.",
      "Public Property Get Owner() As Object | desc=Who owns it.",
      "Friend Property Set Name(o) | desc=The customer's name."}},
    {"labelled header fields",
     {"Attribute VB_Name = \"modTax\"", "'-------------------", "' Name:    modTax",
      "' Author:  Jo Bloggs", "' Date:    1 May 2001", "' Purpose: Tax rates", "'   and rounding.",
      "'-------------------", "Option Explicit", "", "' Procedure : Rate",
      "' Returns   : The rate in percent", "' Purpose   : Looks the rate up.",
      "'@desc Tagged wins.", "Function Rate(c)", "End Function", "",
      "' \xE7\x9B\xAE\xE7\x9A\x84\xEF\xBC\x9A\xE8\xAE\xA1\xE7\xAE\x97", "Function Calc()"},
     {"file"},
     {"file | desc=Tax rates~and rounding. | author=Jo Bloggs",
      "Function Rate(c) | desc=Tagged wins. | return=The rate in percent",
      "Function Calc() | desc=\xE8\xAE\xA1\xE7\xAE\x97"}},
    {"the file's block follows the module's head only",
     {"VERSION 5.00", "Begin VB.Form frmMain", "   Caption = \"Main\" 'a caption",
      "   Begin VB.CommandButton cmdOk", "   End", "End", "Attribute VB_Name = \"frmMain\"",
      "Option Explicit", "Private Type POINT", "x As Long", "End Type", "' Must be declared first.",
      "Private WithEvents mFont As StdFont", "", "Sub A()"},
     {"file"},
     {"file", "Sub A()"}},
    {"after a head of licence only, the block after Option Explicit",
     {"Attribute VB_Name = \"wsk\"", "' Copyright (C) 2026 Jo.", "Option Explicit", "", "''",
      "' Handles the sockets.", "'", "", "Private m_n As Long", "", "' The counter of the queue.",
      "Private m_count As Long", "Sub A()"},
     {"file"},
     {"file | desc=Handles the sockets.", "Sub A()"}},
    {"a comment directly above a line of code is that code's",
     {"<%", "'====", "' Login page", "'====", "", "' read the settings", "getInfo(1)", "%>",
      "<% Sub Show() %>"},
     {"file"},
     {"file | desc=Login page", "Sub Show() "}},
    {"a comment below the first declaration is never the file's",
     {"Option Explicit", "Sub Main()", "End Sub", "'@desc Not the file's."},
     {"file | desc=Not the file~s."},
     {"file", "Sub Main()"}},
    {"a declaration on line 1 leaves the file nothing",
     {"Sub Main()", "'@desc Main's.", "End Sub"},
     {"file | desc=Main~s."},
     {"file", "Sub Main() | desc=Main~s."}},
};

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores,
// while the names in the table are phrases with blanks, commas and signs such as "#" and "%>".
// They therefore go through CaseName, and a new case needs a name that still differs from the
// others once such characters are gone. Adding an element to kCases is enough to have it run in
// both readings.
INSTANTIATE_TEST_SUITE_P(Cases, ExtendedReading, testing::ValuesIn(kCases), test::CaseName{});

}  // namespace
}  // namespace qm
