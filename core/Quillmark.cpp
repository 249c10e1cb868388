#include "Quillmark.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "TextFile.h"

namespace qm {

namespace {

void TrimSpaces(std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    const auto last = s.find_last_not_of(' ');
    s.erase(last + 1);
    s.erase(0, first);
}

void ReplaceChar(std::string& s, char from, char to) {
    std::replace(s.begin(), s.end(), from, to);
}

// Every apostrophe becomes a CR LF pair.
std::string ApostrophesToLineBreaks(const std::string& s) {
    if (s.find('\'') == std::string::npos) {
        return s;
    }
    std::string out;
    out.reserve(s.size() + 16);
    for (char c : s) {
        if (c == '\'') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// The cleaning of the downward walk: like RemoveSpecialChars, but double quotes stay.
std::string CleanBelow(std::string s) {
    TrimSpaces(s);
    ReplaceChar(s, '\n', ' ');
    ReplaceChar(s, '\t', ' ');
    TrimSpaces(s);
    return s;
}

constexpr std::array<std::string_view, 4> kDeclarationPhrases = {
    "public function", "private function", "public sub", "private sub"};

// Whether the line holds the lower-case phrase at pos, ignoring the case of ASCII letters.
bool StartsWithLower(std::string_view line, std::size_t pos, std::string_view phrase) {
    if (line.size() - pos < phrase.size()) {
        return false;
    }
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        char c = line[pos + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != phrase[i]) {
            return false;
        }
    }
    return true;
}

// How a walk sees a line once cleaned: empty, a comment (starts with an apostrophe), or code.
enum : unsigned char { kBlank, kComment, kCode };

// The characters that cleaning turns into spaces or trims: the upward walk also removes double
// quotes, the downward one keeps them.
bool CleanedAway(char c, bool up) {
    return c == ' ' || c == '\n' || c == '\t' || (up && c == '"');
}

unsigned char Classify(std::string_view line, bool up) {
    for (char c : line) {
        if (!CleanedAway(c, up)) {
            return c == '\'' ? kComment : kCode;
        }
    }
    return kBlank;
}

// Appends the line as RemoveSpecialChars (up) or the downward cleaning leaves it.
void AppendCleaned(std::string& out, std::string_view line, bool up) {
    std::size_t b = 0;
    std::size_t e = line.size();
    while (b < e && CleanedAway(line[b], up)) {
        ++b;
    }
    while (e > b && CleanedAway(line[e - 1], up)) {
        --e;
    }
    const std::size_t at = out.size();
    out.append(line.substr(b, e - b));
    for (std::size_t i = at; i < out.size(); ++i) {
        if (CleanedAway(out[i], up)) {
            out[i] = ' ';
        }
    }
}

}  // namespace

std::vector<std::string> Quillmark::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cr = text.find("\r\n", start);
        if (cr == std::string::npos) {
            break;
        }
        lines.emplace_back(text, start, cr - start);
        start = cr + 1;  // the next line begins with the LF of this pair
    }
    return lines;
}

void Quillmark::ReadFileIntoCollection(const std::string& cFileName) {
    ReadTextIntoCollection(ReadTextFile(cFileName, prompts_));
}

void Quillmark::ReadTextIntoCollection(std::string text) {
    text_ = std::move(text);
    ends_.clear();
    ends_.reserve(text_.size() / 32 + 1);
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t from = 0;
    while (from < size) {
        const void* hit = std::memchr(data + from, '\r', size - from);
        if (hit == nullptr) {
            break;
        }
        const std::size_t cr = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (cr + 1 < size && data[cr + 1] == '\n') {
            ends_.push_back(cr);
            from = cr + 2;
        } else {
            from = cr + 1;  // a lone CR stays inside its line
        }
    }
}

std::string_view Quillmark::LineView(long i) const {
    if (i < 1 || i > Count()) {
        throw std::out_of_range("Invalid procedure call or argument");
    }
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const std::size_t start = k == 0 ? 0 : ends_[k - 1] + 1;
    return std::string_view(text_.data() + start, ends_[k] - start);
}

std::string Quillmark::RemoveSpecialChars(std::string& cString) {
    TrimSpaces(cString);
    ReplaceChar(cString, '\n', ' ');
    ReplaceChar(cString, '"', ' ');
    ReplaceChar(cString, '\t', ' ');
    TrimSpaces(cString);
    return cString;
}

std::string Quillmark::GetPrevComments(long iLineNo) {
    // Gathered bottom to top, emitted top to bottom.
    std::vector<std::string> gathered;
    for (long i = std::min(iLineNo - 1, Count()); i >= 1; --i) {
        std::string cleaned(LineView(i));
        RemoveSpecialChars(cleaned);
        if (!cleaned.empty() && cleaned.front() == '\'') {
            gathered.push_back(std::move(cleaned));
        } else if (!cleaned.empty()) {
            break;
        }
    }
    if (gathered.empty()) {
        return {};
    }
    std::size_t size = gathered.size() * 2 + 1;
    for (const auto& g : gathered) {
        size += g.size();
    }
    std::string result;
    result.reserve(size);
    for (auto it = gathered.rbegin(); it != gathered.rend(); ++it) {
        if (it != gathered.rbegin()) {
            result += ' ';
        }
        result += *it;
    }
    result.append(gathered.size() + 1, ' ');
    return result;
}

std::string Quillmark::GetNextComments(long iLineNo, bool bDeepSearch) {
    std::string result;
    bool found = false;
    const long count = Count();
    for (long i = std::max(iLineNo + 1, 1L); i <= count; ++i) {
        const std::string cleaned = CleanBelow(std::string(LineView(i)));
        if (!cleaned.empty() && cleaned.front() == '\'') {
            result += cleaned;
            result += ' ';
            found = true;
        } else if (!cleaned.empty()) {
            if (!bDeepSearch || found) {
                break;
            }
        }
    }
    return result;
}

std::string Quillmark::GetFunctionComments(long iLineNo) {
    std::string text = GetPrevComments(iLineNo);
    text += GetNextComments(iLineNo, false);
    return text;
}

void Quillmark::getFileComments(std::string& cFileName, Methods& oFileMethods) {
    std::string cComments = GetNextComments(1, true);
    ParseMethodComments(cComments, cFileName, oFileMethods);
}

void Quillmark::ParseMethodComments(std::string& cComments, std::string& cMethodName,
                                    Methods& oMethods) {
    std::string description, example, returnValue, since, usage, author, version;
    std::shared_ptr<Parameters> parameters;

    // Entries run from one "'@" marker to the next; text before the first belongs to none.
    std::size_t start = cComments.find("'@");
    while (start != std::string::npos) {
        const std::size_t next = cComments.find("'@", start + 1);
        const std::size_t end = next == std::string::npos ? cComments.size() : next;
        const std::size_t space = cComments.find(' ', start);
        if (space != std::string::npos && space < end) {
            std::string tag = cComments.substr(start, space - start + 1);
            RemoveSpecialChars(tag);
            tag.erase(0, 1);
            std::string text = cComments.substr(space, end - space);
            TrimSpaces(text);

            if (tag == "@desc") {
                description = std::move(text);
            } else if (tag == "@example") {
                example = std::move(text);
            } else if (tag == "@return") {
                returnValue = std::move(text);
            } else if (tag == "@since") {
                since = std::move(text);
            } else if (tag == "@usage") {
                usage = std::move(text);
            } else if (tag == "@author") {
                author = std::move(text);
            } else if (tag == "@version") {
                version = std::move(text);
            } else if (tag == "@param") {
                std::string param = ApostrophesToLineBreaks(text);
                ReplaceChar(param, '\t', ' ');
                const std::size_t split = param.find(' ');
                std::string name = split == std::string::npos ? param : param.substr(0, split);
                std::string desc =
                    split == std::string::npos ? std::string() : param.substr(split + 1);
                if (!parameters) {
                    parameters = std::make_shared<Parameters>();
                }
                parameters->Add(name, desc, {});
            }
        }
        start = next;
    }
    cComments.clear();

    cMethodName = ApostrophesToLineBreaks(cMethodName);
    if (!parameters) {
        parameters = std::make_shared<Parameters>();
    }
    oMethods.Add(cMethodName, ApostrophesToLineBreaks(description),
                 ApostrophesToLineBreaks(example), parameters, ApostrophesToLineBreaks(returnValue),
                 ApostrophesToLineBreaks(since), ApostrophesToLineBreaks(usage),
                 ApostrophesToLineBreaks(author), ApostrophesToLineBreaks(version), {});
}

std::size_t Quillmark::DeclarationPosition(std::string_view line) {
    // The phrases are tested in their order, each anywhere in the line; the first that occurs
    // decides, at its first occurrence. One pass finds the first occurrence of each; it looks
    // at the bytes that may start a phrase (p or P), eight bytes at a time.
    std::size_t found[kDeclarationPhrases.size()];
    std::fill(std::begin(found), std::end(found), std::string_view::npos);
    const auto at = [&](std::size_t p) {
        for (std::size_t k = 0; k < kDeclarationPhrases.size(); ++k) {
            if (found[k] == std::string_view::npos &&
                StartsWithLower(line, p, kDeclarationPhrases[k])) {
                found[k] = p;
                if (k == 0) {
                    return true;  // nothing can come before the first phrase
                }
            }
        }
        return false;
    };
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    std::size_t p = 0;
    for (; p + 8 <= line.size(); p += 8) {
        std::uint64_t word;
        std::memcpy(&word, line.data() + p, 8);
        // Bit 7 of a byte is set where the byte, lower-cased by setting bit 5, is 'p' (and
        // possibly at bytes after one that is): each flagged byte is checked in full.
        const std::uint64_t y = (word | (kOnes * 0x20)) ^ (kOnes * 'p');
        std::uint64_t hits = (y - kOnes) & ~y & (kOnes * 0x80);
        while (hits != 0) {
            const std::size_t q = p + static_cast<std::size_t>(__builtin_ctzll(hits) / 8);
            hits &= hits - 1;
            if ((line[q] | 0x20) == 'p' && at(q)) {
                return q;
            }
        }
    }
    for (; p < line.size(); ++p) {
        if ((line[p] | 0x20) == 'p' && at(p)) {
            return p;
        }
    }
    for (std::size_t pos : found) {
        if (pos != std::string_view::npos) {
            return pos;
        }
    }
    return std::string_view::npos;
}

namespace {

// The continuation lines of the declaration starting at line i, appended as stored. A
// declaration continued on the last stored line simply ends there.
template <typename Store>
std::string DeclarationText(const Store& store, long i, std::size_t pos) {
    std::string declaration(store.LineView(i).substr(pos));
    const long count = store.Count();
    for (long last = i; last < count;) {
        const std::string_view line = store.LineView(last);
        if (line.empty() || line.back() != '_') {
            break;
        }
        ++last;
        declaration += store.LineView(last);
    }
    return declaration;
}

}  // namespace

void Quillmark::GetFunctionsByDeclaration(Methods& oMethods) {
    const long count = Count();
    for (long i = 1; i <= count; ++i) {
        const std::size_t pos = DeclarationPosition(LineView(i));
        if (pos == std::string_view::npos) {
            continue;
        }
        std::string declaration = DeclarationText(*this, i, pos);
        std::string comments = GetFunctionComments(i);
        ParseMethodComments(comments, declaration, oMethods);
    }
}

void Quillmark::GetFunctions(Methods& oMethods) {
    const long n = Count();
    std::vector<std::pair<long, std::size_t>> declarations;
    for (long i = 1; i <= n; ++i) {
        const std::size_t pos = DeclarationPosition(LineView(i));
        if (pos != std::string_view::npos) {
            declarations.emplace_back(i, pos);
        }
    }
    if (declarations.empty()) {
        return;
    }

    // Each line as the upward walk (quotes removed) and the downward walk (quotes kept) see
    // it, and running counts over them, so that the comment region of every declaration and
    // whether it holds an entry marker are known without walking it.
    struct Row {
        unsigned char up = kBlank;
        unsigned char down = kBlank;
        long lastCodeUp = 0;      // the last upward code line at or above, 0 if none
        long upComments = 0;      // upward comment lines from 1 to here
        long upMarked = 0;        // ... of which hold a marker
        long nextUpMarked = 0;    // the first upward comment line with a marker at or below
        long nextCodeDown = 0;    // the first downward code line at or below, n + 1 if none
        long downMarked = 0;      // downward comment lines with a marker from 1 to here
        long nextDownMarked = 0;  // the first downward comment line with a marker at or below
    };
    std::vector<Row> rows(static_cast<std::size_t>(n) + 2);
    for (long i = 1; i <= n; ++i) {
        const std::string_view line = LineView(i);
        Row& r = rows[static_cast<std::size_t>(i)];
        const Row& above = rows[static_cast<std::size_t>(i - 1)];
        r.up = Classify(line, true);
        r.down = Classify(line, false);
        // Cleaning never makes or breaks the two characters of a marker, so the raw line tells.
        const bool marked =
            (r.up == kComment || r.down == kComment) && line.find("'@") != std::string_view::npos;
        r.lastCodeUp = r.up == kCode ? i : above.lastCodeUp;
        r.upComments = above.upComments + (r.up == kComment ? 1 : 0);
        r.upMarked = above.upMarked + (r.up == kComment && marked ? 1 : 0);
        r.downMarked = above.downMarked + (r.down == kComment && marked ? 1 : 0);
    }
    rows[static_cast<std::size_t>(n) + 1].nextUpMarked = n + 1;
    rows[static_cast<std::size_t>(n) + 1].nextCodeDown = n + 1;
    rows[static_cast<std::size_t>(n) + 1].nextDownMarked = n + 1;
    for (long i = n; i >= 1; --i) {
        Row& r = rows[static_cast<std::size_t>(i)];
        const Row& below = rows[static_cast<std::size_t>(i + 1)];
        const bool upMarked = r.upMarked != rows[static_cast<std::size_t>(i - 1)].upMarked;
        const bool downMarked = r.downMarked != rows[static_cast<std::size_t>(i - 1)].downMarked;
        r.nextUpMarked = upMarked ? i : below.nextUpMarked;
        r.nextCodeDown = r.down == kCode ? i : below.nextCodeDown;
        r.nextDownMarked = downMarked ? i : below.nextDownMarked;
    }
    const auto row = [&rows](long i) -> const Row& { return rows[static_cast<std::size_t>(i)]; };

    for (const auto& [k, pos] : declarations) {
        std::string declaration = DeclarationText(*this, k, pos);
        // The upward walk gathers the comment lines of [a, k-1], the downward one those of
        // [k+1, b-1].
        const long a = row(k - 1).lastCodeUp + 1;
        const long b = row(k + 1).nextCodeDown;
        const bool upMarked = row(k - 1).upMarked != row(a - 1).upMarked;
        const bool downMarked = row(b - 1).downMarked != row(k).downMarked;
        // The tag parser ignores everything before the first marker, so the gathered text is
        // built from the line of that marker on; without any marker it is not built at all.
        std::string comments;
        if (upMarked) {
            const long gathered = row(k - 1).upComments - row(a - 1).upComments;
            for (long j = row(a).nextUpMarked; j < k; ++j) {
                if (row(j).up == kComment) {
                    AppendCleaned(comments, LineView(j), true);
                    comments += ' ';
                }
            }
            // Joined by single spaces, then as many spaces as lines gathered, plus one.
            comments.append(static_cast<std::size_t>(gathered), ' ');
        }
        if (upMarked || downMarked) {
            for (long j = upMarked ? k + 1 : row(k + 1).nextDownMarked; j < b; ++j) {
                if (row(j).down == kComment) {
                    AppendCleaned(comments, LineView(j), false);
                    comments += ' ';
                }
            }
        }
        ParseMethodComments(comments, declaration, oMethods);
    }
}

}  // namespace qm
