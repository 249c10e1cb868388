/*
 * Gives a page one way to read a section's texts, whether a Method keeps them or they are still
 * the walk's raw tag texts. Each constructor sets one of the two source pointers, fills the table
 * of single texts and counts the parameters. Parameter rows are read from that source only on
 * request, and a null values_ means the Method is the source.
 */
#include "core/scan/FieldView.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace qm {

namespace {

FieldText Kept(std::string_view text) {
    return {text, FieldText::Form::kKept};
}

}  // namespace

bool FieldText::ShowsNothing() const {
    // Two apostrophes as a tag text show nothing, but kept they are two visible characters. An
    // empty text shows nothing in either form.
    const bool turned = form_ != Form::kKept;
    return std::all_of(text_.begin(), text_.end(), [turned](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || (turned && c == '\'');
    });
}

FieldView::FieldView(const Method& m) : method_(&m) {
    texts_[kDescTag] = Kept(m.Description());
    texts_[kExampleTag] = Kept(m.Example());
    texts_[kReturnTag] = Kept(m.ReturnValue());
    texts_[kSinceTag] = Kept(m.Since());
    texts_[kUsageTag] = Kept(m.Usage());
    texts_[kAuthorTag] = Kept(m.Author());
    texts_[kVersionTag] = Kept(m.Version());
    texts_[kSeeTag] = Kept(m.SeeAlso());
    // Without a parameter list the count stays 0.
    if (m.Parameters()) {
        parameterCount_ = static_cast<std::size_t>(m.Parameters()->Count());
    }
}

FieldView::FieldView(const TagValues& values) : values_(&values) {
    for (int tag = 0; tag < kSingleTags; ++tag) {
        texts_[tag] = {values.Field(static_cast<Tag>(tag)), FieldText::Form::kTagText};
    }
    // Set after the loop, so that these two replace any tag text it stored for them.
    texts_[kDescTag] = ShownDescription(values);
    texts_[kSeeTag] = Kept(values.SeeAlso());
    parameterCount_ = values.ParameterTexts().size();
}

// The index is not checked here: it must be below ParameterCount().
ParameterRow FieldView::Parameter(std::size_t index) const {
    if (values_ != nullptr) {
        const auto [name, description] = SplitParameter(values_->ParameterTexts()[index]);
        return {{name, FieldText::Form::kParameterText},
                {description, FieldText::Form::kParameterText}};
    }
    // Qualified because the member function Parameter hides the type's name here.
    const qm::Parameter& p =
        *std::next(method_->Parameters()->begin(), static_cast<std::ptrdiff_t>(index));
    return {Kept(p.ParameterName()), Kept(p.ParameterDescription())};
}

std::size_t FieldView::SizeBound() const {
    std::size_t n = 0;
    for (const FieldText& text : texts_) {
        n += text.SizeBound();
    }
    if (values_ != nullptr) {
        // Split or not, a text turned at most doubles.
        for (const std::string_view text : values_->ParameterTexts()) {
            n += 2 * text.size();
        }
    } else if (method_->Parameters()) {
        for (const qm::Parameter& p : *method_->Parameters()) {
            n += p.ParameterName().size() + p.ParameterDescription().size();
        }
    }
    return n;
}

FieldText ShownDescription(const TagValues& values) {
    if (values.Made()) {
        return Kept(values.MadeDescription());
    }
    return {values.Field(kDescTag), FieldText::Form::kTagText};
}

}  // namespace qm
