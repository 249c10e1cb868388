#pragma once

// The procedure scan written out plainly, declaration by declaration: each line lower-cased
// and searched for the four phrases in their order, the declaration text taken with its
// continuation lines, its comment text gathered with GetFunctionComments and parsed with
// ParseMethodComments as it stands. GetFunctions takes shortcuts; the tests, the fuzzer and
// the benchmarks hold it to this reading. Also the line store's rule read plainly.

#include <string>
#include <string_view>
#include <vector>

#include "core/model/Methods.h"
#include "core/scan/Quillmark.h"
#include "testkit/CrLfTwin.h"

namespace qm::test {

// Where the declaration phrase of the line starts, or npos: the first phrase of the order
// "public function", "private function", "public sub", "private sub" that occurs decides.
inline std::size_t PlainDeclarationPosition(std::string_view line) {
    std::string lower(line);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const char* phrase :
         {"public function", "private function", "public sub", "private sub"}) {
        const std::size_t at = lower.find(phrase);
        if (at != std::string::npos) {
            return at;
        }
    }
    return std::string::npos;
}

inline void GetFunctionsByDeclaration(Quillmark& q, Methods& oMethods) {
    const long count = q.Count();
    for (long i = 1; i <= count; ++i) {
        const std::size_t pos = PlainDeclarationPosition(q.LineView(i));
        if (pos == std::string::npos) {
            continue;
        }
        std::string declaration = q.Line(i).substr(pos);
        // While the line taken last ends with "_", the next one is appended as stored; one
        // continued on the last stored line ends there.
        for (long last = i;
             last < count && !q.LineView(last).empty() && q.LineView(last).back() == '_';) {
            ++last;
            declaration += q.LineView(last);
        }
        std::string comments = q.GetFunctionComments(i);
        q.ParseMethodComments(comments, declaration, oMethods);
    }
}

// The lines of a text as the store keeps them: every lone LF made CR LF, then cut at CR LF,
// each later line beginning with the LF of its pair; text after the last pair is dropped.
inline std::vector<std::string> SplitLines(const std::string& text) {
    const std::string twin = CrLfTwin(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cr = twin.find("\r\n", start);
        if (cr == std::string::npos) {
            break;
        }
        lines.emplace_back(twin, start, cr - start);
        start = cr + 1;  // the next line begins with the LF of this pair
    }
    return lines;
}

}  // namespace qm::test
