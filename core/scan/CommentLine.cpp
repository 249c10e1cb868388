#include "core/scan/CommentLine.h"

namespace qm {

namespace {

// The part of the line that cleaning keeps: everything between the characters trimmed away.
std::string_view Kept(std::string_view line, bool up) {
    std::size_t b = 0;
    std::size_t e = line.size();
    while (b < e && CleanedAway(line[b], up)) {
        ++b;
    }
    while (e > b && CleanedAway(line[e - 1], up)) {
        --e;
    }
    return line.substr(b, e - b);
}

}  // namespace

LineKind Classify(std::string_view line, bool up) {
    for (char c : line) {
        if (!CleanedAway(c, up)) {
            return c == '\'' ? LineKind::kComment : LineKind::kCode;
        }
    }
    return LineKind::kBlank;
}

void AppendCleaned(std::string& out, std::string_view line, bool up) {
    const std::string_view kept = Kept(line, up);
    const std::size_t at = out.size();
    out.append(kept);
    char* const p = out.data() + at;
    const std::size_t n = kept.size();
    // Written without branches on the direction inside, so that they run as vector code.
    if (up) {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = p[i];
            p[i] = c == '\n' || c == '\t' || c == '"' ? ' ' : c;
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = p[i];
            p[i] = c == '\n' || c == '\t' ? ' ' : c;
        }
    }
}

std::string_view TrimmedSpaces(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace qm
