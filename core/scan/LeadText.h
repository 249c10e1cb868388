#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// How the extended reading takes a description from the plain comment lines above a
// declaration (its lead text) or from the file's block: which lines are prose, which are
// code, rules, headings or licence, and which paragraph is the description. Real code puts
// all of these above its procedures; a page that shows "Menu", a licence or a line of code
// where the description belongs is worse than one that shows nothing.

// What a lead's lines are read against besides themselves.
struct LeadContext {
    // The part of the procedure's name before its last "_" (cIEditGeneric of
    // cIEditGeneric_ObjAbm, m_Menu of m_Menu_Click): what a heading above an interface's or a
    // control's procedures names. Empty for the file, and for a name without "_".
    std::string_view owner;
    // The procedure's name; empty for the file.
    std::string_view name;
    // The module's name, from its Attribute VB_Name line; empty without one.
    std::string_view module;
    // The interfaces the module implements (the names of its Implements lines, without what
    // precedes a dot), each followed by a blank.
    std::string_view interfaces;
};

// A comment line of a lead: its text as LeadLineText gives it, and whether a blank line (not
// an empty comment line) lies between it and the line above it.
struct LeadLine {
    std::string_view text;
    bool gapBefore = false;
};

// What a lead gives: the description (empty for none) and the labelled header fields.
struct Lead {
    std::string description;
    // The first part and how many parts there are: a file's block that runs on to a
    // procedure leaves its last part to the procedure.
    std::string first;
    int parts = 0;
    std::string purpose;  // "Purpose: ...", "Description: ...", "目的: ..."
    std::string author;   // "Author: ...", "作者: ..."
    std::string returns;  // "Returns: ...", "返回: ..."
};

// Reads the lines of a lead, top to bottom, up to (without) the first that holds a marker.
// Blank lines and separators (rules, commented-out declarations, statements, wizard lines,
// headings, labelled fields and licences) cut it into parts, empty comment lines a part into
// paragraphs; the description is the last part, its first paragraph, then each other after
// "<br>" and a line break.
Lead ReadLead(const std::vector<LeadLine>& lines, const LeadContext& context);

// The line kinds ReadLead tells, each from the line's text alone.
// A rule: no ASCII letter or digit and no byte of 0x80 or more.
bool IsDecorationText(std::string_view text);
// A commented-out declaration: a declaration head and name followed by "(", the end, "As",
// "Lib" or " _".
bool IsCommentedOutDeclaration(std::string_view text);
// A statement of the language, told by its form (see the README's rules table).
bool IsStatementText(std::string_view text);
// A line a wizard or a tool writes: MappingInfo=, WARNING! DO NOT REMOVE, FIXIT:, TODO, FIXME.
bool IsWizardText(std::string_view text);
// A heading: words of section headings only (see the README), the owner or the module.
bool IsHeadingText(std::string_view text, const LeadContext& context);
// Licence or credits: copyright, (c) and a year, warranty, GNU, ... (see the README).
bool HoldsLicence(std::string_view text);

// Whether a declaration's line ends its body too: ": End Sub", ": End Function" or
// ": End Property" at its end, an optional comment after it.
bool EndsItsBody(std::string_view line);

}  // namespace qm
