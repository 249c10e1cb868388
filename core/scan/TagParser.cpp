#include "core/scan/TagParser.h"

#include "core/base/Ascii.h"
#include "core/model/Method.h"
#include "core/scan/ByteScan.h"
#include "core/scan/CommentLine.h"
#include "core/scan/FieldView.h"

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
    return DefaultTagNamed(head.substr(b + 1, e - b - 1));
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
    return ExtendedTagNamed(name.substr(0, e));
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

bool TagValues::Documents() const {
    if (!params_.empty() || (made_ && (!description_.empty() || !seeAlso_.empty()))) {
        return true;
    }
    // What a procedure's section shows: Author and Version are fields of the file's only.
    for (const qm::Field& field : kProcedureFields) {
        if (field.tag != kParamTag && field.tag < kSingleTags && !fields_[field.tag].empty()) {
            return true;
        }
    }
    return false;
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
    std::string description;
    ShownDescription(*this).AppendTo(description);
    m.SetDescription(std::move(description));
    if (made_) {
        m.SetSeeAlso(std::move(seeAlso_));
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

void ReadTags(std::string_view comments, TagValues& values) {
    // The entries and their texts are looked at in place; only the values kept are copied.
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
}

void ParseTags(std::string_view comments, std::string& cMethodName, Methods& oMethods) {
    TagValues values;
    ReadTags(comments, values);
    values.AddTo(cMethodName, oMethods);
}

}  // namespace qm
