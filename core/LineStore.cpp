#include "core/LineStore.h"

#include <cstring>
#include <stdexcept>

namespace qm {

void LineStore::Fill(std::string text) {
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
