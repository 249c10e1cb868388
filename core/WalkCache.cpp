/*
 * Collects the comment lines around declarations and indexes their tag markers, reusing earlier
 * walks where regions overlap. Up and Down classify lines from the LineStore, and JoinedComments
 * cleans and joins the comment ones, noting each marker as it is appended. The upward text grows
 * from one declaration to the next, while the downward text is built once and then entered at
 * later offsets. Both depend on declarations arriving in increasing line order.
 */
#include "core/WalkCache.h"

#include "core/CommentLine.h"

namespace qm {

namespace {

constexpr std::size_t kNone = std::string::npos;

}  // namespace

std::array<std::size_t, kSingleTags> JoinedComments::Unset() {
    std::array<std::size_t, kSingleTags> unset{};
    unset.fill(kNone);
    return unset;
}

void JoinedComments::Clear() {
    text_.clear();
    markers_.clear();
    params_.clear();
    last_ = Unset();
}

void JoinedComments::Append(std::string_view line, bool up) {
    const std::size_t start = text_.size();
    AppendCleaned(text_, line, up);
    const std::size_t lineEnd = text_.size();
    // Added before the scan so that the search for a space below always finds one, even for a line
    // holding just "'@desc".
    text_ += ' ';
    for (std::size_t p = text_.find("'@", start); p < lineEnd;) {
        const std::size_t next = text_.find("'@", p + 1);
        // The first space after the marker: inside the line, or the one that follows it.
        const std::size_t space = text_.find(' ', p);
        // In "'@a'@desc x" the second marker comes before any space, so the first entry has no
        // complete name and gets kOtherTag.
        const Tag tag = next < lineEnd && next < space
                            ? kOtherTag
                            : TagOf(std::string_view(text_).substr(p, space - p + 1));
        std::size_t begin = text_.find_first_not_of(' ', space);
        if (begin >= lineEnd) {
            // For "'@desc" alone, lineEnd is 6 and begin becomes 7, where a later line would
            // start. If that line opens with a marker, its before is 6, and EntryText returns an
            // empty view.
            begin = lineEnd + 1;  // what follows the line: the next line, if any
        }
        std::size_t before = p;
        while (before > 0 && text_[before - 1] == ' ') {
            --before;
        }
        if (tag == kParamTag) {
            params_.push_back(markers_.size());
        } else if (tag < kParamTag) {
            last_[static_cast<std::size_t>(tag)] = markers_.size();
        }
        markers_.push_back({p, tag, begin, before});
        p = next;
    }
}

std::string_view JoinedComments::EntryText(std::size_t i) const {
    const std::size_t begin = markers_[i].begin;
    // The last entry stops short of the joining space that ends the text.
    const std::size_t end = i + 1 < markers_.size() ? markers_[i + 1].before : text_.size() - 1;
    return end > begin ? std::string_view(text_).substr(begin, end - begin) : std::string_view();
}

const UpwardPart& WalkCache::Up(long k) {
    walked_.clear();
    long top = k;
    bool reused = false;
    for (long j = k - 1; j >= 1; --j) {
        const LineKind kind = Classify(lines_.LineView(j), true);
        if (kind == LineKind::kCode) {
            break;
        }
        top = j;
        if (kind == LineKind::kComment) {
            walked_.push_back(j);
        }
        // Tested after the line is recorded, because the previous declaration's own line was not
        // in its upward text and may be a comment.
        if (j == previous_) {
            reused = true;
            break;
        }
    }
    if (reused) {
        top = up_.top;
    } else {
        up_.text.Clear();
        up_.comments = 0;
    }
    for (auto it = walked_.rbegin(); it != walked_.rend(); ++it) {
        up_.text.Append(lines_.LineView(*it), true);
    }
    up_.top = top;
    up_.comments += static_cast<long>(walked_.size());
    previous_ = k;
    return up_;
}

void WalkCache::WalkDown(long k) {
    downFrom_ = k;
    downText_.Clear();
    downLines_.clear();
    downNext_ = 0;
    down_ = DownwardPart{};
    down_.text = &downText_;
    long j = k + 1;
    for (; j <= lines_.Count(); ++j) {
        const std::string_view line = lines_.LineView(j);
        const LineKind kind = Classify(line, false);
        if (kind == LineKind::kCode) {
            break;
        }
        if (kind == LineKind::kComment) {
            // The size before appending is the offset at which this line starts.
            downLines_.emplace_back(j, downText_.Text().size());
            downText_.Append(line, false);
        }
    }
    down_.end = j;
}

DownwardPart WalkCache::Down(long k) {
    // Both bounds are exclusive; the initial zeros make the first call walk.
    if (!(k > downFrom_ && k < down_.end)) {
        WalkDown(k);
    }
    while (downNext_ < downLines_.size() && downLines_[downNext_].first <= k) {
        ++downNext_;
    }
    down_.offset =
        downNext_ < downLines_.size() ? downLines_[downNext_].second : downText_.Text().size();
    const auto& markers = downText_.Markers();
    while (down_.firstMarker < markers.size() && markers[down_.firstMarker].pos < down_.offset) {
        ++down_.firstMarker;
    }
    const auto& params = downText_.Params();
    while (down_.firstParam < params.size() && params[down_.firstParam] < down_.firstMarker) {
        ++down_.firstParam;
    }
    return down_;
}

}  // namespace qm
