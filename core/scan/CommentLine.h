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

}  // namespace qm
