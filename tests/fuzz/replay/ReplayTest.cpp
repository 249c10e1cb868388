// Every seed, every input the fuzzer once broke something with and every source of the sample
// project, run through the fuzzer's property checks in the ordinary test build (and so in the
// sanitizer build too).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/PageProperties.h"
#include "tests/fuzz/ReplayCases.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class FuzzReplay : public testing::TestWithParam<fs::path> {};

TEST_P(FuzzReplay, KeepsEveryPageProperty) {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};

    // The copy that CreateFileReport reads goes below a folder whose name has an apostrophe.
    const qm::test::TempFolder tmp;
    const std::string folder = tmp.At("it's here");
    fs::create_directories(folder);
    EXPECT_EQ("", qm::fuzz::CheckPageProperties(bytes, folder)) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay,
                         testing::ValuesIn(qm::fuzz::ReplayCases({"corpus", "regressions"})),
                         qm::fuzz::ReplayCaseName);

}  // namespace
