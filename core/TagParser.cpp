#include "core/TagParser.h"

#include "core/ByteScan.h"
#include "core/CommentLine.h"
#include "core/Method.h"

namespace qm {

namespace {

// The text with every apostrophe turned into a CR LF pair and, when kTabs, every tab into a
// space; most texts hold neither and are copied as they are.
template <bool kTabs>
std::string Tidied(std::string_view s) {
    constexpr char kOther = kTabs ? '\t' : '\'';
    std::size_t at = FindEither<'\'', kOther>(s);
    if (at == s.size()) {
        return std::string(s);
    }
    std::string out;
    out.reserve(s.size() + 16);
    std::size_t from = 0;
    while (at < s.size()) {
        out.append(s.substr(from, at - from));
        out += s[at] == '\'' ? std::string_view("\r\n") : std::string_view(" ");
        from = at + 1;
        at = from + FindEither<'\'', kOther>(s.substr(from));
    }
    out.append(s.substr(from));
    return out;
}

std::string WithLineBreaks(std::string_view s) {
    return Tidied<false>(s);
}

}  // namespace

// The name is the head cleaned by RemoveSpecialChars, less its apostrophe. A name left with a
// tab, quote or line feed inside would hold a space after cleaning, and so, like the raw one,
// matches no tag: the raw view can be compared.
Tag TagOf(std::string_view head) {
    std::size_t b = 0;
    std::size_t e = head.size();
    while (b < e && CleanedAway(head[b], true)) {
        ++b;
    }
    while (e > b && CleanedAway(head[e - 1], true)) {
        --e;
    }
    if (e - b < 2) {
        return kOtherTag;
    }
    const std::string_view name = head.substr(b + 1, e - b - 1);
    static constexpr std::string_view kNames[] = {"@desc",  "@example", "@return",  "@since",
                                                  "@usage", "@author",  "@version", "@param"};
    for (int i = 0; i <= kParamTag; ++i) {
        if (name == kNames[i]) {
            return static_cast<Tag>(i);
        }
    }
    return kOtherTag;
}

void TagValues::Take(Tag tag, std::string_view text) {
    if (tag < kParamTag) {
        fields_[tag] = text;
    } else if (tag == kParamTag) {
        // Name and description split at the first blank, a tab counting as a space, with
        // apostrophes turned into line breaks and tabs into spaces: a line break holds no
        // blank, so the split is the same before the change as after it.
        if (!parameters_) {
            parameters_ = std::make_shared<Parameters>();
        }
        const auto tidy = [](std::string_view part) { return Tidied<true>(part); };
        const std::size_t split = FindEither<' ', '\t'>(text);
        if (split == text.size()) {
            parameters_->Add(tidy(text), {}, {});
        } else {
            parameters_->Add(tidy(text.substr(0, split)), tidy(text.substr(split + 1)), {});
        }
    }
}

void TagValues::AddTo(std::string& cMethodName, Methods& oMethods) {
    if (cMethodName.find('\'') != std::string::npos) {
        cMethodName = WithLineBreaks(cMethodName);
    }
    AddTo(std::string(cMethodName), oMethods);
}

void TagValues::AddTo(std::string&& cMethodName, Methods& oMethods) {
    if (cMethodName.find('\'') != std::string::npos) {
        cMethodName = WithLineBreaks(cMethodName);
    }
    if (!parameters_) {
        parameters_ = std::make_shared<Parameters>();
    }
    Method& m = oMethods.AddNew();
    m.SetMethodName(std::move(cMethodName));
    m.SetDescription(WithLineBreaks(fields_[kDescTag]));
    m.SetExample(WithLineBreaks(fields_[kExampleTag]));
    m.SetParameters(std::move(parameters_));
    m.SetReturnValue(WithLineBreaks(fields_[kReturnTag]));
    m.SetSince(WithLineBreaks(fields_[kSinceTag]));
    m.SetUsage(WithLineBreaks(fields_[kUsageTag]));
    m.SetAuthor(WithLineBreaks(fields_[kAuthorTag]));
    m.SetVersion(WithLineBreaks(fields_[kVersionTag]));
    // Ready for the next Method; its parameters are made when it has any.
    for (std::string_view& field : fields_) {
        field = {};
    }
    parameters_.reset();
}

void ParseTags(std::string_view comments, std::string& cMethodName, Methods& oMethods) {
    // The entries and their texts are looked at in place; only the values kept are copied.
    TagValues values;
    std::size_t start = comments.find("'@");
    while (start != std::string_view::npos) {
        const std::size_t next = comments.find("'@", start + 1);
        const std::size_t end = next == std::string_view::npos ? comments.size() : next;
        const std::size_t space = comments.find(' ', start);
        if (space != std::string_view::npos && space < end) {
            values.Take(TagOf(comments.substr(start, space - start + 1)),
                        TrimmedSpaces(comments.substr(space, end - space)));
        }
        start = next;
    }
    values.AddTo(cMethodName, oMethods);
}

}  // namespace qm
