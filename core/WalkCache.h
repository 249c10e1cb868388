#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/LineStore.h"
#include "core/TagParser.h"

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

// The comment lines above a declaration on line k: lines [top, k - 1] up to the first code
// line as the upward walk cleans them, joined. Its comment text is Text() followed by
// `comments` spaces (the gatherer's n + 1 spaces after n lines, of which Text() ends with one).
struct UpwardPart {
    long top = 0;
    long comments = 0;
    JoinedComments text;
};

// The comment lines below a declaration up to the first code line as the downward walk cleans
// them: the part of `text` from `offset` on.
struct DownwardPart {
    long end = 0;  // the first line after the region: that code line, or Count + 1
    const JoinedComments* text = nullptr;
    std::size_t offset = 0;
    std::size_t firstMarker = 0;  // the first marker from offset on, as a position in Markers()
    std::size_t firstParam = 0;   // the first of Params() from offset on, as a position in it
};

// The regions last walked, so that declarations inside one comment block share their walks
// and their joined text: every line is walked, cleaned and joined once in each direction,
// however many declarations the block holds.
//
// The upward walk of a declaration that reaches the line of the previous declaration, which is
// then no code line, goes on exactly as that one's walk did: that region, with the lines
// between the two appended, is this one's. A declaration inside the downward region last
// walked has the same end, and the lines after it.
class WalkCache {
  public:
    explicit WalkCache(const LineStore& lines) : lines_(lines) {}

    // The parts of the declaration on line k; declarations are asked for in line order, each
    // once, Up before Down. Valid until the next call.
    const UpwardPart& Up(long k);
    DownwardPart Down(long k);

  private:
    void WalkDown(long k);

    const LineStore& lines_;
    long previous_ = 0;  // the line of the previous declaration
    UpwardPart up_;
    std::vector<long> walked_;  // the comment lines of the latest upward walk, bottom to top

    long downFrom_ = 0;  // the downward region last walked is (downFrom_, down_.end)
    DownwardPart down_;
    JoinedComments downText_;
    std::vector<std::pair<long, std::size_t>> downLines_;  // its comment lines, where each starts
    std::size_t downNext_ = 0;  // the first of them below the declaration last asked for
};

}  // namespace qm
