#pragma once

#include <cstddef>
#include <vector>

#include "core/DeclarationFinder.h"
#include "core/LineStore.h"
#include "core/Methods.h"

namespace qm {

// The comment lines above a declaration: lines [top, declaration - 1], blank or comment lines
// as the upward walk cleans them.
struct UpwardRegion {
    long top = 0;
    long comments = 0;     // the comment lines in it
    long firstMarked = 0;  // the first of them holding "'@", 0 if none
};

// The lines below a declaration up to the first code line as the downward walk cleans them.
struct DownwardRegion {
    long end = 0;          // the first line after it: that code line, or Count + 1
    long firstMarked = 0;  // the first comment line in it holding "'@", 0 if none
};

// The regions last walked, so that declarations inside one comment block share their walks.
// The upward walk of a declaration that reaches the line of the previous declaration, which
// is then no code line, goes on exactly as that one's walk did: its result is reused, so every
// line is walked upward once however long the block is. Likewise a declaration inside the
// downward region last walked has the same end, and the marked lines after it.
class WalkCache {
  public:
    explicit WalkCache(const LineStore& lines) : lines_(lines) {}

    // The regions of the declaration on line k; declarations are asked for in line order.
    UpwardRegion Up(long k);
    DownwardRegion Down(long k);

  private:
    const LineStore& lines_;
    long previous_ = 0;  // the line of the previous declaration
    UpwardRegion previousUp_;
    long downFrom_ = 0;  // the downward region last walked is (downFrom_, downTo_)
    long downTo_ = 0;
    std::vector<long> downMarks_;  // its marked comment lines
    std::size_t downNext_ = 0;     // the first of them below the declaration last asked for
};

// The procedure scan: one Method per declaration line, in line order. Each line is classified
// and cleaned once, and a declaration whose comment lines hold no "'@" gets its empty Method
// without its comment text being gathered, so a file costs time in proportion to its size and
// its Methods even when every line of a long comment block is a declaration.
class CommentWalker {
  public:
    explicit CommentWalker(const LineStore& lines) : lines_(lines), cache_(lines) {}

    void GetFunctions(Methods& oMethods);

  private:
    // The comment text the tag parser needs: from the first marked line on.
    std::string Gather(long k, const UpwardRegion& up, const DownwardRegion& down) const;

    const LineStore& lines_;
    WalkCache cache_;
};

}  // namespace qm
