#include "core/DeclarationFinder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Ascii.h"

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

// Calls visit(q) for every position q of the text that holds a 'p' or 'P', the bytes that may
// start a phrase, in order; sixteen bytes are looked at a time where the processor has the
// instructions for it, else eight.
template <typename Visit>
void ForEachP(std::string_view text, Visit visit) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const char* const data = text.data();
    std::size_t p = 0;
#if defined(__SSE2__)
    // A byte with bit 5 set is 'p' exactly when the byte is 'p' or 'P'.
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i lowerP = _mm_set1_epi8('p');
    for (; p + 16 <= text.size(); p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, caseBit), lowerP)));
        while (hits != 0) {
            visit(p + static_cast<std::size_t>(__builtin_ctz(hits)));
            hits &= hits - 1;
        }
    }
#endif
    for (; p + 8 <= text.size(); p += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + p, 8);
        // Bit 7 of a byte is set where the byte, lower-cased by setting bit 5, is 'p' (and
        // possibly at bytes after one that is): each flagged byte is checked in full.
        const std::uint64_t y = (word | (kOnes * 0x20)) ^ (kOnes * 'p');
        std::uint64_t hits = (y - kOnes) & ~y & (kOnes * 0x80);
        while (hits != 0) {
            const std::size_t q = p + static_cast<std::size_t>(__builtin_ctzll(hits) / 8);
            hits &= hits - 1;
            if ((data[q] | 0x20) == 'p') {
                visit(q);
            }
        }
    }
    for (; p < text.size(); ++p) {
        if ((data[p] | 0x20) == 'p') {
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
        ForEachP(text_, [this](std::size_t p) { At(p); });
        Flush();
        return std::move(found_);
    }

  private:
    // A phrase candidate at position p of the text.
    void At(std::size_t p) {
        // Every phrase goes on with "u" or "r": most candidates end at their second byte.
        if (p + 1 >= text_.size()) {
            return;
        }
        const char second = ToLowerAscii(text_[p + 1]);
        if (second != 'u' && second != 'r') {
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

std::string DeclarationText(const LineStore& lines, const Declaration& declaration) {
    std::string text(lines.LineView(declaration.line).substr(declaration.pos));
    const long count = lines.Count();
    for (long last = declaration.line; last < count;) {
        const std::string_view line = lines.LineView(last);
        if (line.empty() || line.back() != '_') {
            break;
        }
        ++last;
        text += lines.LineView(last);
    }
    return text;
}

}  // namespace qm
