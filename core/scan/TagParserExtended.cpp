#include "core/scan/TagParser.h"

#include "core/base/Ascii.h"
#include "core/model/Method.h"
#include "core/scan/ByteScan.h"
#include "core/scan/CommentLine.h"
#include "core/scan/Grammar.h"

namespace qm {

void ParseExtendedTags(std::string_view comments, TagValues& values,
                       std::vector<std::string_view>& remarks,
                       std::vector<std::string_view>& seeAlso) {
    // A marker is an apostrophe, blanks or none, and an at sign; found from the at signs,
    // which are rarer than apostrophes. Dropping the blanks of a marker changes no entry's
    // text: a blank run before an at sign inside an entry would make a marker that ends it.
    // So each entry is read in place, from its at sign up to the next marker's apostrophe.
    const std::string_view text = comments;
    std::size_t apostrophe = std::string_view::npos;  // of the entry being read
    std::size_t at = 0;                               // its at sign
    const auto entry = [&](std::size_t end) {
        const std::string_view e = text.substr(at, end - at);  // from the at sign
        const std::size_t space = e.find(' ');
        if (space == std::string_view::npos || StartsWithIgnoringCase(e, "@description(") ||
            StartsWithIgnoringCase(e, "@moduledescription(")) {
            return;
        }
        const Tag tag = ExtendedTagOfName(e.substr(0, space));
        const std::string_view tagText = TrimmedSpaces(e.substr(space));
        if (tag == kRemarksTag) {
            if (!tagText.empty()) {
                remarks.push_back(tagText);
            }
        } else if (tag == kSeeTag) {
            if (!tagText.empty()) {
                seeAlso.push_back(tagText);
            }
        } else {
            values.Take(tag, tagText);
        }
    };
    for (std::size_t a = FindEither<'@', '@'>(text); a < text.size();
         a += 1 + FindEither<'@', '@'>(text.substr(a + 1))) {
        std::size_t p = a;
        while (p > 0 && (text[p - 1] == ' ' || text[p - 1] == '\t')) {
            --p;
        }
        if (p == 0 || text[p - 1] != '\'' ||
            (apostrophe != std::string_view::npos && p - 1 <= apostrophe)) {
            continue;
        }
        if (apostrophe != std::string_view::npos) {
            entry(p - 1);
        }
        apostrophe = p - 1;
        at = a;
    }
    if (apostrophe != std::string_view::npos) {
        entry(text.size());
    }
}

std::optional<std::string> AnnotationText(std::string_view text, std::string_view word) {
    if (!StartsWithIgnoringCase(text, word)) {
        return std::nullopt;
    }
    std::string_view inside = text.substr(word.size());
    const std::size_t close = inside.rfind(')');
    if (close != std::string_view::npos) {
        inside = inside.substr(0, close);
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!inside.empty() && blank(inside.front())) {
        inside.remove_prefix(1);
    }
    while (!inside.empty() && blank(inside.back())) {
        inside.remove_suffix(1);
    }
    if (!inside.empty() && inside.front() == '"') {
        inside.remove_prefix(1);
    }
    if (!inside.empty() && inside.back() == '"') {
        inside.remove_suffix(1);
    }
    return Unquoted(inside);
}

void MakeExtended(TagValues& values, std::string_view fallback,
                  const std::vector<std::string_view>& remarks,
                  const std::vector<std::string_view>& seeAlso) {
    std::string description;
    if (!values.Field(kDescTag).empty()) {
        AppendWithLineBreaks(description, values.Field(kDescTag));
    } else {
        description.assign(fallback);
    }
    for (std::string_view remark : remarks) {
        if (!description.empty()) {
            description += "<br>\r\n";
        }
        AppendWithLineBreaks(description, remark);
    }
    std::string see;
    for (std::string_view s : seeAlso) {
        if (!see.empty()) {
            see += ", ";
        }
        AppendWithLineBreaks(see, s);
    }
    values.SetMade(std::move(description), std::move(see));
}

}  // namespace qm
