/*
 * Turns a Method into a plain value that tests can compare and gtest can print. ViewOf copies the
 * results of the getters into the fields, the defaulted == compares these one by one, and
 * operator<< writes them out when a comparison fails.
 */
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/model/Method.h"

namespace qm::test {

// Everything a Method carries, as plain values, so a table can spell out the expected result
// with designated initializers and a failure prints every field.
struct MethodView {
    // A field that a table leaves out is expected to be empty. The order of the fields matters
    // twice: designated initializers must follow it, and ViewOf fills them by position.
    std::string name{};
    std::string desc{};
    std::string example{};
    std::string ret{};
    std::string since{};
    std::string usage{};
    std::string author{};
    std::string version{};
    std::vector<std::pair<std::string, std::string>> params{};
    bool operator==(const MethodView&) const = default;
};

inline MethodView ViewOf(const Method& m) {
    MethodView v{m.MethodName(),  m.Description(), m.Example(),
                 m.ReturnValue(), m.Since(),       m.Usage(),
                 m.Author(),      m.Version(),     {}};
    // A null list and an empty one give the same view, so a test that cares about the difference
    // must ask Parameters() itself.
    if (m.Parameters()) {
        for (const Parameter& p : *m.Parameters()) {
            v.params.emplace_back(p.ParameterName(), p.ParameterDescription());
        }
    }
    return v;
}

inline std::ostream& operator<<(std::ostream& os, const MethodView& v) {
    // Line breaks and tabs are spelled out so that "\r\n" and "\n" can be told apart in a failure;
    // other bytes go out as they are.
    auto q = [&os](const char* label, const std::string& s) {
        os << "\n  " << label << ": \"";
        for (char c : s) {
            switch (c) {
                case '\r':
                    os << "\\r";
                    break;
                case '\n':
                    os << "\\n";
                    break;
                case '\t':
                    os << "\\t";
                    break;
                default:
                    os << c;
            }
        }
        os << '"';
    };
    q("name", v.name);
    q("desc", v.desc);
    q("example", v.example);
    q("return", v.ret);
    q("since", v.since);
    q("usage", v.usage);
    q("author", v.author);
    q("version", v.version);
    for (const auto& [n, d] : v.params) {
        q("param name", n);
        q("param desc", d);
    }
    return os;
}

}  // namespace qm::test
