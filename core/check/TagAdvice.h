#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scan/TagParser.h"

// How the check reads the tags of one comment line and what it advises for a line that looks
// like a tag the pages do not read, with the rewrite that mends it where one is mechanical.
namespace qm::check {

// A rewrite of a line that mends it: the bytes [start, start + removed) of the line (as the
// source holds it, without the line break before or after it) replaced by `inserted`, which
// makes it `line`.
struct LineFix {
    std::string line;
    std::size_t start = 0;
    std::size_t removed = 0;
    std::string inserted;
    std::size_t lineOffset = 0;  // where the line starts in the file, set by the check
    bool operator==(const LineFix&) const = default;
};

// The entries the tag parser reads from one comment line alone, as a walk cleans it: each
// marker's tag, where it is, and for @param the parameter name as its Parameter keeps it.
struct LineMarker {
    Tag tag;
    std::size_t pos;
    std::string name;
};
std::vector<LineMarker> MarkersOf(std::string_view line, bool up);
// The same as the extended reading's parser reads the comment text `text` of a line (the part
// of the line its walk takes): the @param names, in order.
std::vector<LineMarker> ExtendedMarkersOf(std::string_view text, bool up);
// What the extended reading makes of the first entry of a comment line: its tag when the
// line begins with one it reads (an annotation counts as the description), kOtherTag when
// not; `named` tells whether a @param names its parameter.
Tag ExtendedFirstTag(std::string_view line, bool& named);

// Where the text of a comment line shows the form of a tag: an apostrophe, blanks, an at
// sign and a letter. `word` is the letters after the at sign, `token` everything up to the
// first blank (what the parser compares with its tags), `rest` what follows the word.
struct TagShape {
    bool found = false;
    bool blanks = false;  // blanks between the apostrophe and the at sign
    std::size_t at = 0;   // the at sign
    std::string_view word;
    std::string_view token;
    std::string_view rest;
};
TagShape ShapeOf(std::string_view text);

// What a comment line whose tag the parser does not read is told: the message and, for a
// mechanical rewrite, the fix.
struct TagAdvice {
    std::string message;
    std::optional<LineFix> fix;
};
// The advice for a comment line that looks like a tag and is not read as one, or nothing.
// `cleaned` is the line as the parser gets it, `raw` the stored line; `extended` tells the
// reading, whose parser reads blanks after the apostrophe, any case and longer names.
std::optional<TagAdvice> AdviceOnTag(std::string_view cleaned, std::string_view raw, bool extended);

}  // namespace qm::check
