#include "core/LineStore.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm {

void LineStore::Fill(std::string text) {
    text_ = std::move(text);
    breaks_.clear();
    breaks_.reserve(text_.size() / 32 + 1);
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    // Every LF ends a line, with the CR before it when there is one; a lone CR stays inside
    // its line. Lines are short, so the text is looked at sixteen bytes at a time (where the
    // processor has the instructions for it, else eight) rather than with a search call per
    // line.
    std::size_t p = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (; p + 16 <= size; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
        auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        while (hits != 0) {
            breaks_.push_back(p + static_cast<std::size_t>(std::countr_zero(hits)));
            hits &= hits - 1;
        }
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        for (; p + 8 <= size; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + p, 8);
            // Bit 7 of a byte is set where the byte is an LF (and possibly at bytes after one
            // that is): each flagged byte is checked, in the order of the text.
            const std::uint64_t x = word ^ (kOnes * '\n');
            std::uint64_t hits = (x - kOnes) & ~x & (kOnes * 0x80);
            while (hits != 0) {
                const std::size_t q = p + static_cast<std::size_t>(std::countr_zero(hits) / 8);
                hits &= hits - 1;
                if (data[q] == '\n') {
                    breaks_.push_back(q);
                }
            }
        }
    }
    for (; p < size; ++p) {
        if (data[p] == '\n') {
            breaks_.push_back(p);
        }
    }
}

std::string_view LineStore::Stored() const {
    return breaks_.empty() ? std::string_view() : std::string_view(text_).substr(0, breaks_.back());
}

std::size_t LineStore::StartOf(long i) const {
    return i <= 1 ? 0 : BreakOf(i - 1);
}

std::size_t LineStore::EndOf(long i) const {
    const std::size_t lf = BreakOf(i);
    return lf > StartOf(i) && text_[lf - 1] == '\r' ? lf - 1 : lf;
}

std::string_view LineStore::LineView(long i) const {
    if (i < 1 || i > Count()) {
        throw std::out_of_range("Invalid procedure call or argument");
    }
    const std::size_t start = StartOf(i);
    return std::string_view(text_.data() + start, EndOf(i) - start);
}

}  // namespace qm
