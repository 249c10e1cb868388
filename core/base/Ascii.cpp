/*
 * Changes the case of whole strings in a copy, byte by byte, through the header's single-character
 * overloads.
 */
#include "core/base/Ascii.h"

namespace qm {

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = ToLowerAscii(c);
    }
    return out;
}

std::string ToUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = ToUpperAscii(c);
    }
    return out;
}

}  // namespace qm
