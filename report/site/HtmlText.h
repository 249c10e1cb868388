#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qm::site {

// Appends the text with the five characters that HTML reads as markup written as references,
// so a declaration or a file name shows exactly as written; a control character that a page
// may not hold (NUL, ...) shows as U+FFFD.
void AppendEscaped(std::string& out, std::string_view text);
std::string Escaped(std::string_view text);

// A declaration as the scanner hands it over, on one line as it was written: the line breaks
// the tag parser put in place of apostrophes (an end-of-line comment, a quote in a default
// value) become apostrophes again, and each continuation ("_" at the end of a line, the next
// line with its indentation) is joined with one blank, or none inside the brackets.
std::string JoinedDeclaration(std::string_view declaration);
// The same, appended to `out`.
void AppendJoinedDeclaration(std::string& out, std::string_view declaration);

// The name a joined declaration declares, as the grammar reads it (see ReadDeclaration): the
// word after Function, Sub, Property Get/Let/Set or Event, without the brackets of a bracketed
// name. Empty when there is none. A view into the declaration.
std::string_view ProcedureName(std::string_view declaration);

// Whether a comment text shows nothing: empty, or only blanks, tabs and line breaks.
bool IsBlank(std::string_view text);

// A comment text (the author's HTML) as plain text for the search: markup left out, the
// common character references read, every run of white space one blank, at most `limit`
// bytes (cut at a character's start, an ellipsis after the cut).
std::string PlainText(std::string_view html, std::size_t limit);
// The same, in `out`, whose room is used again.
void PlainTextInto(std::string& out, std::string_view html, std::size_t limit);

// The first sentence of a plain text: up to the first ".", "!" or "?" that a blank or the
// end follows (not that of "e.g." or of a single letter), or an ideographic full stop; the
// whole text when it has no such end.
std::string_view FirstSentence(std::string_view plain);

// The anchors of one page. A procedure's id is its name, with any character that an id in a
// URL would need escaped or that could clash with the page's own ids (which all hold "-")
// made "_"; a second procedure of the same name, letter case aside as Visual Basic reads
// names, gets "-2", a third "-3", and so on.
class AnchorIds {
  public:
    std::string Next(std::string_view name);

  private:
    std::unordered_map<std::string, std::size_t> seen_;  // by the id in lower case
};

}  // namespace qm::site
