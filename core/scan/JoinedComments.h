#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/scan/TagParser.h"

namespace qm {

// The cleaned comment lines of one walk region, each followed by one space, as the gatherers
// join them; and the entry markers "'@" in them with what the tag parser makes of each, so that
// the values of a comment text made of this text (or a part of it) are found without building
// or parsing that comment text again. A marker never spans two lines: lines are joined by a
// space, and cleaning keeps apostrophes and at signs.
class JoinedComments {
  public:
    struct Marker {
        std::size_t pos;     // of its apostrophe in Text()
        Tag tag;             // kOtherTag too for an entry with no space before the next marker
        std::size_t begin;   // its tag text starts here, the spaces before it skipped
        std::size_t before;  // the text before the marker ends here, less its end spaces
    };

    void Clear();
    // Appends one line as the walk in that direction cleans it; the line must clean to a
    // comment (begin with an apostrophe).
    void Append(std::string_view line, bool up);

    const std::string& Text() const { return text_; }
    const std::vector<Marker>& Markers() const { return markers_; }
    // The markers of the @param entries, as positions in Markers(), in order.
    const std::vector<std::size_t>& Params() const { return params_; }
    // The position in Markers() of the last entry with that single-valued tag, or npos.
    std::size_t LastOf(Tag tag) const { return last_[static_cast<std::size_t>(tag)]; }
    // The tag text of marker i's entry when the entry ends at the next marker or at the end
    // of the text.
    std::string_view EntryText(std::size_t i) const;

  private:
    std::string text_;
    std::vector<Marker> markers_;
    std::vector<std::size_t> params_;
    std::array<std::size_t, kSingleTags> last_ = Unset();

    static std::array<std::size_t, kSingleTags> Unset();
};

}  // namespace qm
