#include "core/Quillmark.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "core/TextFile.h"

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

// The text with every apostrophe turned into a CR LF pair.
std::string WithLineBreaks(std::string_view s) {
    std::string out;
    std::size_t at = s.find('\'');
    if (at == std::string_view::npos) {
        out.assign(s);
        return out;
    }
    out.reserve(s.size() + 16);
    std::size_t from = 0;
    for (; at != std::string_view::npos; at = s.find('\'', from)) {
        out.append(s.substr(from, at - from));
        out += "\r\n";
        from = at + 1;
    }
    out.append(s.substr(from));
    return out;
}

// The text without the spaces (and only those) at its ends.
std::string_view TrimmedSpaces(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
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

// The tags of the parser's table: the seven single-valued ones, then @param.
enum : int {
    kDescTag,
    kExampleTag,
    kReturnTag,
    kSinceTag,
    kUsageTag,
    kAuthorTag,
    kVersionTag,
    kParamTag,
    kOtherTag
};

// The tag of an entry, from its text through its first space: RemoveSpecialChars, then the
// apostrophe dropped. A name left with a tab, quote or line feed inside would hold a space
// after cleaning, and so, like the raw one, matches no tag: the raw view can be compared.
int TagOf(std::string_view entry) {
    std::size_t b = 0;
    std::size_t e = entry.size();
    while (b < e && CleanedAway(entry[b], true)) {
        ++b;
    }
    while (e > b && CleanedAway(entry[e - 1], true)) {
        --e;
    }
    if (e - b < 2) {
        return kOtherTag;
    }
    const std::string_view name = entry.substr(b + 1, e - b - 1);
    static constexpr std::string_view kNames[] = {"@desc",  "@example", "@return",  "@since",
                                                  "@usage", "@author",  "@version", "@param"};
    for (int i = 0; i <= kParamTag; ++i) {
        if (name == kNames[i]) {
            return i;
        }
    }
    return kOtherTag;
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
    char* const p = out.data() + at;
    const std::size_t n = e - b;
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

}  // namespace

std::vector<std::string> Quillmark::SplitLines(const std::string& text) {
    // The plain reading of the rule: the text with every lone LF made CR LF, cut at CR LF.
    std::string twin;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            twin += '\r';
        }
        twin += text[i];
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cr = twin.find("\r\n", start);
        if (cr == std::string::npos) {
            break;
        }
        lines.emplace_back(twin, start, cr - start);
        start = cr + 1;  // the next line begins with the LF of this pair
    }
    return lines;
}

void Quillmark::ReadFileIntoCollection(const std::string& cFileName) {
    ReadTextIntoCollection(ReadTextFile(cFileName, prompts_));
}

void Quillmark::ReadTextIntoCollection(std::string text) {
    text_ = std::move(text);
    breaks_.clear();
    breaks_.reserve(text_.size() / 32 + 1);
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    // Every LF ends a line, with the CR before it when there is one; a lone CR stays inside
    // its line.
    std::size_t from = 0;
    while (from < size) {
        const void* hit = std::memchr(data + from, '\n', size - from);
        if (hit == nullptr) {
            break;
        }
        const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        breaks_.push_back(lf);
        from = lf + 1;
    }
}

std::size_t Quillmark::LineStart(std::size_t k) const {
    return k == 0 ? 0 : breaks_[k - 1];
}

std::size_t Quillmark::LineEnd(std::size_t k) const {
    const std::size_t lf = breaks_[k];
    return lf > LineStart(k) && text_[lf - 1] == '\r' ? lf - 1 : lf;
}

std::string_view Quillmark::LineView(long i) const {
    if (i < 1 || i > Count()) {
        throw std::out_of_range("Invalid procedure call or argument");
    }
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const std::size_t start = LineStart(k);
    return std::string_view(text_.data() + start, LineEnd(k) - start);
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
    // The entries and their texts are looked at in place; only the values kept are copied.
    const std::string_view comments(cComments);
    std::string_view fields[kParamTag];  // the last text of each single-valued tag
    auto parameters = std::make_shared<Parameters>();

    // Entries run from one "'@" marker to the next; text before the first belongs to none.
    std::size_t start = comments.find("'@");
    while (start != std::string_view::npos) {
        const std::size_t next = comments.find("'@", start + 1);
        const std::size_t end = next == std::string_view::npos ? comments.size() : next;
        const std::size_t space = comments.find(' ', start);
        if (space != std::string_view::npos && space < end) {
            const int tag = TagOf(comments.substr(start, space - start + 1));
            const std::string_view text = TrimmedSpaces(comments.substr(space, end - space));
            if (tag < kParamTag) {
                fields[tag] = text;
            } else if (tag == kParamTag) {
                std::string param = WithLineBreaks(text);
                ReplaceChar(param, '\t', ' ');
                const std::size_t split = param.find(' ');
                if (split == std::string::npos) {
                    parameters->Add(param, {}, {});
                } else {
                    parameters->Add(param.substr(0, split), param.substr(split + 1), {});
                }
            }
        }
        start = next;
    }

    if (cMethodName.find('\'') != std::string::npos) {
        cMethodName = WithLineBreaks(cMethodName);
    }
    Method m;
    m.SetMethodName(cMethodName);
    m.SetDescription(WithLineBreaks(fields[kDescTag]));
    m.SetExample(WithLineBreaks(fields[kExampleTag]));
    m.SetParameters(std::move(parameters));
    m.SetReturnValue(WithLineBreaks(fields[kReturnTag]));
    m.SetSince(WithLineBreaks(fields[kSinceTag]));
    m.SetUsage(WithLineBreaks(fields[kUsageTag]));
    m.SetAuthor(WithLineBreaks(fields[kAuthorTag]));
    m.SetVersion(WithLineBreaks(fields[kVersionTag]));
    cComments.clear();
    oMethods.Add(std::move(m));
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

std::vector<std::pair<long, std::size_t>> Quillmark::FindDeclarations() const {
    // One pass over the whole text looks at the bytes that may start a phrase (p or P), eight
    // at a time; a phrase holds no CR or LF, so a match lies inside one line, found by a
    // cursor over the line breaks. Per line the first phrase of the test order that occurs
    // decides, at its first occurrence, as DeclarationPosition does for one line.
    std::vector<std::pair<long, std::size_t>> found;
    if (breaks_.empty()) {
        return found;
    }
    const char* const data = text_.data();
    const std::size_t limit = breaks_.back();  // text after the last line break is in no line
    const std::string_view text(data, limit);
    long line = 0;  // the line of the matches in `first`, 0 before any
    std::size_t first[kDeclarationPhrases.size()];
    const auto flush = [&] {
        for (std::size_t pos : first) {
            if (pos != std::string_view::npos) {
                found.emplace_back(line, pos - LineStart(static_cast<std::size_t>(line - 1)));
                return;
            }
        }
    };
    const auto at = [&](std::size_t p) {
        for (std::size_t k = 0; k < kDeclarationPhrases.size(); ++k) {
            if (!StartsWithLower(text, p, kDeclarationPhrases[k])) {
                continue;
            }
            long l = line == 0 ? 1 : line;
            while (breaks_[static_cast<std::size_t>(l - 1)] < p) {
                ++l;
            }
            if (l != line) {
                if (line != 0) {
                    flush();
                }
                line = l;
                std::fill(std::begin(first), std::end(first), std::string_view::npos);
            }
            if (first[k] == std::string_view::npos) {
                first[k] = p;
            }
            return;  // no two phrases start alike
        }
    };
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    std::size_t p = 0;
    for (; p + 8 <= limit; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + p, 8);
        const std::uint64_t y = (word | (kOnes * 0x20)) ^ (kOnes * 'p');
        std::uint64_t hits = (y - kOnes) & ~y & (kOnes * 0x80);
        while (hits != 0) {
            const std::size_t q = p + static_cast<std::size_t>(__builtin_ctzll(hits) / 8);
            hits &= hits - 1;
            if ((data[q] | 0x20) == 'p') {
                at(q);
            }
        }
    }
    for (; p < limit; ++p) {
        if ((data[p] | 0x20) == 'p') {
            at(p);
        }
    }
    if (line != 0) {
        flush();
    }
    return found;
}

void Quillmark::GetFunctions(Methods& oMethods) {
    const long n = Count();
    const auto up = [this](long i) { return Classify(LineView(i), true); };
    const auto down = [this](long i) { return Classify(LineView(i), false); };
    // Cleaning never makes or breaks the two characters of a marker, so the raw line tells.
    const auto marked = [this](long i) { return LineView(i).find("'@") != std::string_view::npos; };

    // The upward walk of a declaration that reaches the line of the previous declaration,
    // which is then no code line, goes on exactly as that one's walk did: its result is
    // reused, so every line is walked upward once however long the comment block is.
    long previous = 0;        // the line of the previous declaration
    long previousTop = 0;     // the first line of its upward region
    long previousCount = 0;   // the comment lines in it
    long previousMarked = 0;  // the first of them with a marker, 0 if none
    // Likewise the downward region last walked, (downFrom, downTo): a declaration inside it
    // has the same end, and the marked lines after it.
    long downFrom = 0;
    long downTo = 0;
    std::vector<long> downMarks;
    std::size_t downNext = 0;

    for (const auto& [k, pos] : FindDeclarations()) {
        std::string declaration = DeclarationText(*this, k, pos);

        long top = k;  // the upward region is [top, k-1]
        long count = 0;
        long firstMarked = 0;
        for (long j = k - 1; j >= 1; --j) {
            const unsigned char c = up(j);
            if (c == kCode) {
                break;
            }
            top = j;
            if (c == kComment) {
                ++count;
                if (marked(j)) {
                    firstMarked = j;
                }
            }
            if (j == previous) {
                top = previousTop;
                count += previousCount;
                if (previousMarked != 0) {
                    firstMarked = previousMarked;
                }
                break;
            }
        }
        previous = k;
        previousTop = top;
        previousCount = count;
        previousMarked = firstMarked;

        if (!(k > downFrom && k < downTo)) {
            downFrom = k;
            downMarks.clear();
            downNext = 0;
            long j = k + 1;
            for (; j <= n; ++j) {
                const unsigned char c = down(j);
                if (c == kCode) {
                    break;
                }
                if (c == kComment && marked(j)) {
                    downMarks.push_back(j);
                }
            }
            downTo = j;
        }
        while (downNext < downMarks.size() && downMarks[downNext] <= k) {
            ++downNext;
        }
        const long firstDownMarked = downNext < downMarks.size() ? downMarks[downNext] : 0;

        // The tag parser ignores everything before the first marker, so the gathered text is
        // built from the line of that marker on; without any marker it is not built at all.
        std::string comments;
        if (firstMarked != 0 || firstDownMarked != 0) {
            // At most the raw bytes of its lines, and the spaces after the upward part.
            const long from = firstMarked != 0 ? firstMarked : firstDownMarked;
            const std::string_view last = LineView(downTo - 1);
            comments.reserve(
                static_cast<std::size_t>(last.data() + last.size() - LineView(from).data()) +
                static_cast<std::size_t>(count) + 2);
        }
        if (firstMarked != 0) {
            for (long j = firstMarked; j < k; ++j) {
                if (up(j) == kComment) {
                    AppendCleaned(comments, LineView(j), true);
                    comments += ' ';
                }
            }
            // Joined by single spaces, then as many spaces as lines gathered, plus one.
            comments.append(static_cast<std::size_t>(count), ' ');
        }
        if (firstMarked != 0 || firstDownMarked != 0) {
            for (long j = firstMarked != 0 ? k + 1 : firstDownMarked; j < downTo; ++j) {
                if (down(j) == kComment) {
                    AppendCleaned(comments, LineView(j), false);
                    comments += ' ';
                }
            }
        }
        ParseMethodComments(comments, declaration, oMethods);
    }
}

}  // namespace qm
