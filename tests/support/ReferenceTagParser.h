#pragma once

// The tag parser written out plainly, step by step as the comment convention defines it:
// every entry cut out of the remaining text as a copy, its tag name cleaned, each field
// converted on its own. The scanner's parser takes shortcuts; the tests and the fuzzer hold it
// to this model.

#include <memory>
#include <string>
#include <string_view>

#include "core/model/Method.h"
#include "core/model/Methods.h"
#include "core/model/Parameters.h"

namespace qm::test {

inline std::string ApostrophesToCrLf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\'') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

inline Method ReferenceParse(const std::string& comments, std::string name) {
    std::string_view remaining(comments);
    const auto trim = [](std::string t) {
        const std::size_t first = t.find_first_not_of(' ');
        if (first == std::string::npos) {
            return std::string();
        }
        return t.substr(first, t.find_last_not_of(' ') - first + 1);
    };
    const auto clean = [&trim](std::string t) {
        t = trim(t);
        for (char& c : t) {
            if (c == '\n' || c == '"' || c == '\t') {
                c = ' ';
            }
        }
        return trim(t);
    };
    std::string desc, example, ret, since, usage, author, version;
    auto params = std::make_shared<Parameters>();
    // The remaining text is a view that drops its front, so that cutting costs nothing.
    for (std::size_t s = remaining.find("'@"); s != std::string::npos; s = remaining.find("'@")) {
        const std::size_t next = remaining.find("'@", s + 1);
        const std::string entry(remaining.substr(s, next == std::string::npos ? next : next - s));
        remaining.remove_prefix(s + 1);
        const std::size_t space = entry.find(' ');
        if (space == std::string::npos) {
            continue;
        }
        const std::string tag = clean(entry.substr(0, space + 1)).substr(1);
        const std::string text = trim(entry.substr(space));
        std::string* field = tag == "@desc"      ? &desc
                             : tag == "@example" ? &example
                             : tag == "@return"  ? &ret
                             : tag == "@since"   ? &since
                             : tag == "@usage"   ? &usage
                             : tag == "@author"  ? &author
                             : tag == "@version" ? &version
                                                 : nullptr;
        if (field != nullptr) {
            *field = text;
        } else if (tag == "@param") {
            std::string p = ApostrophesToCrLf(text);
            for (char& c : p) {
                if (c == '\t') {
                    c = ' ';
                }
            }
            const std::size_t split = p.find(' ');
            params->Add(p.substr(0, split),
                        split == std::string::npos ? std::string() : p.substr(split + 1));
        }
    }
    Methods one;
    return one.Add(ApostrophesToCrLf(name), ApostrophesToCrLf(desc), ApostrophesToCrLf(example),
                   params, ApostrophesToCrLf(ret), ApostrophesToCrLf(since),
                   ApostrophesToCrLf(usage), ApostrophesToCrLf(author), ApostrophesToCrLf(version));
}

}  // namespace qm::test
