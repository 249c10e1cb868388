#include "core/scan/CommentWalker.h"

#include <algorithm>

#include "core/base/Ascii.h"
#include "core/scan/CommentLine.h"
#include "core/scan/DeclarationFinder.h"

namespace qm {

namespace {

// The downward part up to its first marker, less its end spaces: what an entry begun in the
// upward part runs on into.
std::string_view LeadOfDownward(const DownwardPart& down) {
    const JoinedComments& text = *down.text;
    const std::string_view all = text.Text();
    if (down.offset >= all.size()) {
        return {};
    }
    std::size_t end = all.size() - 1;  // the space after the last line
    if (down.firstMarker < text.Markers().size()) {
        const JoinedComments::Marker& m = text.Markers()[down.firstMarker];
        // A comment line begins with its apostrophe, so the lead, when there is one, ends in
        // something that is not a space.
        end = m.pos == down.offset ? down.offset : m.before;
    }
    return all.substr(down.offset, end - down.offset);
}

}  // namespace

// The returned view may lie in the joined text, in the downward lead or in built. The next call
// can overwrite built, so the result must be used before then.
std::string_view CommentWalker::UpwardEntry(const UpwardPart& up, const DownwardPart& down,
                                            std::size_t i, std::string& built) {
    const JoinedComments& text = up.text;
    // A later marker ends this entry inside the upward part; only the last entry can run on below
    // the declaration.
    if (i + 1 < text.Markers().size()) {
        return text.EntryText(i);
    }
    const std::string_view lead = LeadOfDownward(down);
    const std::size_t begin = text.Markers()[i].begin;
    const std::size_t size = text.Text().size();
    if (begin >= size) {
        return lead;  // nothing but spaces after the tag in the upward part
    }
    // Its lines, without the space after the last; then, when the entry goes on below, the
    // spaces after the upward part and the lead of the downward part.
    built.assign(text.Text(), begin, size - 1 - begin);
    if (!lead.empty()) {
        // An up.comments of 3 gives four spaces, as many as Join leaves after three upward lines.
        built.append(static_cast<std::size_t>(up.comments) + 1, ' ');
        built.append(lead);
    }
    return built;
}

void CommentWalker::TakeValues(const UpwardPart& up, const DownwardPart& down, TagValues& values,
                               std::string& built) {
    const JoinedComments& below = *down.text;
    // Every parameter entry is taken, those above the declaration before those below it; each
    // single tag further down takes one entry at most.
    for (std::size_t i : up.text.Params()) {
        values.Take(kParamTag, UpwardEntry(up, down, i, built));
    }
    for (std::size_t p = down.firstParam; p < below.Params().size(); ++p) {
        values.Take(kParamTag, below.EntryText(below.Params()[p]));
    }
    // The last entry of a tag is below the declaration if there is one there.
    for (int t = 0; t < kSingleTags; ++t) {
        const Tag tag = static_cast<Tag>(t);
        const std::size_t last = below.LastOf(tag);
        // Markers numbered below firstMarker lie before this declaration's part of the text. If
        // the tag's last one is among them, the upward part is asked instead.
        if (last != std::string::npos && last >= down.firstMarker) {
            values.Take(tag, below.EntryText(last));
        } else if (up.text.LastOf(tag) != std::string::npos) {
            values.Take(tag, UpwardEntry(up, down, up.text.LastOf(tag), built));
        }
    }
}

void CommentWalker::GetFunctions(Methods& oMethods) {
    struct ToMethods : Sink {
        explicit ToMethods(Methods& into) : methods(into) {}
        void Procedure(std::string& declaration, TagValues& values) override {
            // The text may be moved out, since GetFunctions has it written afresh for each
            // declaration.
            values.AddTo(std::move(declaration), methods);
        }
        Methods& methods;
    } sink(oMethods);
    GetFunctions(sink);
}

void CommentWalker::GetFunctions(Sink& sink) {
    if (reading_ == Reading::kExtended) {
        GetFunctionsExtended(sink);
        return;
    }
    std::string built;
    std::string declaration;
    TagValues values;
    for (const Declaration& d : FindDeclarations(lines_)) {
        DeclarationText(lines_, d, declaration);
        const UpwardPart& up = cache_.Up(d.line);
        const DownwardPart down = cache_.Down(d.line);
        TakeValues(up, down, values, built);
        sink.Found({d, up.top, d.line, down.end});
        sink.Procedure(declaration, values);
        // The same object serves the next declaration, which would otherwise start with these
        // values.
        values.Clear();
    }
}

}  // namespace qm
