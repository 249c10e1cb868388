#include "core/scan/LineStore.h"

#include <bit>
#include <cstdint>
#include <stdexcept>

#include "core/scan/ByteScan.h"

namespace qm {

void LineStore::Fill(SourceText text) {
    text_ = std::move(text);
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    // Every LF ends a line, with the CR before it when there is one; a lone CR stays inside
    // its line. The text is looked at 64 bytes at a time, and the breaks of a block are
    // written without a branch for each: as many as a block usually holds are written
    // whether found or not, and the count moves on by those found. A branch for each line
    // would be mispredicted about as often as not, lines being of any length.
    // Room for lines of 24 bytes on average, more when they are shorter: a large text with
    // long lines is not given much more than its breaks need.
    if (breaks_.size() < size / 24 + 64) {
        breaks_.resize(size / 24 + 64);
    }
    std::size_t n = 0;
    std::size_t p = 0;
    for (; p + 64 <= size; p += 64) {
        if (breaks_.size() - n < 64) {
            breaks_.resize(breaks_.size() * 2);
        }
        std::uint64_t hits = MaskOf64(data + p, '\n');
        std::size_t* const out = breaks_.data() + n;
        for (int i = 0; i < 8; ++i) {
            out[i] = p + static_cast<std::size_t>(std::countr_zero(hits));
            n += hits != 0 ? 1 : 0;
            hits &= hits - 1;
        }
        for (std::size_t* more = out + 8; hits != 0; ++more, ++n) {
            *more = p + static_cast<std::size_t>(std::countr_zero(hits));
            hits &= hits - 1;
        }
    }
    if (breaks_.size() - n < 64) {
        breaks_.resize(breaks_.size() + 64);
    }
    for (; p < size; ++p) {
        breaks_[n] = p;
        n += data[p] == '\n' ? 1 : 0;
    }
    breaks_.resize(n);
}

std::string_view LineStore::Stored() const {
    return breaks_.empty() ? std::string_view() : text_.View().substr(0, breaks_.back());
}

void LineStore::NoSuchLine() {
    throw std::out_of_range("Invalid procedure call or argument");
}

}  // namespace qm
