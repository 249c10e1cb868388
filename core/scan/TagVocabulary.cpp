#include "core/scan/TagVocabulary.h"

#include <array>
#include <cstddef>

#include "core/base/Ascii.h"

namespace qm {

namespace {

// The names the extended reading reads, by size and first letter: the parser looks up every
// entry it reads, and most sizes and letters hold one name or none.
class ExtendedIndex {
  public:
    static constexpr std::size_t kLongest = 12;
    static constexpr unsigned char kEmpty = 0xFF;  // a slot's end

    constexpr ExtendedIndex() {
        for (auto& slot : slots_) {
            slot.fill(kEmpty);
        }
        for (std::size_t i = 0; i < std::size(kTagNames); ++i) {
            const TagName& t = kTagNames[i];
            if (t.use == TagNameUse::kAdvised) {
                continue;
            }
            auto& slot = slots_[Key(t.name)];
            std::size_t k = 0;
            while (slot[k] != kEmpty) {
                ++k;  // past the slot's room the index is no constant: the build fails
            }
            slot[k] = static_cast<unsigned char>(i);
        }
    }

    // The entries that may be the name: its size at most kLongest, a letter first.
    constexpr const std::array<unsigned char, 3>& Candidates(std::string_view name) const {
        return slots_[Key(name)];
    }

  private:
    static constexpr std::size_t Key(std::string_view name) {
        return name.size() * 32 + (static_cast<unsigned char>(name[0]) & 31);
    }
    std::array<std::array<unsigned char, 3>, (kLongest + 1) * 32> slots_{};
};
constexpr ExtendedIndex kExtendedIndex;

}  // namespace

Tag DefaultTagNamed(std::string_view atName) {
    if (atName.size() < 2 || atName[0] != '@') {
        return kOtherTag;
    }
    const std::string_view name = atName.substr(1);
    for (int i = 0; i < kReadTagNames; ++i) {
        if (name == kTagNames[i].name) {
            return kTagNames[i].tag;
        }
    }
    return kOtherTag;
}

Tag ExtendedTagNamed(std::string_view atName) {
    if (atName.size() < 2 || atName[0] != '@') {
        return kOtherTag;
    }
    const std::string_view name = atName.substr(1);
    if (name.size() > ExtendedIndex::kLongest) {
        return kOtherTag;
    }
    for (const unsigned char i : kExtendedIndex.Candidates(name)) {
        if (i == ExtendedIndex::kEmpty) {
            break;
        }
        const TagName& t = kTagNames[i];
        if (EqualsIgnoringCase(name, t.name)) {
            return t.tag;
        }
    }
    return kOtherTag;
}

Tag MeantTag(std::string_view word) {
    for (const TagName& t : kTagNames) {
        if (t.tag <= kParamTag && EqualsIgnoringCase(word, t.name)) {
            return t.tag;
        }
    }
    return kOtherTag;
}

std::string_view NameOfTag(Tag tag) {
    for (int i = 0; i < kReadTagNames; ++i) {
        if (kTagNames[i].tag == tag) {
            return kTagNames[i].name;
        }
    }
    return {};
}

}  // namespace qm
