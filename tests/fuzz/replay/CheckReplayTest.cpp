// Every seed of the fuzzers, every input a fuzzer once broke something with and every source
// of the sample project, through the properties of check and of --fix, in the ordinary test
// build (and so in the sanitizer build too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/CheckProperties.h"
#include "tests/fuzz/ReplayCases.h"

namespace {

namespace fs = std::filesystem;

class CheckReplay : public testing::TestWithParam<fs::path> {};

TEST_P(CheckReplay, KeepsEveryPropertyOfCheckAndFix) {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ("", qm::fuzz::CheckCheckProperties(bytes)) << GetParam();
    EXPECT_EQ("", qm::fuzz::CheckFixProperties(bytes)) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Inputs, CheckReplay,
                         testing::ValuesIn(qm::fuzz::ReplayCases({"corpus", "corpus-check",
                                                                  "regressions"})),
                         qm::fuzz::ReplayCaseName);

}  // namespace
