#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "core/scan/JoinedComments.h"
#include "core/scan/LineStore.h"

namespace qm {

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
