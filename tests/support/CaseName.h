#pragma once

#include <cctype>
#include <string>

namespace qm::test {

// The name of a table case as a GoogleTest parameter name: every character that is not a
// letter or digit becomes an underscore. Use as the last argument of INSTANTIATE_TEST_SUITE_P
// for cases that carry a `name` member.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string n = info.param.name;
        for (char& ch : n) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return n;
    }
};

}  // namespace qm::test
