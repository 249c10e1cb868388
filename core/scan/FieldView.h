#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/model/Method.h"
#include "core/scan/TagParser.h"

namespace qm {

// One text of a field as a page takes it: as its Method keeps it, or as the walk hands it
// over, to be turned on its way into the page as the Method would keep it, so that a page is
// written from the walk without making the Method.
class FieldText {
  public:
    enum class Form : unsigned char {
        kKept,           // as the Method keeps it
        kTagText,        // a tag text: every apostrophe becomes a CR LF pair
        kParameterText,  // a parameter's name or description: every tab a space as well
    };

    constexpr FieldText() = default;
    constexpr FieldText(std::string_view text, Form form) : text_(text), form_(form) {}

    // Appends the text as the Method keeps it. Inline: a page appends several for each
    // procedure, most of them empty or kept.
    void AppendTo(std::string& out) const {
        switch (form_) {
            case Form::kKept:
                out.append(text_);
                break;
            case Form::kTagText:
                AppendWithLineBreaks(out, text_);
                break;
            case Form::kParameterText:
                AppendParameterText(out, text_);
                break;
        }
    }
    bool Empty() const { return text_.empty(); }
    // Whether the text shows nothing: blanks, tabs and line breaks only, an apostrophe of a
    // text still to be turned counting as the line break it becomes.
    bool ShowsNothing() const;
    // The most bytes AppendTo adds: an apostrophe becomes two.
    std::size_t SizeBound() const { return form_ == Form::kKept ? text_.size() : 2 * text_.size(); }

  private:
    std::string_view text_;
    Form form_ = Form::kKept;
};

// One row of a section's parameter table.
struct ParameterRow {
    FieldText name;
    FieldText description;
};

// One field of a section, as the pages list it.
struct Field {
    Tag tag;  // kParamTag: the parameter table; kSeeTag: See Also
    // What the pages call it; the description has no caption.
    std::string_view caption;
    // Only the extended reading gives it a text, and a page of the default template shows it
    // only when it has one, so that a default page stays as it always was.
    bool extendedOnly = false;
};

// The fields of a file's own section and of a procedure's, in the order every page shows
// them: the file shows Author and Version but neither Since nor Usage, a procedure the other
// way round. A tag has the same caption in both.
inline constexpr Field kFileFields[] = {
    {kDescTag, {}},           {kParamTag, "Parameters"}, {kReturnTag, "Return Value"},
    {kAuthorTag, "Author"},   {kVersionTag, "Version"},  {kSeeTag, "See Also", true},
    {kExampleTag, "Example"},
};
inline constexpr Field kProcedureFields[] = {
    {kDescTag, {}},           {kParamTag, "Parameters"}, {kReturnTag, "Return Value"},
    {kSinceTag, "Since"},     {kUsageTag, "Usage"},      {kSeeTag, "See Also", true},
    {kExampleTag, "Example"},
};

// The texts of one section's fields: of the Method that keeps them, or of the walk's texts of
// a declaration just found. Either is only looked at, and must outlive the view.
class FieldView {
  public:
    explicit FieldView(const Method& m);
    explicit FieldView(const TagValues& values);

    // The text of a field other than the parameters.
    FieldText Text(Tag tag) const { return tag < kTexts ? texts_[tag] : FieldText(); }
    std::size_t ParameterCount() const { return parameterCount_; }
    // The row of the parameter at `index`, counted from 0.
    ParameterRow Parameter(std::size_t index) const;
    // The most bytes the texts of any section's fields add to a page, the markup left out.
    std::size_t SizeBound() const;

  private:
    // A text for each tag up to See Also, taken once: a page looks at each of them twice.
    static constexpr int kTexts = kSeeTag + 1;

    const Method* method_ = nullptr;
    const TagValues* values_ = nullptr;
    FieldText texts_[kTexts];
    std::size_t parameterCount_ = 0;
};

// The description of the walk's texts, as a page shows it and its Method keeps it: the one the
// extended reading made, as it stands, or else the @desc text.
FieldText ShownDescription(const TagValues& values);

}  // namespace qm
