#pragma once

#include <string>

namespace qm::fuzz {

// Runs the bytes as a source through what project --site makes of one file (its text read in
// UTF-8 as the site reads it, the scanner in both readings, the site's page), and through the
// containment of comment HTML on its own. Returns a description of the first property that
// does not hold, or the empty text when all hold:
// - the page is well-formed as an HTML5 parser reads it (see HtmlFault): every element closed
//   in order and where the parser keeps it, no stray "<" or "&", no control character, every
//   id once;
// - the bytes as one comment text, contained, are well-formed in a block and in a line, and
//   containing them again changes nothing but the levels of headings.
std::string CheckSiteProperties(const std::string& bytes);

}  // namespace qm::fuzz
