#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm {

// Bit i is set where byte i of the 64 bytes at data, with the bits of `orBits` set, equals c:
// with orBits 0x20 and a lower-case letter, where the byte is that letter in either case.
// Sixteen bytes are compared at a time where the processor has the instructions for it.
inline std::uint64_t MaskOf64(const char* data, char c, char orBits = 0) {
#if defined(__SSE2__)
    const __m128i set = _mm_set1_epi8(orBits);
    const __m128i wanted = _mm_set1_epi8(c);
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i));
        const auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, set), wanted)));
        mask |= static_cast<std::uint64_t>(hits) << (16 * i);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
        mask |= static_cast<std::uint64_t>((data[i] | orBits) == c) << i;
    }
    return mask;
#endif
}

// Where the first byte of s that is a or b lies, or s.size(): for the short texts of a comment,
// without the cost of a call per search.
template <char a, char b>
std::size_t FindEither(std::string_view s) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    for (; i + 16 <= s.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const auto hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, va), _mm_cmpeq_epi8(bytes, vb))));
        if (hits != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(hits));
        }
    }
#endif
    for (; i < s.size(); ++i) {
        if (s[i] == a || s[i] == b) {
            return i;
        }
    }
    return s.size();
}

}  // namespace qm
