#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/Methods.h"
#include "core/model/Parameters.h"
#include "core/scan/TagVocabulary.h"

namespace qm {

// The tag of an entry, from the text of the entry from its marker through its first space.
Tag TagOf(std::string_view head);
// The same as the extended reading reads it (see ExtendedTagNamed): names in any ASCII case,
// @description, @returns and @parameter as @desc, @return and @param, and @remarks, @remark and
// @see besides.
Tag ExtendedTagOf(std::string_view head);
// The same from the name alone, from its at sign up to the blank after it.
Tag ExtendedTagOfName(std::string_view name);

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

    // Whether the page of the procedure shows anything of these values: the text of a field
    // of its section (Author and Version are the file's only), a parameter, or a description or See
    // Also the extended reading made. What "documented" means wherever a procedure is counted or
    // told undocumented.
    bool Documents() const;

    // The extended reading makes the description and the See Also text from more than one
    // entry and from lines: given here as their Method keeps them, the description in place
    // of the @desc text.
    void SetMade(std::string description, std::string seeAlso);
    bool Made() const { return made_; }
    const std::string& MadeDescription() const { return description_; }
    const std::string& SeeAlso() const { return seeAlso_; }

  private:
    std::string_view fields_[kSingleTags];
    std::vector<std::string_view> params_;
    bool made_ = false;
    std::string description_;
    std::string seeAlso_;
};

// Parses one whole comment text: entries run from one "'@" marker to the next; text before the
// first belongs to none.
void ParseTags(std::string_view comments, std::string& cMethodName, Methods& oMethods);
// The same into `values`, as views of `comments`, without making a Method.
void ReadTags(std::string_view comments, TagValues& values);

// The extended reading of a gathered comment text: every marker is read as if it had lost the
// blanks between its apostrophe and its at sign; entries that begin "'@Description(" or
// "'@ModuleDescription(" are read from their lines instead (see AnnotationText). The values
// go into `values`, the remarks and See Also texts into the two lists, all as views of
// `comments`.
void ParseExtendedTags(std::string_view comments, TagValues& values,
                       std::vector<std::string_view>& remarks,
                       std::vector<std::string_view>& seeAlso);
// The text of an annotation such as @Description("..."): `text` as a lead text reads its line,
// `word` the annotation with its parenthesis, lower case ("@description("). Empty when the text
// does not begin with it; otherwise the text after the parenthesis up to the last ")" (to the
// end without one), blanks trimmed, one double quote dropped at each end and "" made ".
std::optional<std::string> AnnotationText(std::string_view text, std::string_view word);
// Sets the extended reading's description and See Also on `values`: the @desc text (apostrophes
// turned) or else `fallback` as it stands, then each remark after "<br>" CR LF; the See Also
// texts joined by ", ".
void MakeExtended(TagValues& values, std::string_view fallback,
                  const std::vector<std::string_view>& remarks,
                  const std::vector<std::string_view>& seeAlso);

}  // namespace qm
