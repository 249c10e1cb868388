#include "core/scan/TagParser.h"

#include "core/base/Ascii.h"
#include "core/model/Method.h"
#include "core/scan/ByteScan.h"
#include "core/scan/CommentLine.h"

namespace qm {

namespace {

// Appends the text with every apostrophe turned into a CR LF pair and, when kTabs, every tab
// into a space; most texts hold neither and are appended as they are.
template <bool kTabs>
void AppendTidied(std::string& out, std::string_view s) {
    constexpr char kOther = kTabs ? '\t' : '\'';
    std::size_t at = FindEither<'\'', kOther>(s);
    if (at == s.size()) {
        out.append(s);
        return;
    }
    out.reserve(out.size() + s.size() + 16);
    std::size_t from = 0;
    while (at < s.size()) {
        out.append(s.substr(from, at - from));
        out += s[at] == '\'' ? std::string_view("\r\n") : std::string_view(" ");
        from = at + 1;
        at = from + FindEither<'\'', kOther>(s.substr(from));
    }
    out.append(s.substr(from));
}

std::string WithLineBreaks(std::string_view s) {
    std::string out;
    AppendTidied<false>(out, s);
    return out;
}

std::string ParameterText(std::string_view s) {
    std::string out;
    AppendTidied<true>(out, s);
    return out;
}

}  // namespace

void AppendWithLineBreaks(std::string& out, std::string_view s) {
    AppendTidied<false>(out, s);
}

void AppendParameterText(std::string& out, std::string_view s) {
    AppendTidied<true>(out, s);
}

std::pair<std::string_view, std::string_view> SplitParameter(std::string_view text) {
    // A line break holds no blank, so the split is the same before the apostrophes are turned
    // into line breaks as after.
    const std::size_t split = FindEither<' ', '\t'>(text);
    if (split == text.size()) {
        return {text, {}};
    }
    return {text.substr(0, split), text.substr(split + 1)};
}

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

Tag ExtendedTagOf(std::string_view head) {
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
    const std::string name = ToLowerAscii(head.substr(b + 1, e - b - 1));
    struct Name {
        std::string_view name;
        Tag tag;
    };
    static constexpr Name kNames[] = {
        {"@desc", kDescTag},      {"@description", kDescTag}, {"@example", kExampleTag},
        {"@return", kReturnTag},  {"@returns", kReturnTag},   {"@since", kSinceTag},
        {"@usage", kUsageTag},    {"@author", kAuthorTag},    {"@version", kVersionTag},
        {"@param", kParamTag},    {"@parameter", kParamTag},  {"@remarks", kRemarksTag},
        {"@remark", kRemarksTag}, {"@see", kSeeTag}};
    for (const Name& n : kNames) {
        if (name == n.name) {
            return n.tag;
        }
    }
    return kOtherTag;
}

void TagValues::Take(Tag tag, std::string_view text) {
    if (tag < kParamTag) {
        fields_[tag] = text;
    } else if (tag == kParamTag) {
        params_.push_back(text);
    }
}

void TagValues::Clear() {
    for (std::string_view& field : fields_) {
        field = {};
    }
    params_.clear();
    if (made_) {
        made_ = false;
        description_.clear();
        seeAlso_.clear();
    }
}

void TagValues::SetMade(std::string description, std::string seeAlso) {
    made_ = true;
    description_ = std::move(description);
    seeAlso_ = std::move(seeAlso);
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
    auto parameters = std::make_shared<Parameters>();
    for (std::string_view text : params_) {
        const auto [name, description] = SplitParameter(text);
        parameters->Add(ParameterText(name), ParameterText(description), {});
    }
    Method& m = oMethods.AddNew();
    m.SetMethodName(std::move(cMethodName));
    if (made_) {
        m.SetDescription(std::move(description_));
        m.SetSeeAlso(std::move(seeAlso_));
    } else {
        m.SetDescription(WithLineBreaks(fields_[kDescTag]));
    }
    m.SetExample(WithLineBreaks(fields_[kExampleTag]));
    m.SetParameters(std::move(parameters));
    m.SetReturnValue(WithLineBreaks(fields_[kReturnTag]));
    m.SetSince(WithLineBreaks(fields_[kSinceTag]));
    m.SetUsage(WithLineBreaks(fields_[kUsageTag]));
    m.SetAuthor(WithLineBreaks(fields_[kAuthorTag]));
    m.SetVersion(WithLineBreaks(fields_[kVersionTag]));
    Clear();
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

namespace qm {

namespace {

bool StartsWithLowerWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (ToLowerAscii(text[i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// Drops the blanks between the apostrophe and the at sign of every marker.
void CloseMarkers(std::string& text) {
    std::size_t out = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const char c = text[i];
        text[out++] = c;
        ++i;
        if (c == '\'') {
            std::size_t j = i;
            while (j < n && (text[j] == ' ' || text[j] == '\t')) {
                ++j;
            }
            if (j < n && text[j] == '@') {
                i = j;
            }
        }
    }
    text.resize(out);
}

}  // namespace

void ParseExtendedTags(std::string& comments, TagValues& values,
                       std::vector<std::string_view>& remarks,
                       std::vector<std::string_view>& seeAlso) {
    CloseMarkers(comments);
    const std::string_view text = comments;
    std::size_t start = text.find("'@");
    while (start != std::string_view::npos) {
        const std::size_t next = text.find("'@", start + 1);
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        const std::string_view entry = text.substr(start, end - start);
        const std::size_t space = entry.find(' ');
        if (space != std::string_view::npos && !StartsWithLowerWord(entry, "'@description(") &&
            !StartsWithLowerWord(entry, "'@moduledescription(")) {
            const Tag tag = ExtendedTagOf(entry.substr(0, space + 1));
            const std::string_view tagText = TrimmedSpaces(entry.substr(space));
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
        }
        start = next;
    }
}

std::optional<std::string> AnnotationText(std::string_view text, std::string_view word) {
    if (!StartsWithLowerWord(text, word)) {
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
    std::string out;
    out.reserve(inside.size());
    for (std::size_t i = 0; i < inside.size(); ++i) {
        out += inside[i];
        if (inside[i] == '"' && i + 1 < inside.size() && inside[i + 1] == '"') {
            ++i;
        }
    }
    return out;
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
