#include "core/scan/CommentWalker.h"

#include <algorithm>

#include "core/base/Ascii.h"
#include "core/scan/CommentLine.h"
#include "core/scan/DeclarationFinder.h"
#include "core/scan/Grammar.h"

namespace qm {

namespace {

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}

// A line of no ASCII letter or digit and no byte of 0x80 or more: a rule drawn with
// apostrophes, equals signs, dashes or stars.
bool IsDecoration(std::string_view text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') ||
            (u >= 'A' && u <= 'Z')) {
            return false;
        }
    }
    return true;
}

// The text after "Attribute" and blanks, when the line, without its leading LF, blanks and
// tabs, begins with them.
std::optional<std::string_view> AfterAttribute(std::string_view line) {
    std::size_t b = 0;
    if (b < line.size() && line[b] == '\n') {
        ++b;
    }
    while (b < line.size() && IsBlankByte(line[b])) {
        ++b;
    }
    static constexpr std::string_view kWord = "attribute";
    if (line.size() - b <= kWord.size() || !IsBlankByte(line[b + kWord.size()]) ||
        !StartsWithIgnoringCase(line.substr(b), kWord)) {
        return std::nullopt;
    }
    b += kWord.size();
    while (b < line.size() && IsBlankByte(line[b])) {
        ++b;
    }
    return line.substr(b);
}

// TEXT of NAME.VB_Description = "TEXT", blanks after the closing quote allowed.
std::optional<std::string> VbDescriptionOf(std::string_view rest) {
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos ||
        std::any_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(dot), IsBlankByte)) {
        return std::nullopt;
    }
    std::string_view s = rest.substr(dot + 1);
    static constexpr std::string_view kKey = "vb_description";
    if (!StartsWithIgnoringCase(s, kKey)) {
        return std::nullopt;
    }
    s.remove_prefix(kKey.size());
    while (!s.empty() && IsBlankByte(s.front())) {
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() != '=') {
        return std::nullopt;
    }
    s.remove_prefix(1);
    while (!s.empty() && IsBlankByte(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlankByte(s.back())) {
        s.remove_suffix(1);
    }
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
        return std::nullopt;
    }
    return Unquoted(s.substr(1, s.size() - 2));
}

}  // namespace

void CommentWalker::WalkUp(long k, std::vector<Gathered>& out) const {
    out.clear();
    bool gap = false;
    for (long j = std::min(k - 1, lines_.Count()); j >= 1; --j) {
        const ExtendedLine e = ClassifyExtended(lines_.LineView(j), true);
        if (e.kind == LineKind::kCode) {
            break;
        }
        if (e.kind == LineKind::kBlank) {
            gap = true;
            continue;
        }
        if (!out.empty()) {
            out.back().gapBefore = gap;
        }
        out.push_back({j, e.pos, e.size, false});
        gap = false;
    }
    std::reverse(out.begin(), out.end());
}

void CommentWalker::WalkDown(long k, bool deep, std::vector<Gathered>& out, long& stop) const {
    out.clear();
    bool gap = false;
    const long count = lines_.Count();
    long j = std::max(k + 1, 1L);
    for (; j <= count; ++j) {
        const std::string_view line = lines_.LineView(j);
        const ExtendedLine e = ClassifyExtended(line, false);
        if (e.kind == LineKind::kCode) {
            if (!deep || !out.empty()) {
                break;
            }
            if (IsDeclarationLine(line)) {
                break;
            }
            continue;
        }
        if (e.kind == LineKind::kBlank) {
            gap = !out.empty();
            continue;
        }
        out.push_back({j, e.pos, e.size, gap});
        gap = false;
    }
    stop = j;
}

void CommentWalker::Join(const std::vector<Gathered>& gathered, bool up, std::string& text) const {
    bool first = true;
    for (const Gathered& g : gathered) {
        if (up && !first) {
            text += ' ';
        }
        first = false;
        AppendCleaned(text, lines_.LineView(g.line).substr(g.pos, g.size), up);
        if (!up) {
            text += ' ';
        }
    }
    if (up && !gathered.empty()) {
        text.append(gathered.size() + 1, ' ');
    }
}

std::vector<std::string> CommentWalker::Paragraphs(const std::vector<Gathered>& gathered) const {
    std::vector<std::string> paragraphs;
    std::string current;
    const auto close = [&] {
        if (!current.empty()) {
            paragraphs.push_back(std::move(current));
            current.clear();
        }
    };
    for (const Gathered& g : gathered) {
        const std::string_view line = lines_.LineView(g.line);
        if (HoldsMarker(line.substr(g.pos, g.size))) {
            break;
        }
        if (g.gapBefore) {
            close();
        }
        const std::string_view text = LeadLineText(line);
        if (IsDecoration(text) || HeadOf(text) != Head::kNone) {
            close();
            continue;
        }
        if (!current.empty()) {
            current += "\r\n";
        }
        current += text;
    }
    close();
    return paragraphs;
}

std::optional<std::string> CommentWalker::Annotation(const std::vector<Gathered>& gathered,
                                                     std::string_view word) const {
    for (auto it = gathered.rbegin(); it != gathered.rend(); ++it) {
        if (std::optional<std::string> text =
                AnnotationText(LeadLineText(lines_.LineView(it->line)), word)) {
            return text;
        }
    }
    return std::nullopt;
}

std::string CommentWalker::VbDescription(long last) const {
    for (long j = last + 1; j <= lines_.Count(); ++j) {
        const std::optional<std::string_view> rest = AfterAttribute(lines_.LineView(j));
        if (!rest) {
            break;
        }
        if (std::optional<std::string> text = VbDescriptionOf(*rest)) {
            return std::move(*text);
        }
    }
    return {};
}

void CommentWalker::GetFunctionsExtended(Sink& sink) {
    std::vector<Gathered> up;
    std::vector<Gathered> down;
    std::string text;
    std::string declaration;
    std::vector<std::string_view> remarks;
    std::vector<std::string_view> seeAlso;
    TagValues values;
    for (const Declaration& d : FindDeclarations(lines_, Reading::kExtended)) {
        DeclarationText(lines_, d, declaration);
        const long last = LastLineOf(lines_, d);
        WalkUp(d.line, up);
        down.clear();
        long stop = last + 1;
        if (!d.bodyless) {
            WalkDown(last, false, down, stop);
        }
        text.clear();
        Join(up, true, text);
        Join(down, false, text);
        remarks.clear();
        seeAlso.clear();
        ParseExtendedTags(text, values, remarks, seeAlso);
        std::string fallback;
        if (values.Field(kDescTag).empty()) {
            std::optional<std::string> annotation = Annotation(down, "@description(");
            if (!annotation) {
                annotation = Annotation(up, "@description(");
            }
            if (annotation) {
                fallback = std::move(*annotation);
            }
            if (fallback.empty()) {
                std::vector<std::string> paragraphs = Paragraphs(up);
                if (!paragraphs.empty()) {
                    fallback = std::move(paragraphs.back());
                }
            }
            if (fallback.empty()) {
                fallback = VbDescription(last);
            }
        }
        MakeExtended(values, fallback, remarks, seeAlso);
        sink.Found({d, up.empty() ? d.line : up.front().line, last, stop});
        sink.Procedure(declaration, values);
        values.Clear();
    }
}

void CommentWalker::FileBlock(std::vector<Gathered>& block, long& stop) const {
    block.clear();
    stop = 0;
    // The walk starts at line 2; a declaration on line 1 leaves nothing to the file.
    const bool firstIsDeclaration = [&] {
        if (lines_.Count() < 1) {
            return false;
        }
        const std::string_view line = lines_.LineView(1);
        return IsDeclarationLine(line);
    }();
    if (!firstIsDeclaration) {
        WalkDown(1, true, block, stop);
    }
}

void CommentWalker::FileComments(std::string& cFileName, Methods& oFileMethods) {
    std::vector<Gathered> block;
    long stop = 0;
    if (reading_ == Reading::kDefault) {
        // Not walked here: the default reading gathers the file's text as a whole.
        return;
    }
    FileBlock(block, stop);
    std::string text;
    Join(block, false, text);
    TagValues values;
    std::vector<std::string_view> remarks;
    std::vector<std::string_view> seeAlso;
    ParseExtendedTags(text, values, remarks, seeAlso);
    std::string fallback;
    if (values.Field(kDescTag).empty()) {
        if (std::optional<std::string> annotation = Annotation(block, "@moduledescription(")) {
            fallback = std::move(*annotation);
        }
        if (fallback.empty()) {
            std::vector<std::string> paragraphs = Paragraphs(block);
            // A block that runs on to the first declaration, with nothing but blank lines
            // between, is that procedure's too: its last paragraph is the procedure's, and the
            // file keeps a first paragraph only when there is another after it.
            bool runsOn = false;
            if (!block.empty() && stop <= lines_.Count()) {
                const std::string_view line = lines_.LineView(stop);
                runsOn = IsDeclarationLine(line);
            }
            if (runsOn) {
                if (paragraphs.size() >= 2) {
                    fallback = std::move(paragraphs.front());
                }
            } else if (!paragraphs.empty()) {
                fallback = std::move(paragraphs.back());
            }
        }
    }
    MakeExtended(values, fallback, remarks, seeAlso);
    values.AddTo(cFileName, oFileMethods);
}

}  // namespace qm
