/*
 * Joins cleaned comment lines into one text and records the '@ entries as each line arrives, so
 * that values can be looked up without another parse. Append keeps the text and its indexes in
 * step, EntryText reads between neighbouring markers, and Clear resets everything for the next
 * region.
 */
#include "core/scan/JoinedComments.h"

#include "core/scan/CommentLine.h"

namespace qm {

std::array<std::size_t, kSingleTags> JoinedComments::Unset() {
    std::array<std::size_t, kSingleTags> unset{};
    // Position 0 is a real marker, so npos has to mean that a tag was not seen.
    unset.fill(std::string::npos);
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
    text_ += ' ';
    for (std::size_t p = text_.find("'@", start); p < lineEnd;) {
        const std::size_t next = text_.find("'@", p + 1);
        // The first space after the marker: inside the line, or the one that follows it.
        const std::size_t space = text_.find(' ', p);
        const Tag tag = next < lineEnd && next < space
                            ? kOtherTag
                            : TagOf(std::string_view(text_).substr(p, space - p + 1));
        std::size_t begin = text_.find_first_not_of(' ', space);
        if (begin >= lineEnd) {
            begin = lineEnd + 1;  // what follows the line: the next line, if any
        }
        std::size_t before = p;
        while (before > 0 && text_[before - 1] == ' ') {
            --before;
        }
        if (tag == kParamTag) {
            params_.push_back(markers_.size());
        } else if (tag < kParamTag) {
            // A later entry with the same tag overwrites the earlier position, so the last one
            // wins.
            last_[static_cast<std::size_t>(tag)] = markers_.size();
        }
        markers_.push_back({p, tag, begin, before});
        p = next;
    }
}

std::string_view JoinedComments::EntryText(std::size_t i) const {
    const std::size_t begin = markers_[i].begin;
    const std::size_t end = i + 1 < markers_.size() ? markers_[i + 1].before : text_.size() - 1;
    // In "'@desc'@param x" the first entry begins at 14 but ends at 6, so its text is empty.
    return end > begin ? std::string_view(text_).substr(begin, end - begin) : std::string_view();
}

}  // namespace qm
