#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/fs/SourceText.h"

namespace qm {

// The numbered lines of one source text.
//
// Line format: the text is cut at every line break, a CR LF pair or an LF alone, so a file with
// LF line breaks reads exactly as the same file with CR LF ones. Line 1 is the text before the
// first break; every later line starts with the LF of the break before it (the CR of a pair is
// dropped). Text after the last break is not stored, and a lone CR stays inside its line.
class LineStore {
  public:
    // Replaces the stored lines with those of the text.
    void Fill(SourceText text);

    long Count() const { return static_cast<long>(breaks_.size()); }
    // Line i, 1-based, without a copy; valid until the store is filled again. Throws
    // std::out_of_range for a line the store does not hold.
    std::string_view LineView(long i) const {
        if (i < 1 || i > Count()) {
            NoSuchLine();
        }
        const std::size_t start = StartOf(i);
        return std::string_view(text_.data() + start, EndOf(i) - start);
    }

    // The text of every stored line, from the start of line 1 up to the LF of the last break:
    // positions in it are positions in the source.
    std::string_view Stored() const;
    // Where line i starts in Stored() (the LF of the break before it, for i >= 2).
    std::size_t StartOf(long i) const { return i <= 1 ? 0 : BreakOf(i - 1); }
    // Where the LF of the break that ends line i lies in Stored() (Stored().size() for the last).
    std::size_t BreakOf(long i) const { return breaks_[static_cast<std::size_t>(i - 1)]; }

  private:
    std::size_t EndOf(long i) const {
        const std::size_t lf = BreakOf(i);
        return lf > StartOf(i) && text_.data()[lf - 1] == '\r' ? lf - 1 : lf;
    }
    [[noreturn]] static void NoSuchLine();

    // The text, kept whole; line k + 1 (0-based k) ends at the LF breaks_[k], less the CR
    // before that LF if any.
    SourceText text_;
    // Resized without filling: Fill writes ahead of the breaks it has found.
    template <typename T>
    struct Unfilled : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = Unfilled<U>;
        };
        template <typename U>
        void construct(U* p) noexcept {
            ::new (static_cast<void*>(p)) U;
        }
    };
    std::vector<std::size_t, Unfilled<std::size_t>> breaks_;
};

}  // namespace qm
