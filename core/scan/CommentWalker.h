#pragma once

#include <string>
#include <string_view>

#include "core/model/Methods.h"
#include "core/scan/LineStore.h"
#include "core/scan/TagParser.h"
#include "core/scan/WalkCache.h"

namespace qm {

// The procedure scan: one Method per declaration line, in line order, each with the values
// the tag parser takes from the comment text gathered around its declaration.
//
// That text is never built. It is the upward part (the joined lines above, then spaces) and
// the downward part (the joined lines below), which the declarations of one comment block
// share (see WalkCache). The parser keeps only the last entry of each single-valued tag and
// every @param entry, and an entry's text runs to the next marker, so only those entries'
// texts are taken, from where they lie. A file thus costs time in proportion to its size and
// to the texts its Methods keep, even when every line of a long comment block is a
// declaration with a tag.
class CommentWalker {
  public:
    explicit CommentWalker(const LineStore& lines) : lines_(lines), cache_(lines) {}

    // What is made of each declaration, in line order: its text and the values taken for it,
    // which are cleared after the call. Both may be used up by the call.
    class Sink {
      public:
        virtual ~Sink() = default;
        virtual void Procedure(std::string& declaration, TagValues& values) = 0;
    };

    // For tests and benchmarks: one Method per declaration, in line order.
    void GetFunctions(Methods& oMethods);
    // The same walk, each declaration handed to the sink instead of made into a Method.
    void GetFunctions(Sink& sink);

  private:
    // The tag text of marker i of the upward part. The last marker's entry runs on through the
    // spaces after the upward part into the downward part, up to its first marker; that text
    // is built in `built`.
    static std::string_view UpwardEntry(const UpwardPart& up, const DownwardPart& down,
                                        std::size_t i, std::string& built);
    // The values of the comment text up + down, taken into `values`.
    static void TakeValues(const UpwardPart& up, const DownwardPart& down, TagValues& values,
                           std::string& built);

    const LineStore& lines_;
    WalkCache cache_;
};

}  // namespace qm
