#include "core/CommentWalker.h"

#include <string>
#include <string_view>

#include "core/CommentLine.h"
#include "core/TagParser.h"

namespace qm {

namespace {

// Cleaning never makes or breaks the two characters of a marker, so the raw line tells.
bool Marked(std::string_view line) {
    return line.find("'@") != std::string_view::npos;
}

}  // namespace

UpwardRegion WalkCache::Up(long k) {
    UpwardRegion region{k, 0, 0};
    for (long j = k - 1; j >= 1; --j) {
        const LineKind kind = Classify(lines_.LineView(j), true);
        if (kind == LineKind::kCode) {
            break;
        }
        region.top = j;
        if (kind == LineKind::kComment) {
            ++region.comments;
            if (Marked(lines_.LineView(j))) {
                region.firstMarked = j;
            }
        }
        if (j == previous_) {
            region.top = previousUp_.top;
            region.comments += previousUp_.comments;
            if (previousUp_.firstMarked != 0) {
                region.firstMarked = previousUp_.firstMarked;
            }
            break;
        }
    }
    previous_ = k;
    previousUp_ = region;
    return region;
}

DownwardRegion WalkCache::Down(long k) {
    if (!(k > downFrom_ && k < downTo_)) {
        downFrom_ = k;
        downMarks_.clear();
        downNext_ = 0;
        long j = k + 1;
        for (; j <= lines_.Count(); ++j) {
            const std::string_view line = lines_.LineView(j);
            const LineKind kind = Classify(line, false);
            if (kind == LineKind::kCode) {
                break;
            }
            if (kind == LineKind::kComment && Marked(line)) {
                downMarks_.push_back(j);
            }
        }
        downTo_ = j;
    }
    while (downNext_ < downMarks_.size() && downMarks_[downNext_] <= k) {
        ++downNext_;
    }
    return {downTo_, downNext_ < downMarks_.size() ? downMarks_[downNext_] : 0};
}

std::string CommentWalker::Gather(long k, const UpwardRegion& up,
                                  const DownwardRegion& down) const {
    // The tag parser ignores everything before the first marker, so the gathered text is
    // built from the line of that marker on; without any marker it is not built at all.
    std::string comments;
    if (up.firstMarked == 0 && down.firstMarked == 0) {
        return comments;
    }
    // At most the raw bytes of its lines, and the spaces after the upward part.
    const std::string_view first =
        lines_.LineView(up.firstMarked != 0 ? up.firstMarked : down.firstMarked);
    const std::string_view last = lines_.LineView(down.end - 1);
    comments.reserve(static_cast<std::size_t>(last.data() + last.size() - first.data()) +
                     static_cast<std::size_t>(up.comments) + 2);
    if (up.firstMarked != 0) {
        for (long j = up.firstMarked; j < k; ++j) {
            const std::string_view line = lines_.LineView(j);
            if (Classify(line, true) == LineKind::kComment) {
                AppendCleaned(comments, line, true);
                comments += ' ';
            }
        }
        // Joined by single spaces, then as many spaces as lines gathered, plus one.
        comments.append(static_cast<std::size_t>(up.comments), ' ');
    }
    for (long j = up.firstMarked != 0 ? k + 1 : down.firstMarked; j < down.end; ++j) {
        const std::string_view line = lines_.LineView(j);
        if (Classify(line, false) == LineKind::kComment) {
            AppendCleaned(comments, line, false);
            comments += ' ';
        }
    }
    return comments;
}

void CommentWalker::GetFunctions(Methods& oMethods) {
    for (const Declaration& d : FindDeclarations(lines_)) {
        std::string declaration = DeclarationText(lines_, d);
        const UpwardRegion up = cache_.Up(d.line);
        const DownwardRegion down = cache_.Down(d.line);
        ParseTags(Gather(d.line, up, down), declaration, oMethods);
    }
}

}  // namespace qm
