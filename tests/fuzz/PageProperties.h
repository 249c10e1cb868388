#pragma once

#include <string>

namespace qm::fuzz {

// Runs the bytes as a source file through the line store, the scanner, the tag parser and the
// page builder, twice, and once more through CreateFileReport from a copy written into
// `folder`. Returns a description of the first property that does not hold, or the empty
// text when all hold:
// - the stored lines joined again give the text up to its last CR LF, and no line holds a pair;
// - every procedure name is the tail of a declaration line and its continuation lines, with
//   apostrophes turned into CR LF, and begins with a declaration phrase;
// - every procedure, and the file-level block, is the Method that the tag parser makes of the
//   comment text gathered around its line on its own (GetFunctions may take shortcuts);
// - the tag parser gives what a plain model of it gives, for the gathered texts and for the
//   raw bytes taken as one comment text;
// - the tag parser's texts have no apostrophe left and no space at either end;
// - the page begins with "<html>" and the title, and ends with "<hr>", the footer, "</html>";
// - the same bytes give the same page, in memory and from the file;
// - in the extended reading: one procedure per declaration it finds, named after its lines
//   from the head on, texts as a Method keeps them, the page framed as every page and the same
//   from the Methods, from the file and from the CR LF twin;
// - with ExtendedReading stored as "1" the page is the extended one, with anything else or
//   nothing stored it is the default page above.
std::string CheckPageProperties(const std::string& bytes, const std::string& folder);

}  // namespace qm::fuzz
