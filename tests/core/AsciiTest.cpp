// The one compare of words in any letter case: ASCII letters only, every other byte as it is.

#include "core/base/Ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace qm {
namespace {

TEST(Ascii, ComparesIgnoringTheCaseOfASCIILettersOnly) {
    struct Row {
        std::string_view a;
        std::string_view b;
        bool equal;
        bool prefix;  // whether a begins with b
    };
    const Row rows[] = {
        {"Public", "PUBLIC", true, true},
        {"pUbLiC Sub", "public", false, true},
        {"", "", true, true},
        {"Sub", "Subs", false, false},
        // Bytes that differ from a letter in the bit of its case are no letters.
        {"@desc", "`desc", false, false},
        {"[x]", "{x}", false, false},
        {"\xc3\xb1", "\xc3\x91", false, false},
        {"A\xf1o", "a\xf1O", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.a) + " " + testing::PrintToString(row.b));
        EXPECT_EQ(EqualsIgnoringCase(row.a, row.b), row.equal);
        EXPECT_EQ(EqualsIgnoringCase(row.b, row.a), row.equal);
        EXPECT_EQ(StartsWithIgnoringCase(row.a, row.b), row.prefix);
    }
}

}  // namespace
}  // namespace qm
