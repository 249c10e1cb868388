#include "core/scan/CommentLine.h"

#include <algorithm>

#include "core/base/Ascii.h"
#include "core/scan/ByteScan.h"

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

namespace {

// Whether the cleaned text from `b` on begins with "Attribute" and a blank inside it.
bool IsAttributeLine(std::string_view line, std::size_t b, bool up) {
    static constexpr std::string_view kAttribute = "attribute";
    if (line.size() - b <= kAttribute.size() || !CleanedAway(line[b + kAttribute.size()], up) ||
        !StartsWithIgnoringCase(line.substr(b), kAttribute)) {
        return false;
    }
    // The blank is inside the cleaned text when something other than blanks follows it.
    for (std::size_t i = b + kAttribute.size(); i < line.size(); ++i) {
        if (!CleanedAway(line[i], up)) {
            return true;
        }
    }
    return false;
}

// Whether the cleaned text from `b` on is the word Rem, alone or followed by a blank.
bool IsRem(std::string_view line, std::size_t b, bool up) {
    return line.size() - b >= 3 && (line[b] | 0x20) == 'r' && (line[b + 1] | 0x20) == 'e' &&
           (line[b + 2] | 0x20) == 'm' &&
           (line.size() - b == 3 || CleanedAway(line[b + 3], up) || line[b + 3] == '\r');
}

// Where the first "%>" of the text lies, or its size. Few comment lines hold a "%": looked
// for in place, without a call for each line.
std::size_t CloseOfScript(std::string_view text) {
    std::size_t close = FindEither<'%', '%'>(text);
    while (close + 1 < text.size() && text[close + 1] != '>') {
        close += 1 + FindEither<'%', '%'>(text.substr(close + 1));
    }
    return close + 1 < text.size() ? close : text.size();
}

}  // namespace

ExtendedLine ClassifyExtended(std::string_view line, bool up) {
    // Judged from the front; only a comment line's end is looked for.
    std::size_t b = 0;
    while (b < line.size() && CleanedAway(line[b], up)) {
        ++b;
    }
    if (b == line.size() || line[b] == '#') {
        return {LineKind::kBlank};
    }
    std::size_t at = b;  // the apostrophe
    if (line[b] == '<' && b + 1 < line.size() && line[b + 1] == '%') {
        at = b + 2;
        while (at < line.size() && CleanedAway(line[at], up)) {
            ++at;
        }
        if (at == line.size() || line[at] != '\'') {
            return {LineKind::kCode};
        }
    } else if (IsRem(line, b, up)) {
        // Rem is the other way to write a comment: its text starts at the word.
    } else if (line[b] != '\'') {
        return {IsAttributeLine(line, b, up) ? LineKind::kBlank : LineKind::kCode};
    }
    std::size_t e = line.size();
    while (e > at && CleanedAway(line[e - 1], up)) {
        --e;
    }
    return {LineKind::kComment, at, CloseOfScript(line.substr(at, e - at))};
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
    if (line.size() - b >= 3 && (line[b] | 0x20) == 'r' && (line[b + 1] | 0x20) == 'e' &&
        (line[b + 2] | 0x20) == 'm' && (line.size() - b == 3 || blank(line[b + 3]))) {
        b += 3;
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
