#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <string_view>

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
// The declarations of the store as the reading finds them. The extended reading takes a line
// whose reading text (see ReadingText) begins with a declaration head (see HeadOf).
std::vector<Declaration> FindDeclarations(const LineStore& lines, Reading reading);

// The extended reading's text of a stored line: without its leading LF, blanks and tabs and,
// when it then begins with an ASP "<%" that is not "<%@" or "<%=", without that delimiter and
// the blanks after it and from its first "%>" on. Given as a part of the line.
struct LinePart {
    std::size_t pos;
    std::size_t size;
};
LinePart ReadingText(std::string_view line);

// Whether the text begins with a declaration head, the last word followed by blanks and a name
// that begins with an ASCII letter, "_" or "[", in any letter case:
//   [scope] [Default] [Static] (Function | Sub | Property (Get | Let | Set))
//   [scope] Declare [PtrSafe] (Function | Sub)
//   [scope] Event
// with scope one of Public, Private, Friend.
enum class Head : unsigned char { kNone, kProcedure, kBodyless };
Head HeadOf(std::string_view text);

// The last line of the declaration: its own, or that of its last continuation line.
long LastLineOf(const LineStore& lines, const Declaration& declaration);

// The declaration's text, written over `text`: its line from the phrase on, then each
// continuation line (the line before ends with "_") as stored. A declaration continued on the
// last stored line ends there.
void DeclarationText(const LineStore& lines, const Declaration& declaration, std::string& text);

}  // namespace qm
