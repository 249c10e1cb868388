#pragma once

#include <string_view>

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
    kOtherTag,
    // Read by the extended reading only.
    kRemarksTag,
    kSeeTag
};
constexpr int kSingleTags = kParamTag;

// Which readings take a tag name.
enum class TagNameUse : unsigned char {
    kRead,      // both readings: the default one as written here, the extended one in any case
    kExtended,  // the extended reading, in any case
    kAdvised,   // neither: a spelling of other tools that the check tells how to write
};

// A tag name, without its at sign, and the tag it stands for.
struct TagName {
    std::string_view name;
    Tag tag;
    TagNameUse use;
};

// The one vocabulary of tag names, which the parsers read by and the check advises by: the
// eight tags of the pages first, in the order the check's messages list them.
inline constexpr TagName kTagNames[] = {
    {"desc", kDescTag, TagNameUse::kRead},
    {"param", kParamTag, TagNameUse::kRead},
    {"return", kReturnTag, TagNameUse::kRead},
    {"example", kExampleTag, TagNameUse::kRead},
    {"since", kSinceTag, TagNameUse::kRead},
    {"usage", kUsageTag, TagNameUse::kRead},
    {"author", kAuthorTag, TagNameUse::kRead},
    {"version", kVersionTag, TagNameUse::kRead},
    {"description", kDescTag, TagNameUse::kExtended},
    {"returns", kReturnTag, TagNameUse::kExtended},
    {"parameter", kParamTag, TagNameUse::kExtended},
    {"remarks", kRemarksTag, TagNameUse::kExtended},
    {"remark", kRemarksTag, TagNameUse::kExtended},
    {"see", kSeeTag, TagNameUse::kExtended},
    {"descr", kDescTag, TagNameUse::kAdvised},
    {"params", kParamTag, TagNameUse::kAdvised},
    {"parameters", kParamTag, TagNameUse::kAdvised},
    {"examples", kExampleTag, TagNameUse::kAdvised},
    {"authors", kAuthorTag, TagNameUse::kAdvised},
};
// The tags the default reading reads are the first entries.
inline constexpr int kReadTagNames = 8;

// The tag the default reading reads for a name (from its at sign on): one of the eight, exactly
// as written in the vocabulary.
Tag DefaultTagNamed(std::string_view atName);
// The tag the extended reading reads for a name (from its at sign on), in any ASCII case.
Tag ExtendedTagNamed(std::string_view atName);
// The tag of the pages a word (without an at sign) means, in any ASCII case and spelling of the
// vocabulary; kOtherTag when it means none of the eight.
Tag MeantTag(std::string_view word);
// The name the pages read for one of the eight tags, without its at sign.
std::string_view NameOfTag(Tag tag);

}  // namespace qm
