#pragma once

// The inputs that the fuzzers' replays run in the ordinary test build: the files of the named
// folders below the fuzzers' folder (seeds, the inputs a fuzzer once broke something with) and
// every source of the sample project, real-looking sources, in name order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace qm::fuzz {

inline std::vector<std::filesystem::path> ReplayCases(std::initializer_list<const char*> dirs) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const char* dir : dirs) {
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

// A case's name in the test's name: its folder and file, every other byte "_".
inline std::string ReplayCaseName(const testing::TestParamInfo<std::filesystem::path>& info) {
    std::string name =
        info.param.parent_path().filename().string() + "_" + info.param.filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

}  // namespace qm::fuzz
