#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/Methods.h"
#include "core/Parameters.h"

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

// The values one Method is made of, taken entry by entry: the last text of each single-valued
// tag and every @param text in order. Texts are tag texts, their end spaces already trimmed;
// the views must stay valid until AddTo.
class TagValues {
  public:
    void Take(Tag tag, std::string_view text);
    // Appends the Method named cMethodName, whose apostrophes are replaced in place, and is
    // ready for the next Method.
    void AddTo(std::string& cMethodName, Methods& oMethods);
    // The same for a name the caller is done with, which becomes the Method's own.
    void AddTo(std::string&& cMethodName, Methods& oMethods);

  private:
    std::string_view fields_[kSingleTags];
    std::shared_ptr<Parameters> parameters_;  // made with the first @param, or by AddTo
};

// Parses one whole comment text: entries run from one "'@" marker to the next; text before the
// first belongs to none.
void ParseTags(std::string_view comments, std::string& cMethodName, Methods& oMethods);

}  // namespace qm
