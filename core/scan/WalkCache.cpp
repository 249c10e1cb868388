/*
 * Finds the comment text above and below a declaration, extending or reusing the last walk where
 * it can. Up adds just the lines since the previous declaration when its walk gets that far. Down
 * moves cursors forward through the text WalkDown joined, so declarations must come in ascending
 * line order.
 */
#include "core/scan/WalkCache.h"

#include "core/scan/CommentLine.h"

namespace qm {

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
            downLines_.emplace_back(j, downText_.Text().size());
            downText_.Append(line, false);
        }
    }
    down_.end = j;
}

DownwardPart WalkCache::Down(long k) {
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
    // Params() holds positions in Markers(), so firstMarker must be settled first.
    const auto& params = downText_.Params();
    while (down_.firstParam < params.size() && params[down_.firstParam] < down_.firstMarker) {
        ++down_.firstParam;
    }
    return down_;
}

}  // namespace qm
