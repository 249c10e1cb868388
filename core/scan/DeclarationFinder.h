#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <string_view>

#include "core/scan/Grammar.h"
#include "core/scan/LineStore.h"
#include "core/scan/Reading.h"

namespace qm {

// A procedure declaration: its line, where in that line its text starts and how long that part
// of the line is (to its end unless the extended reading ends it before an ASP "%>").
struct Declaration {
    long line;
    std::size_t pos;
    std::size_t size = std::string_view::npos;
    // A Declare or an Event (extended reading): no body, so no comment lines of its own below.
    bool bodyless = false;
};

// Every declaration line of the store, in line order. A line is one when it holds, in any
// letter case, "public function", "private function", "public sub" or "private sub"; the
// first phrase of that order that occurs decides, at its first occurrence.
std::vector<Declaration> FindDeclarations(const LineStore& lines);
// The declarations of the store as the reading finds them. The extended reading takes the
// declaration lines of the grammar (see IsDeclarationLine).
std::vector<Declaration> FindDeclarations(const LineStore& lines, Reading reading);

// The last line of the declaration: its own, or that of its last continuation line.
long LastLineOf(const LineStore& lines, const Declaration& declaration);

// The declaration's text, written over `text`: its line from the phrase on, then each
// continuation line (the line before ends with "_") as stored. A declaration continued on the
// last stored line ends there.
void DeclarationText(const LineStore& lines, const Declaration& declaration, std::string& text);

}  // namespace qm
