#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/Methods.h"
#include "core/model/Parameters.h"

namespace qm {

// The tags of the parser's table: the seven single-valued ones, then @param; every other tag
// name (unknown, miscased, empty) is kOtherTag.
enum Tag : int {
    kDescTag,
    kExampleTag,
    kReturnTag,
    kSinceTag,
    kUsageTag,
    kAuthorTag,
    kVersionTag,
    kParamTag,
    kOtherTag
};
constexpr int kSingleTags = kParamTag;

// The tag of an entry, from the text of the entry from its marker through its first space.
Tag TagOf(std::string_view head);

// Appends a text as a Method keeps it: every apostrophe turned into a CR LF pair.
void AppendWithLineBreaks(std::string& out, std::string_view s);
// Appends a parameter's name or description as its Parameter keeps it: every apostrophe
// turned into a CR LF pair and every tab into a space.
void AppendParameterText(std::string& out, std::string_view s);
// A @param text split into name and description at its first blank, a tab counting as a
// space; the description is empty when there is no blank.
std::pair<std::string_view, std::string_view> SplitParameter(std::string_view text);

// The values one Method is made of, taken entry by entry: the last text of each single-valued
// tag and every @param text in order. Texts are tag texts, their end spaces already trimmed;
// the views must stay valid until AddTo or Clear.
class TagValues {
  public:
    void Take(Tag tag, std::string_view text);
    // Appends the Method named cMethodName, whose apostrophes are replaced in place, and is
    // ready for the next Method.
    void AddTo(std::string& cMethodName, Methods& oMethods);
    // The same for a name the caller is done with, which becomes the Method's own.
    void AddTo(std::string&& cMethodName, Methods& oMethods);

    // The texts as they were taken, before their apostrophes and tabs are turned.
    std::string_view Field(Tag tag) const { return fields_[tag]; }
    const std::vector<std::string_view>& ParameterTexts() const { return params_; }
    // Ready for the next Method.
    void Clear();

  private:
    std::string_view fields_[kSingleTags];
    std::vector<std::string_view> params_;
};

// Parses one whole comment text: entries run from one "'@" marker to the next; text before the
// first belongs to none.
void ParseTags(std::string_view comments, std::string& cMethodName, Methods& oMethods);

}  // namespace qm
