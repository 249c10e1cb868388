#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/scan/LineStore.h"

namespace qm {

// A procedure declaration: its line and where in that line its phrase starts.
struct Declaration {
    long line;
    std::size_t pos;
};

// Every declaration line of the store, in line order. A line is one when it holds, in any
// letter case, "public function", "private function", "public sub" or "private sub"; the
// first phrase of that order that occurs decides, at its first occurrence.
std::vector<Declaration> FindDeclarations(const LineStore& lines);

// The declaration's text, written over `text`: its line from the phrase on, then each
// continuation line (the line before ends with "_") as stored. A declaration continued on the
// last stored line ends there.
void DeclarationText(const LineStore& lines, const Declaration& declaration, std::string& text);

}  // namespace qm
