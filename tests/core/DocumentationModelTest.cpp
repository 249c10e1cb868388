// The Method, Parameter and collection classes the scanner fills and the pages read.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/Methods.h"
#include "core/model/Parameters.h"

namespace qm {
namespace {

// The loop takes the address of each accessor's result, so these getters must return references to
// strings held by the Method; returning by value would not compile here.
TEST(DocumentationModel, NewMethodReadsEmpty) {
    const Method m;
    for (const std::string* field :
         {&m.MethodName(), &m.Description(), &m.Example(), &m.ReturnValue(), &m.Since(), &m.Usage(),
          &m.Author(), &m.Version()}) {
        EXPECT_EQ(*field, "");
    }
    // A new Method has no collection at all, not an empty one, so code that walks the parameters
    // must know that one was set.
    EXPECT_EQ(m.Parameters(), nullptr);
}

TEST(DocumentationModel, AddSetsEveryFieldAndSharesTheParameters) {
    auto params = std::make_shared<Parameters>();
    Methods methods;
    const Method& m = methods.Add("name", "desc", "example", params, "return", "since", "usage",
                                  "author", "version", "");
    EXPECT_EQ(m.MethodName(), "name");
    EXPECT_EQ(m.Description(), "desc");
    EXPECT_EQ(m.Example(), "example");
    EXPECT_EQ(m.ReturnValue(), "return");
    EXPECT_EQ(m.Since(), "since");
    EXPECT_EQ(m.Usage(), "usage");
    EXPECT_EQ(m.Author(), "author");
    EXPECT_EQ(m.Version(), "version");

    // An empty collection holds nothing; what is added later shows through the Method.
    EXPECT_EQ(m.Parameters()->Count(), 0);
    EXPECT_EQ(m.Parameters()->begin(), m.Parameters()->end());
    params->Add("a", "first", "");
    // The Add went through params and the count is read through m, so both point to one object.
    // ASSERT stops here on failure, before Item(1) asks for an item that is not there.
    ASSERT_EQ(m.Parameters()->Count(), 1);
    EXPECT_EQ(m.Parameters()->Item(1).ParameterName(), "a");
    EXPECT_EQ(m.Parameters()->Item(1).ParameterDescription(), "first");
}

TEST(DocumentationModel, CollectionsKeepInsertionOrderAndAllowEqualItems) {
    Methods methods;
    Parameters params;
    // "a" comes twice, so a collection that sorted the names or dropped a repeat would fail the
    // comparison below.
    for (const char* n : {"c", "a", "b", "a"}) {
        methods.Add(n, "", "", nullptr, "", "", "", "", "", "");
        params.Add(n, "", "");
    }
    std::vector<std::string> fromMethods, fromParams;
    for (const Method& m : methods) {
        fromMethods.push_back(m.MethodName());
    }
    for (const Parameter& p : params) {
        fromParams.push_back(p.ParameterName());
    }
    const std::vector<std::string> order = {"c", "a", "b", "a"};
    EXPECT_EQ(fromMethods, order);
    EXPECT_EQ(fromParams, order);
    EXPECT_EQ(methods.Count(), 4);
    EXPECT_EQ(methods.Item(2).MethodName(), "a");
}

TEST(DocumentationModel, KeysAndPositions) {
    Parameters params;
    params.Add("one", "", "k1");
    params.Add("two", "", "");
    params.Add("three", "", "k3");
    EXPECT_EQ(params.Item("k3").ParameterName(), "three");
    EXPECT_EQ(params.Item(2).ParameterName(), "two");
    // A key already in use throws and adds nothing, which the Count of 3 below confirms.
    EXPECT_THROW(params.Add("again", "", "k1"), std::exception);
    EXPECT_THROW(params.Item("none"), std::exception);
    // Positions run from 1 to Count, so with three items 0 and 4 are the nearest ones outside.
    EXPECT_THROW(params.Item(0), std::exception);
    EXPECT_THROW(params.Item(4), std::exception);
    EXPECT_EQ(params.Count(), 3);

    // Positions close up after each removal: "three" goes from 3 to 2 and then to 1.
    params.Remove("k1");
    params.Remove(1);  // "two" is first now
    ASSERT_EQ(params.Count(), 1);
    EXPECT_EQ(params.Item(1).ParameterName(), "three");
    // The key went with its item, so removing it again is an error.
    EXPECT_THROW(params.Remove("k1"), std::exception);
}

}  // namespace
}  // namespace qm
