#pragma once

#include <string>
#include <string_view>

namespace qm {

// How the comment walks clean and read one stored line. The upward walk cleans as
// RemoveSpecialChars does (LF, double quote and tab become spaces, spaces trimmed at both ends);
// the downward walk cleans the same way but keeps double quotes.

// How a walk sees a line once cleaned: empty, a comment (starts with an apostrophe), or code.
enum class LineKind : unsigned char { kBlank, kComment, kCode };

// The characters that cleaning turns into spaces or trims.
constexpr bool CleanedAway(char c, bool up) {
    return c == ' ' || c == '\n' || c == '\t' || (up && c == '"');
}

LineKind Classify(std::string_view line, bool up);
// Appends the line as the walk in that direction cleans it.
void AppendCleaned(std::string& out, std::string_view line, bool up);
// The text without the spaces (and only those) at its ends.
std::string_view TrimmedSpaces(std::string_view s);

// How the extended reading's walks see a line, and where a comment line's text lies in it.
// A line whose cleaned text begins with "Attribute" and a blank, or with "#" (the conditional
// compilation lines), passes as blank; one that begins with "<%", optional blanks and an
// apostrophe is a comment line whose text starts at that apostrophe, as is one that begins with
// the word Rem (its text starts at the word); a comment line's text ends before its first "%>". The
// text is a part of the stored line, to be cleaned as it is joined.
struct ExtendedLine {
    LineKind kind;
    std::size_t pos = 0;
    std::size_t size = 0;
};
ExtendedLine ClassifyExtended(std::string_view line, bool up);

// A gathered comment line as a lead text reads it: the stored line without its leading LF,
// blanks, tabs, an ASP "<%", a Rem, its leading apostrophes and the blanks after them, and without
// trailing blanks and tabs and a "%>" with what follows it.
std::string_view LeadLineText(std::string_view line);
// Whether the text holds an entry marker: an apostrophe, optional blanks, an at sign.
bool HoldsMarker(std::string_view text);

}  // namespace qm
