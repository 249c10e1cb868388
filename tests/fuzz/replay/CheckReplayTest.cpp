// Every seed of the fuzzers, every input a fuzzer once broke something with and every source
// of the sample project, through the properties of check and of --fix, in the ordinary test
// build (and so in the sanitizer build too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/CheckProperties.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Cases() {
    std::vector<fs::path> files;
    for (const char* dir : {"corpus", "corpus-check", "regressions"}) {
        const fs::path folder = fs::path(QM_FUZZ_DIR) / dir;
        if (!fs::is_directory(folder)) {
            continue;
        }
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.is_regular_file()) {
                files.push_back(e.path());
            }
        }
    }
    for (const auto& e : fs::recursive_directory_iterator(QM_EXAMPLES_DIR)) {
        if (e.is_regular_file()) {
            files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string CaseName(const testing::TestParamInfo<fs::path>& info) {
    std::string name =
        info.param.parent_path().filename().string() + "_" + info.param.filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

class CheckReplay : public testing::TestWithParam<fs::path> {};

TEST_P(CheckReplay, KeepsEveryPropertyOfCheckAndFix) {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ("", qm::fuzz::CheckCheckProperties(bytes)) << GetParam();
    EXPECT_EQ("", qm::fuzz::CheckFixProperties(bytes)) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Inputs, CheckReplay, testing::ValuesIn(Cases()), CaseName);

}  // namespace
