#include "core/scan/DeclarationFinder.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/base/Ascii.h"
#include "core/scan/ByteScan.h"

namespace qm {

namespace {

constexpr std::array<std::string_view, 4> kDeclarationPhrases = {
    "public function", "private function", "public sub", "private sub"};
static_assert([] {
    for (std::string_view phrase : kDeclarationPhrases) {
        if (phrase[0] != 'p' || (phrase[1] != 'u' && phrase[1] != 'r')) {
            return false;
        }
    }
    return true;
}());

// Whether the text holds the lower-case phrase at pos, ignoring the case of ASCII letters.
bool StartsWithLower(std::string_view text, std::size_t pos, std::string_view phrase) {
    if (text.size() - pos < phrase.size()) {
        return false;
    }
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        if (ToLowerAscii(text[pos + i]) != phrase[i]) {
            return false;
        }
    }
    return true;
}

// Up to eight bytes of a phrase, to be compared with the text in one step: the bytes kept by
// `mask`, lower-cased (bit 5 set) where the phrase has a letter, must equal `value`. For an
// ASCII letter, setting bit 5 of a byte gives it exactly when the byte is that letter in either
// case; any other byte of the phrase must be there as it is.
struct PhraseWord {
    std::uint64_t value = 0;
    std::uint64_t lower = 0;
    std::uint64_t mask = 0;
};

constexpr PhraseWord WordOf(std::string_view part) {
    std::array<unsigned char, 8> value{};
    std::array<unsigned char, 8> lower{};
    std::array<unsigned char, 8> mask{};
    for (std::size_t i = 0; i < part.size() && i < 8; ++i) {
        value[i] = static_cast<unsigned char>(part[i]);
        lower[i] = part[i] >= 'a' && part[i] <= 'z' ? 0x20 : 0;
        mask[i] = 0xFF;
    }
    return {std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(lower),
            std::bit_cast<std::uint64_t>(mask)};
}

// Whether the eight bytes at `at` start with the part of a phrase.
bool Holds(const char* at, const PhraseWord& word) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, 8);
    return ((bytes | word.lower) & word.mask) == word.value;
}

constexpr PhraseWord kPublic = WordOf("public ");
constexpr PhraseWord kPrivate = WordOf("private ");
constexpr PhraseWord kFunction = WordOf("function");
constexpr PhraseWord kSub = WordOf("sub");

// The phrase at `at`, as a position in kDeclarationPhrases, or kDeclarationPhrases.size(); at
// least sixteen bytes must be there.
std::size_t PhraseAt(const char* at) {
    std::size_t rest = 0;
    std::size_t k = 0;
    if (Holds(at, kPublic)) {
        rest = 7;
    } else if (Holds(at, kPrivate)) {
        rest = 8;
        k = 1;
    } else {
        return kDeclarationPhrases.size();
    }
    if (Holds(at + rest, kFunction)) {
        return k;
    }
    return Holds(at + rest, kSub) ? k + 2 : kDeclarationPhrases.size();
}
static_assert(kDeclarationPhrases[0] == "public function" &&
              kDeclarationPhrases[1] == "private function" &&
              kDeclarationPhrases[2] == "public sub" && kDeclarationPhrases[3] == "private sub");

// Calls visit(q) for every position q of the text that holds "pu" or "pr" in either letter
// case, the pairs that may start a phrase, in order. The text is looked at 64 bytes at a time,
// the pairs told by two masks, so that a branch is taken for each pair found rather than for
// each "p": pairs are rare in code, "p" is not.
template <typename Visit>
void ForEachPair(std::string_view text, Visit visit) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t p = 0;
    for (; p + 65 <= size; p += 64) {
        const std::uint64_t second =
            MaskOf64(data + p + 1, 'u', 0x20) | MaskOf64(data + p + 1, 'r', 0x20);
        std::uint64_t hits = MaskOf64(data + p, 'p', 0x20) & second;
        while (hits != 0) {
            visit(p + static_cast<std::size_t>(std::countr_zero(hits)));
            hits &= hits - 1;
        }
    }
    for (; p + 1 < size; ++p) {
        const char second = static_cast<char>(data[p + 1] | 0x20);
        if ((data[p] | 0x20) == 'p' && (second == 'u' || second == 'r')) {
            visit(p);
        }
    }
}

// One pass over the whole stored text: a phrase holds no CR or LF, so a match lies inside one
// line, found by a cursor over the line breaks.
class Finder {
  public:
    explicit Finder(const LineStore& lines) : lines_(lines), text_(lines.Stored()) {}

    std::vector<Declaration> Run() {
        ForEachPair(text_, [this](std::size_t p) { At(p); });
        Flush();
        return std::move(found_);
    }

  private:
    // A phrase candidate at position p of the text: "pu" or "pr" in either case.
    void At(std::size_t p) {
        if (p + 16 <= text_.size()) {
            const std::size_t k = PhraseAt(text_.data() + p);
            if (k < kDeclarationPhrases.size()) {
                Note(k, p);
            }
            return;
        }
        for (std::size_t k = 0; k < kDeclarationPhrases.size(); ++k) {
            if (StartsWithLower(text_, p, kDeclarationPhrases[k])) {
                Note(k, p);
                return;  // no two phrases start alike
            }
        }
    }

    // Phrase k occurs at p: moves the cursor to p's line, then keeps p if it is the phrase's
    // first occurrence there.
    void Note(std::size_t k, std::size_t p) {
        long l = line_ == 0 ? 1 : line_;
        while (lines_.BreakOf(l) < p) {
            ++l;
        }
        if (l != line_) {
            Flush();
            line_ = l;
            first_.fill(std::string_view::npos);
        }
        if (first_[k] == std::string_view::npos) {
            first_[k] = p;
        }
    }

    // The line at the cursor is done: its first phrase in the test order decides.
    void Flush() {
        if (line_ == 0) {
            return;
        }
        for (std::size_t pos : first_) {
            if (pos != std::string_view::npos) {
                found_.push_back({line_, pos - lines_.StartOf(line_)});
                return;
            }
        }
    }

    const LineStore& lines_;
    std::string_view text_;
    long line_ = 0;  // the line of the matches in first_, 0 before any
    std::array<std::size_t, kDeclarationPhrases.size()> first_{};
    std::vector<Declaration> found_;
};

}  // namespace

std::vector<Declaration> FindDeclarations(const LineStore& lines) {
    return Finder(lines).Run();
}

namespace {

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}

// Reads the words of a head off the front of a text.
class HeadReader {
  public:
    explicit HeadReader(std::string_view text) : text_(text) {}

    // Whether one of the words (lower case) is next, followed by at least one blank; if so,
    // it and the blanks are read off.
    template <std::size_t N>
    bool Word(const std::array<std::string_view, N>& words) {
        for (std::string_view w : words) {
            if (StartsWithLower(text_, p_, w) && p_ + w.size() < text_.size() &&
                IsBlankByte(text_[p_ + w.size()])) {
                p_ += w.size();
                while (p_ < text_.size() && IsBlankByte(text_[p_])) {
                    ++p_;
                }
                return true;
            }
        }
        return false;
    }
    bool Word(std::string_view w) { return Word(std::array<std::string_view, 1>{w}); }

    // Whether a name starts where the head ends.
    bool NameFollows() const {
        if (p_ >= text_.size()) {
            return false;
        }
        const char c = ToLowerAscii(text_[p_]);
        return (c >= 'a' && c <= 'z') || c == '_' || c == '[';
    }

  private:
    std::string_view text_;
    std::size_t p_ = 0;
};

constexpr std::array<std::string_view, 3> kScopes = {"public", "private", "friend"};
constexpr std::array<std::string_view, 2> kProcedures = {"function", "sub"};
constexpr std::array<std::string_view, 3> kAccessors = {"get", "let", "set"};

}  // namespace

Head HeadOf(std::string_view text) {
    // Most lines of code begin with a letter no head begins with: told by the first byte.
    if (text.empty()) {
        return Head::kNone;
    }
    switch (ToLowerAscii(text[0])) {
        case 'p':
        case 'f':
        case 's':
        case 'd':
        case 'e':
            break;
        default:
            return Head::kNone;
    }
    HeadReader r(text);
    r.Word(kScopes);
    if (r.Word("declare")) {
        r.Word("ptrsafe");
        return r.Word(kProcedures) && r.NameFollows() ? Head::kBodyless : Head::kNone;
    }
    if (r.Word("event")) {
        return r.NameFollows() ? Head::kBodyless : Head::kNone;
    }
    r.Word("default");
    r.Word("static");
    const bool head = r.Word(kProcedures) || (r.Word("property") && r.Word(kAccessors));
    return head && r.NameFollows() ? Head::kProcedure : Head::kNone;
}

LinePart ReadingText(std::string_view line) {
    std::size_t b = 0;
    if (b < line.size() && line[b] == '\n') {
        ++b;
    }
    while (b < line.size() && IsBlankByte(line[b])) {
        ++b;
    }
    std::size_t e = line.size();
    if (line.size() - b >= 2 && line[b] == '<' && line[b + 1] == '%' &&
        (line.size() - b == 2 || (line[b + 2] != '@' && line[b + 2] != '='))) {
        b += 2;
        while (b < line.size() && IsBlankByte(line[b])) {
            ++b;
        }
        const std::size_t close = line.find("%>", b);
        if (close != std::string_view::npos) {
            e = close;
        }
    }
    return {b, e - b};
}

std::vector<Declaration> FindDeclarations(const LineStore& lines, Reading reading) {
    if (reading == Reading::kDefault) {
        return FindDeclarations(lines);
    }
    std::vector<Declaration> found;
    const long count = lines.Count();
    for (long i = 1; i <= count; ++i) {
        const std::string_view line = lines.LineView(i);
        const LinePart t = ReadingText(line);
        const Head head = HeadOf(line.substr(t.pos, t.size));
        if (head != Head::kNone) {
            found.push_back({i, t.pos, t.size, head == Head::kBodyless});
        }
    }
    return found;
}

long LastLineOf(const LineStore& lines, const Declaration& declaration) {
    const long count = lines.Count();
    long last = declaration.line;
    while (last < count) {
        const std::string_view line = lines.LineView(last);
        if (line.empty() || line.back() != '_') {
            break;
        }
        ++last;
    }
    return last;
}

void DeclarationText(const LineStore& lines, const Declaration& declaration, std::string& text) {
    text.assign(lines.LineView(declaration.line).substr(declaration.pos, declaration.size));
    const long count = lines.Count();
    for (long last = declaration.line; last < count;) {
        const std::string_view line = lines.LineView(last);
        if (line.empty() || line.back() != '_') {
            break;
        }
        ++last;
        text += lines.LineView(last);
    }
}

}  // namespace qm
