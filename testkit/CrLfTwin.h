#pragma once

#include <string>
#include <string_view>

namespace qm::test {

// The same bytes with every LF that has no CR before it made CR LF: the text a source with
// LF or mixed line breaks reads as.
inline std::string CrLfTwin(std::string_view text) {
    std::string twin;
    twin.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            twin += '\r';
        }
        twin += text[i];
    }
    return twin;
}

}  // namespace qm::test
