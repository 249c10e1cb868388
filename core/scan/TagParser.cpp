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
    if (b == e || head[b] != '\'') {
        return kOtherTag;
    }
    return ExtendedTagOfName(head.substr(b + 1, e - b - 1));
}

Tag ExtendedTagOfName(std::string_view name) {
    // As the name is cleaned: blanks, tabs, line feeds and double quotes trimmed at its end.
    std::size_t e = name.size();
    while (e > 0 && CleanedAway(name[e - 1], true)) {
        --e;
    }
    // No name of the table is longer than twelve bytes; a longer one is none of them.
    if (e < 2 || e > 12 || name[0] != '@') {
        return kOtherTag;
    }
    char lower[12];
    for (std::size_t i = 0; i < e; ++i) {
        lower[i] = ToLowerAscii(name[i]);
    }
    const std::string_view n(lower, e);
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
    for (const Name& k : kNames) {
        if (n == k.name) {
            return k.tag;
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

}  // namespace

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
        if (space == std::string_view::npos || StartsWithLowerWord(e, "@description(") ||
            StartsWithLowerWord(e, "@moduledescription(")) {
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
