/*
 * Maps each kind of finding to two fixed texts: the short hyphenated name that identifies it and
 * the longer help that says what it means and how to mend it. Both functions are plain switches
 * over the same enum and return string literals, so they share no state, need no order of calls,
 * and give pointers that stay valid for the whole run and are not freed by the caller. A new kind
 * needs a case in both switches, besides its enumerator and its entry in kFindingKinds.
 */
#include "core/check/FindingKinds.h"

namespace qm {

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// at a kind added without a name here.
const char* FindingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::UndocumentedProcedure:
            return "undocumented-procedure";
        case FindingKind::ParameterMismatch:
            return "parameter-mismatch";
        case FindingKind::MalformedTag:
            return "malformed-tag";
        case FindingKind::MissingFileDescription:
            return "missing-file-description";
        case FindingKind::HiddenProcedure:
            return "hidden-procedure";
        case FindingKind::FalseDeclaration:
            return "false-declaration";
        case FindingKind::TagOnLineOne:
            return "tag-on-line-one";
        case FindingKind::FileDescriptionFromProcedure:
            return "file-description-from-procedure";
        case FindingKind::DuplicateParam:
            return "duplicate-param";
        case FindingKind::UntaggedComment:
            return "untagged-comment";
        case FindingKind::TagNotShown:
            return "tag-not-shown";
        case FindingKind::OneLineProcedure:
            return "one-line-procedure";
        case FindingKind::ApostropheInText:
            return "apostrophe-in-text";
    }
    // Reached only by a value without a case, such as static_cast<FindingKind>(13), one past the
    // last enumerator. The result is empty rather than null, so a caller can still make a
    // std::string of it.
    return "";
}

// Adjacent literals are joined with nothing between them, so every piece that is continued ends in
// a blank; without it two words would run together. The joined text holds no line break.
const char* FindingKindHelp(FindingKind kind) {
    switch (kind) {
        case FindingKind::UndocumentedProcedure:
            return "A procedure on the page without a description, a parameter, a return "
                   "value or any other tag that its section shows ('@author and '@version are "
                   "the file's). Write comment lines such as '@desc What it does. "
                   "directly above or below its declaration.";
        // Both directions share this kind: with parameters x and y declared and entries for x and
        // z, y lacks an entry and z matches no parameter.
        case FindingKind::ParameterMismatch:
            return "A parameter of the declaration without a '@param NAME entry, or a "
                   "'@param entry whose name is none of the declaration's parameters. Write "
                   "one '@param NAME DESCRIPTION per parameter, with the name as declared.";
        // The line to write comes from AdviceOnTag. For '@desc:Adds it drops the colon and, as no
        // blank follows, puts one in: '@desc Adds.
        case FindingKind::MalformedTag:
            return "A comment line that looks like a tag but is not read as one: a blank "
                   "between the apostrophe and the at sign, a tag not in lower case, a colon "
                   "after the tag, a tag the pages do not know, an annotation such as "
                   "'@Description(\"Text\"), or '@param without a name. The message gives the "
                   "line to write.";
        case FindingKind::MissingFileDescription:
            return "The page of the file starts without a description. Write a '@desc line "
                   "in the first comment block of the file, below its first line.";
        // The reverse of FalseDeclaration: here a real declaration is absent from the pages, there
        // a listed line declares nothing.
        case FindingKind::HiddenProcedure:
            return "A documented procedure that the pages do not show: only declarations "
                   "written Public Function, Private Function, Public Sub or Private Sub are "
                   "taken. The message names the form and what would show it: Public or "
                   "Private before a Sub or Function without one, or --extended, which reads "
                   "Friend, Static, Property, Declare and Event declarations too.";
        case FindingKind::FalseDeclaration:
            return "A line that the pages list as a procedure although it declares none: a "
                   "comment, a string or a variable that holds Public or Private Function or "
                   "Sub. Reword the comment or the string, or use --extended, which takes "
                   "only declarations.";
        case FindingKind::TagOnLineOne:
            return "A tag on the first line of the file, which the pages never read: the "
                   "file's comment block is read from the second line on. Move the block "
                   "below the first line.";
        case FindingKind::FileDescriptionFromProcedure:
            return "The file's description is taken from a procedure's comment block, as "
                   "no code line ends the file's block before it. End the file's block with a "
                   "line of code, such as Option Explicit.";
        // Two causes lead here, hence two remedies: a name repeated in the procedure's own block,
        // or the same name in the next procedure's block, read along after a one-line procedure.
        case FindingKind::DuplicateParam:
            return "The same parameter has two '@param entries, and the page lists it twice. "
                   "Keep one; or, when the procedure is written on one line, write its End on "
                   "a line of its own, as its page reads the next procedure's block too.";
        // A comment without an at sign has no TagShape, so AdviceOnTag has nothing to say about it
        // and MalformedTag does not cover it.
        case FindingKind::UntaggedComment:
            return "A comment directly above a procedure that is not read: without '@desc the "
                   "page shows no description. Begin it with '@desc, or use --extended, "
                   "which reads such a comment as the description.";
        case FindingKind::TagNotShown:
            return "A tag in the file's comment block that the file's section of the page does "
                   "not show: it shows Author and Version but neither Since nor Usage, which "
                   "only a procedure's section shows. Move the line to a procedure's block, or "
                   "drop it.";
        case FindingKind::OneLineProcedure:
            return "A procedure written on one line, such as Public Sub Clear(): End Sub. The "
                   "page reads the comment block below its declaration as its own, and that "
                   "is the next procedure's block. Write End Sub or End Function on a line of "
                   "its own.";
        // The replacement is a numeric character reference made of ASCII characters alone, which
        // is why the page's encoding does not matter.
        case FindingKind::ApostropheInText:
            return "An apostrophe in the text of a tag: the page breaks the line there. Write "
                   "&#39; instead, which the page shows as an apostrophe in any encoding; the "
                   "fix does so.";
    }
    // The same fallback as in FindingKindName: empty text, not null, for a value without a case.
    return "";
}

}  // namespace qm
