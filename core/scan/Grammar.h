#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The one reading of the language's declarations: the scanner finds them by it, the check
// judges them by it and the site names them by it, so that all three agree on what a
// declaration is and what it declares.

// A byte of a name: an ASCII letter or digit, "_", or any byte of 0x80 and above, which in
// the code page of the source is part of a letter (an accented one of Latin-1, a character of
// the double-byte code pages of East Asia).
constexpr bool IsNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// A byte a name may begin with: a name byte other than a digit, or the "[" of a bracketed
// name.
constexpr bool BeginsName(char c) {
    return c == '[' || (IsNameByte(c) && !(c >= '0' && c <= '9'));
}

// The name at the front of a text: a bracketed name with its brackets (to the end of the text
// when it has no "]"), or the run of name bytes there; empty when neither begins there.
std::string_view NameAt(std::string_view text);
// A name without the brackets of a bracketed name.
std::string_view BareName(std::string_view name);

// The extended reading's text of a stored line: without its leading LF, blanks and tabs and,
// when it then begins with an ASP "<%" that is not "<%@" or "<%=", without that delimiter and
// the blanks after it and from its first "%>" on. Given as a part of the line.
struct LinePart {
    std::size_t pos;
    std::size_t size;
};
LinePart ReadingText(std::string_view line);

// What a declaration head declares: nothing, a procedure with a body, or one without (a
// Declare or an Event).
enum class Head : unsigned char { kNone, kProcedure, kBodyless };

// A text read as a declaration, from its first byte. The head is, in any letter case, with
// one blank or tab or more after each word:
//   [scope] [Default] [Static] (Function | Sub | Property (Get | Let | Set))
//   [scope] Declare [PtrSafe] (Function | Sub)
//   [scope] Event
// with scope one of Public, Private, Friend, and a name after it that begins with a letter
// (ASCII or a byte of 0x80 and above), "_" or "[".
struct DeclarationForm {
    Head head = Head::kNone;  // kNone when the text does not begin with a declaration
    bool scoped = false;      // Public, Private or Friend
    // The head's words as written, as far as they were read in the order above (also when
    // they make no head: "Public" of "Public Subtotal").
    std::array<std::string_view, 7> words{};
    std::size_t count = 0;
    std::size_t nameAt = 0;  // where the word after those words starts, its blanks skipped
    std::string_view name;   // that word (see NameAt), also when the form is no head
};
DeclarationForm ReadDeclaration(std::string_view text);

// What the text declares (see ReadDeclaration), told first from its first two bytes: most
// lines of code begin with a word no head begins with.
Head HeadOf(std::string_view text);

// The head of a stored line as the extended reading reads it: that of its reading text.
struct LineHead {
    Head head;
    LinePart text;
};
LineHead HeadOfLine(std::string_view line);
// Whether the extended reading takes the stored line as a declaration.
inline bool IsDeclarationLine(std::string_view line) {
    return HeadOfLine(line).head != Head::kNone;
}

// The parameter names of a declaration text (the declaration from its keyword on, with its
// continuation lines): the names inside its parentheses, with Optional, ByVal, ByRef,
// ParamArray, array brackets, type characters, types and defaults read off.
std::vector<std::string> DeclaredParameters(std::string_view declaration);
// The declaration text as one line: each continuation mark with its line break, and every
// other line break, one blank.
std::string DeclarationOnOneLine(std::string_view declaration);

// The inside of a string literal as the language reads it: each doubled double quote one.
std::string Unquoted(std::string_view inside);

}  // namespace qm
