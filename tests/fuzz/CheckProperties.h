#pragma once

#include <string>

namespace qm::fuzz {

// Runs the bytes as a source file through the check in both readings and writes its findings
// in the three forms. Returns a description of the first property that does not hold, or the
// empty text when all hold:
// - the findings are ordered by line, each on a line the file has (line 1 of an empty file),
//   each message one line, and a rewrite lies inside its line, its bytes and the bytes it puts
//   there without a line break, the rewrites of a line one after the other;
// - the text form has one line per finding, naming its line and kind;
// - the JSON form parses as JSON and holds the findings, their lines and kinds in order, and
//   for a rewrite replacementBytes, the line as --fix writes it;
// - the SARIF form parses as JSON, with one result per finding on its line.
std::string CheckCheckProperties(const std::string& bytes);

// Runs the bytes through the check and makes its rewrites as --fix does, in both readings:
// - every byte outside the rewritten ones is kept, the line breaks among them;
// - the fixed text, checked again, has no finding with a rewrite left, and as many procedures
//   as before.
std::string CheckFixProperties(const std::string& bytes);

}  // namespace qm::fuzz
