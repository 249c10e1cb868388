#pragma once

#include <string>
#include <string_view>

namespace qm {

// Letter case of ASCII letters only: sources and pages are single-byte text in any code page,
// so a byte above 127 is never a letter here and keeps its value.
constexpr char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ToUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string ToLowerAscii(std::string_view s);
std::string ToUpperAscii(std::string_view s);

}  // namespace qm
