#include "core/scan/DeclarationFinder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/base/Ascii.h"
#include "core/scan/ByteScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
            if (StartsWithIgnoringCase(text_.substr(p), kDeclarationPhrases[k])) {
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

// The pairs of bytes, bit 5 set, that a head or an ASP delimiter begins with: pu(blic),
// pr(ivate), fr(iend), fu(nction), de(clare, fault), ev(ent), st(atic), su(b), <%. Looked up
// in a table, so that the lines of ordinary code cost no branch that goes either way.
class HeadStarts {
  public:
    constexpr HeadStarts() {
        for (const char* pair : {"pu", "pr", "fr", "fu", "de", "ev", "st", "su", "<%"}) {
            const std::size_t k = Index(pair[0], pair[1]);
            bits_[k / 64] |= std::uint64_t{1} << (k % 64);
        }
    }
    constexpr bool Holds(char a, char b) const {
        const std::size_t k = Index(a, b);
        return ((bits_[k / 64] >> (k % 64)) & 1) != 0;
    }

  private:
    static constexpr std::size_t Index(char a, char b) {
        return std::size_t{static_cast<unsigned char>(a | 0x20)} << 8 |
               static_cast<unsigned char>(b | 0x20);
    }
    std::array<std::uint64_t, 1024> bits_{};
};
constexpr HeadStarts kHeadStarts;

// How many blanks and tabs the text has from `b` on, before `end`.
std::size_t IndentationAt(const char* data, std::size_t size, std::size_t b, std::size_t end) {
    std::size_t n = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i tab = _mm_set1_epi8('\t');
    while (b + n + 16 <= size) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + b + n));
        const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, tab))));
        if (blanks != 0xFFFF) {
            n += static_cast<std::size_t>(std::countr_one(blanks));
            return std::min(n, end - b);
        }
        n += 16;
    }
#endif
    while (b + n < end && IsBlankByte(data[b + n])) {
        ++n;
    }
    return std::min(n, end - b);
}

}  // namespace

std::vector<Declaration> FindDeclarations(const LineStore& lines, Reading reading) {
    if (reading == Reading::kDefault) {
        return FindDeclarations(lines);
    }
    // A head starts at the first byte of a line after its indentation, and its first two bytes
    // are one of few pairs. For each line those two bytes are found and looked up without a
    // branch that goes either way (sixteen bytes of indentation at a time), and only the lines
    // whose pair can start a head are read further: the lines of ordinary code cost a few
    // instructions each.
    const std::string_view text = lines.Stored();
    const char* const data = text.data();
    const std::size_t size = text.size();
    const long count = lines.Count();
    std::vector<Declaration> found;
    for (long i = 1; i <= count; ++i) {
        std::size_t b = lines.StartOf(i);
        b += i > 1 ? 1 : 0;  // the LF that starts every line after the first
        const std::size_t end = i < count ? lines.BreakOf(i) : size;
        b += IndentationAt(data, size, b, end);
        if (b + 1 >= end || !kHeadStarts.Holds(data[b], data[b + 1])) {
            continue;
        }
        const LineHead h = HeadOfLine(lines.LineView(i));
        if (h.head != Head::kNone) {
            found.push_back({i, h.text.pos, h.text.size, h.head == Head::kBodyless});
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
