#pragma once

#include <string>
#include <string_view>

#include "core/scan/CommentLine.h"

// The small text pieces the check's advice and its checker both build their messages from.
namespace qm::check {

// The texts one after the other.
template <typename... Parts>
std::string Cat(const Parts&... parts) {
    std::string s;
    (s.append(parts), ...);
    return s;
}

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

inline bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The line as the walk in that direction hands it to the tag parser.
inline std::string Cleaned(std::string_view line, bool up) {
    std::string s;
    AppendCleaned(s, line, up);
    return s;
}

// The source line without the blanks around it and the line break it starts with.
inline std::string_view Trimmed(std::string_view line) {
    const std::size_t b = line.find_first_not_of(" \t\n");
    if (b == std::string_view::npos) {
        return {};
    }
    return line.substr(b, line.find_last_not_of(" \t") - b + 1);
}

// The line as the source holds it, without the line break it starts with.
inline std::string_view Bytes(std::string_view line) {
    return !line.empty() && line.front() == '\n' ? line.substr(1) : line;
}

}  // namespace qm::check
