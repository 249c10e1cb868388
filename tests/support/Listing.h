#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace qm::test {

// The names of the entries straight in a folder, in byte order: what a run left there, stray
// temporary files included.
inline std::set<std::string> Listing(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

}  // namespace qm::test
