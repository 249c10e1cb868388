// The ordered collections give their items storage only with the first item; an empty one,
// a copied one and a moved one still behave as collections.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/Parameters.h"

namespace qm {
namespace {

std::vector<std::string> Names(const Parameters& p) {
    std::vector<std::string> names;
    for (const Parameter& each : p) {
        names.push_back(each.ParameterName());
    }
    return names;
}

TEST(CollectionStorage, EmptyCopiedAndMovedCollections) {
    const Parameters empty;
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_TRUE(empty.begin() == empty.end());
    EXPECT_THROW(empty.Item(1), std::out_of_range);
    EXPECT_THROW(empty.Item("k"), std::out_of_range);

    Parameters original;
    Parameter& first = original.Add("a", "first", "");
    original.Add("b", "second", "key");
    for (int i = 0; i < 100; ++i) {
        original.Add("n" + std::to_string(i), "", "");
    }
    // Items added later leave the first one where it was.
    EXPECT_EQ(&first, &original.Item(1));

    Parameters copy = original;
    copy.Add("c", "only in the copy", "");
    copy.Item(1).SetParameterDescription("changed in the copy");
    EXPECT_EQ(original.Count(), 102);
    EXPECT_EQ(copy.Count(), 103);
    EXPECT_EQ(original.Item(1).ParameterDescription(), "first");
    EXPECT_EQ(copy.Item("key").ParameterDescription(), "second");
    EXPECT_THROW(copy.Add("d", "", "key"), std::invalid_argument);

    Parameters assigned;
    assigned.Add("x", "", "");
    assigned = copy;
    EXPECT_EQ(Names(assigned), Names(copy));

    Parameters moved = std::move(copy);
    EXPECT_EQ(moved.Count(), 103);
    EXPECT_EQ(moved.Item(103).ParameterName(), "c");

    moved.Remove("key");
    moved.Remove(1);
    EXPECT_EQ(moved.Count(), 101);
    EXPECT_EQ(moved.Item(1).ParameterName(), "n0");
    EXPECT_THROW(moved.Item("key"), std::out_of_range);
}

// Keys stay with their items when most items have none: removed before any key was given, and
// given to an item after many without one.
TEST(CollectionStorage, KeysFollowTheirItems) {
    Parameters p;
    p.Add("a", "", "");
    p.Add("b", "", "");
    p.Remove(1);
    p.Add("c", "", "c-key");
    p.Add("d", "", "");
    p.Add("e", "", "e-key");
    EXPECT_EQ(p.Item("c-key").ParameterName(), "c");
    EXPECT_EQ(p.Item("e-key").ParameterName(), "e");
    p.Remove("c-key");
    EXPECT_EQ(Names(p), (std::vector<std::string>{"b", "d", "e"}));
    EXPECT_EQ(p.Item("e-key").ParameterName(), "e");
    EXPECT_THROW(p.Item(""), std::out_of_range);
}

}  // namespace
}  // namespace qm
