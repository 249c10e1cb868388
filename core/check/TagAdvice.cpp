#include "core/check/TagAdvice.h"

#include <utility>

#include "core/base/Ascii.h"
#include "core/check/CheckText.h"
#include "core/scan/CommentLine.h"
#include "core/scan/JoinedComments.h"
#include "core/scan/TagVocabulary.h"

namespace qm::check {

constexpr std::size_t npos = std::string_view::npos;

TagShape ShapeOf(std::string_view text) {
    TagShape shape;
    if (text.empty() || text.front() != '\'') {
        return shape;
    }
    std::size_t at = 1;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    if (at + 1 >= text.size() || text[at] != '@' || !IsLetter(text[at + 1])) {
        return shape;
    }
    std::size_t wordEnd = at + 1;
    while (wordEnd < text.size() && IsLetter(text[wordEnd])) {
        ++wordEnd;
    }
    std::size_t tokenEnd = at;
    while (tokenEnd < text.size() && !IsBlank(text[tokenEnd])) {
        ++tokenEnd;
    }
    shape.found = true;
    shape.blanks = at > 1;
    shape.at = at;
    shape.word = text.substr(at + 1, wordEnd - at - 1);
    shape.token = text.substr(at, tokenEnd - at);
    shape.rest = text.substr(wordEnd);
    return shape;
}

namespace {

std::string TagList() {
    std::string list;
    for (int i = 0; i < kReadTagNames; ++i) {
        list += i == 0 ? "" : i + 1 == kReadTagNames ? " and " : ", ";
        list += "'@";
        list += kTagNames[i].name;
    }
    return list;
}

}  // namespace

std::vector<LineMarker> MarkersOf(std::string_view line, bool up) {
    // One joined text for every line of a thread: its room is kept from line to line.
    thread_local JoinedComments joined;
    joined.Clear();
    joined.Append(line, up);
    std::vector<LineMarker> markers;
    for (std::size_t i = 0; i < joined.Markers().size(); ++i) {
        const JoinedComments::Marker& m = joined.Markers()[i];
        LineMarker& marker = markers.emplace_back(LineMarker{m.tag, m.pos, {}});
        if (m.tag == kParamTag) {
            AppendParameterText(marker.name, SplitParameter(joined.EntryText(i)).first);
        }
    }
    return markers;
}

std::vector<LineMarker> ExtendedMarkersOf(std::string_view text, bool up) {
    std::string comments;
    AppendCleaned(comments, text, up);
    comments += ' ';
    TagValues values;
    std::vector<std::string_view> remarks;
    std::vector<std::string_view> seeAlso;
    ParseExtendedTags(comments, values, remarks, seeAlso);
    std::vector<LineMarker> markers;
    for (std::string_view p : values.ParameterTexts()) {
        LineMarker& m = markers.emplace_back(LineMarker{kParamTag, 0, {}});
        AppendParameterText(m.name, SplitParameter(p).first);
    }
    return markers;
}

Tag ExtendedFirstTag(std::string_view line, bool& named) {
    const std::string_view text = LeadLineText(line);
    named = false;
    if (text.empty() || text[0] != '@') {
        return kOtherTag;
    }
    if (AnnotationText(text, "@description(") || AnnotationText(text, "@moduledescription(")) {
        return kDescTag;
    }
    const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
    const Tag tag = ExtendedTagOfName(text.substr(0, end));
    named = text.find_first_not_of(" \t\"", end) != npos;
    return tag;
}

namespace {

// Whether the tag parser, reading the line as a walk cleans it, fills the tag's field from
// it: the line's first entry is that tag, and a @param entry names its parameter.
bool FillsTag(std::string_view line, Tag tag) {
    const std::vector<LineMarker> markers = MarkersOf(line, false);
    return !markers.empty() && markers.front().pos == 0 && markers.front().tag == tag &&
           (tag != kParamTag || !markers.front().name.empty());
}

// The rewrite of `raw` that turns its bytes [start, start + removed) into `inserted`.
LineFix MakeFix(std::string_view raw, std::size_t start, std::size_t removed,
                std::string inserted) {
    LineFix fix;
    fix.line = Cat(raw.substr(0, start), inserted, raw.substr(start + removed));
    fix.start = start;
    fix.removed = removed;
    fix.inserted = std::move(inserted);
    return fix;
}

// The advice for an annotation of add-ins, '@Description("TEXT") or '@ModuleDescription(...),
// in `text` with the shape `source`; nothing for any other line.
std::optional<TagAdvice> AnnotationAdvice(std::string_view text, const TagShape& source) {
    if (!(EqualsIgnoringCase(source.word, "description") ||
          EqualsIgnoringCase(source.word, "moduledescription")) ||
        source.rest.empty() || source.rest.front() != '(') {
        return std::nullopt;
    }
    const std::string said = Cat(text.substr(0, source.at + 1 + source.word.size()),
                                 "(...) is an annotation that the pages read only with --extended");
    // The text as the extended reading reads the annotation.
    const std::string description = AnnotationText(source.rest, "(").value_or(std::string());
    const std::string line = "'@desc " + description;
    if (description.empty() || !FillsTag(line, kDescTag)) {
        return TagAdvice{said, std::nullopt};
    }
    return TagAdvice{Cat(said, "; write: ", line), std::nullopt};
}

// The annotations that add-ins of the editor write in comments, in any ASCII case: they are
// meant for those add-ins, not for the pages, and are no mistaken tag.
bool IsAnnotation(const TagShape& shape) {
    static constexpr std::string_view kAnnotations[] = {
        "folder",          "predeclaredid",     "testmethod",
        "testmodule",      "moduleinitialize",  "modulecleanup",
        "testinitialize",  "testcleanup",       "ignoremodule",
        "ignore",          "ignoretest",        "exposed",
        "interface",       "moduledescription", "variabledescription",
        "entrypoint",      "obsolete",          "defaultmember",
        "enumerator",      "excelhotkey",       "memberattribute",
        "moduleattribute", "noindent",          "description"};
    // An annotation's word ends the token, or its arguments follow.
    const std::string_view after = shape.rest;
    if (!after.empty() && !IsBlank(after.front()) && after.front() != '(' && after.front() != '"') {
        return false;
    }
    for (const std::string_view name : kAnnotations) {
        if (EqualsIgnoringCase(shape.word, name)) {
            // '@Description without its parentheses is a longer spelling of '@desc.
            return name != "description" || (!after.empty() && after.front() == '(');
        }
    }
    return false;
}

// The extended reading reads its own names in any case, after blanks too: a colon after one
// is all that keeps it from being read. The fix, for a line as written, starts at `indent`.
std::optional<TagAdvice> ExtendedColonAdvice(const TagShape& shape, const TagShape& source,
                                             const std::string& token, std::string_view bytes,
                                             std::size_t indent) {
    if (ExtendedTagNamed(Cat("@", shape.word)) == kOtherTag) {
        return std::nullopt;
    }
    const std::string_view after = source.rest.substr(1);
    const Tag named = MeantTag(shape.word);
    std::string inserted = Cat("'@", named != kOtherTag ? NameOfTag(named) : source.word);
    if (!after.empty() && !IsBlank(after.front())) {
        inserted += ' ';
    }
    TagAdvice advice{
        Cat(token, " is not read as a tag (a colon after the tag); write: ", inserted, after),
        std::nullopt};
    if (indent != npos) {
        advice.fix = MakeFix(bytes, indent, source.at + 2 + source.word.size(), inserted);
    }
    return advice;
}

// Why the parser does not read the tag of `shape`, which means `tag`: as the message says it.
std::string_view WhyNotRead(const TagShape& shape, Tag tag, bool colon, bool extended) {
    const std::string_view meant = NameOfTag(tag);
    if (extended) {
        // Blanks and case are read: the word itself is what the reading does not know.
        const bool plural = shape.word.size() > 1 &&
                            (shape.word.back() == 's' || shape.word.back() == 'S') &&
                            MeantTag(shape.word.substr(0, shape.word.size() - 1)) == tag;
        return plural ? " is not a tag (a plural)" : " is not a tag";
    }
    if (shape.blanks) {
        return " is not read as a tag (blank after the apostrophe)";
    }
    if (EqualsIgnoringCase(shape.word, meant) && shape.word != meant) {
        return " is not read as a tag (tags are lower case)";
    }
    if (shape.word == meant && colon) {
        return " is not read as a tag (a colon after the tag)";
    }
    return " is not a tag";
}

}  // namespace

std::optional<TagAdvice> AdviceOnTag(std::string_view cleaned, std::string_view raw,
                                     bool extended) {
    const TagShape shape = ShapeOf(cleaned);
    if (!shape.found) {
        return std::nullopt;
    }
    // The line as written, when its tag is written as the parser sees it: the advice quotes
    // it and the fix rewrites it.
    const std::string_view bytes = Bytes(raw);
    const std::size_t indent = bytes.find_first_not_of(" \t");
    const std::string_view rawText = Trimmed(bytes);
    const TagShape written = ShapeOf(rawText);
    const bool asWritten = written.found && written.word == shape.word;
    const TagShape& source = asWritten ? written : shape;
    const std::string_view text = asWritten ? rawText : cleaned;
    const std::string token(text.substr(0, source.at + source.token.size()));

    if (std::optional<TagAdvice> annotation = AnnotationAdvice(text, source)) {
        return annotation;
    }
    if (IsAnnotation(shape)) {
        return std::nullopt;
    }
    const bool colon = !source.rest.empty() && source.rest.front() == ':';
    if (extended && colon) {
        if (std::optional<TagAdvice> advice =
                ExtendedColonAdvice(shape, source, token, bytes, asWritten ? indent : npos)) {
            return advice;
        }
    }

    const Tag tag = MeantTag(shape.word);
    if (tag == kOtherTag) {
        if (shape.blanks) {
            return std::nullopt;  // not one of the tags however it is written: ' @ home
        }
        return TagAdvice{Cat(token, " is not a tag; the pages read only ", TagList()),
                         std::nullopt};
    }
    const std::string_view meant = NameOfTag(tag);
    std::string_view after = source.rest.substr(colon ? 1 : 0);
    std::string inserted = Cat("'@", meant);
    if (!after.empty() && !IsBlank(after.front())) {
        inserted += ' ';
    }
    const std::string line = Cat(inserted, after);
    const std::string_view why = WhyNotRead(shape, tag, colon, extended);
    if (!FillsTag(line, tag)) {
        // '@Parameters on a line of its own, over a list of the parameters: no single line
        // to write reads as the list did.
        return TagAdvice{Cat(token, why,
                             "; the pages read one '@param NAME DESCRIPTION per "
                             "parameter"),
                         std::nullopt};
    }
    TagAdvice advice{Cat(token, why, "; write: ", line), std::nullopt};
    if (asWritten) {
        const std::size_t start = indent;
        const std::size_t removed = source.at + 1 + source.word.size() + (colon ? 1 : 0);
        advice.fix = MakeFix(bytes, start, removed, inserted);
    }
    return advice;
}

}  // namespace qm::check
