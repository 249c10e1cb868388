#include "core/scan/CommentLine.h"

#include <algorithm>

#include "core/base/Ascii.h"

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

ExtendedLine ClassifyExtended(std::string_view line, bool up) {
    const std::string_view kept = Kept(line, up);
    if (kept.empty()) {
        return {LineKind::kBlank};
    }
    const auto start = static_cast<std::size_t>(kept.data() - line.data());
    std::size_t at = 0;  // the apostrophe, in kept
    if (kept[0] == '#') {
        return {LineKind::kBlank};
    }
    if (kept[0] == '<' && kept.size() >= 2 && kept[1] == '%') {
        at = 2;
        while (at < kept.size() && CleanedAway(kept[at], up)) {
            ++at;
        }
        if (at == kept.size() || kept[at] != '\'') {
            return {LineKind::kCode};
        }
    } else if (kept[0] != '\'') {
        static constexpr std::string_view kAttribute = "attribute";
        if (kept.size() > kAttribute.size() && CleanedAway(kept[kAttribute.size()], up)) {
            bool same = true;
            for (std::size_t i = 0; i < kAttribute.size() && same; ++i) {
                same = ToLowerAscii(kept[i]) == kAttribute[i];
            }
            if (same) {
                return {LineKind::kBlank};
            }
        }
        return {LineKind::kCode};
    }
    const std::size_t close = kept.find("%>", at);
    const std::size_t end = close == std::string_view::npos ? kept.size() : close;
    return {LineKind::kComment, start + at, end - at};
}

std::string_view LeadLineText(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t b = 0;
    if (b < line.size() && line[b] == '\n') {
        ++b;
    }
    while (b < line.size() && blank(line[b])) {
        ++b;
    }
    if (line.size() - b >= 2 && line[b] == '<' && line[b + 1] == '%') {
        b += 2;
        while (b < line.size() && blank(line[b])) {
            ++b;
        }
    }
    while (b < line.size() && line[b] == '\'') {
        ++b;
    }
    while (b < line.size() && blank(line[b])) {
        ++b;
    }
    std::size_t e = std::min(line.find("%>", b), line.size());
    while (e > b && blank(line[e - 1])) {
        --e;
    }
    return line.substr(b, e - b);
}

bool HoldsMarker(std::string_view text) {
    for (std::size_t p = text.find('\''); p != std::string_view::npos; p = text.find('\'', p + 1)) {
        std::size_t q = p + 1;
        while (q < text.size() && (text[q] == ' ' || text[q] == '\t')) {
            ++q;
        }
        if (q < text.size() && text[q] == '@') {
            return true;
        }
    }
    return false;
}

std::string_view TrimmedSpaces(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace qm
