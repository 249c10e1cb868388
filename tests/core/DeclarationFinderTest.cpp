// Finding the declaration lines of a text, which the finder does many bytes at a time.

#include "core/scan/DeclarationFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/Ascii.h"
#include "core/scan/LineStore.h"

namespace qm {
namespace {

// The declarations of the store found one line and one phrase at a time: the plain reading
// of the rule.
std::vector<std::pair<long, std::size_t>> PlainDeclarations(const LineStore& lines) {
    const std::string_view phrases[] = {"public function", "private function", "public sub",
                                        "private sub"};
    std::vector<std::pair<long, std::size_t>> found;
    for (long i = 1; i <= lines.Count(); ++i) {
        std::string lower(lines.LineView(i));
        for (char& c : lower) {
            c = ToLowerAscii(c);
        }
        for (std::string_view phrase : phrases) {
            const std::size_t at = lower.find(phrase);
            if (at != std::string::npos) {
                found.emplace_back(i, at);
                break;
            }
        }
    }
    return found;
}

std::vector<std::pair<long, std::size_t>> Found(const LineStore& lines) {
    std::vector<std::pair<long, std::size_t>> found;
    for (const Declaration& d : FindDeclarations(lines)) {
        found.emplace_back(d.line, d.pos);
    }
    return found;
}

// A phrase at every place in a group of bytes looked at together, beside bytes that differ
// from "p" in one bit, phrases with such a byte inside, and phrases cut short by the end of a
// line or of the text.
TEST(DeclarationFinder, PhrasesAreFoundAtEveryPlaceAmongLookAlikeBytes) {
    const std::string lookAlikes[] = {"P", "q", "\xf0", "\xd0", "0", "pu", "pr", "Pub"};
    // A NUL differs from a space only in the bit that lower-cases a letter.
    const std::string phrases[] = {"Public Sub A()",
                                   "PRIVATE function B",
                                   "private Sub C",
                                   "public functio",
                                   "public  sub",
                                   std::string("public\0sub D", 12),
                                   std::string("Private\0Function E", 18)};
    for (std::size_t lead = 0; lead < 34; ++lead) {
        for (const std::string& odd : lookAlikes) {
            for (const std::string& phrase : phrases) {
                const std::string text = std::string(lead, 'x') + odd + phrase + "\r\n" + odd +
                                         std::string(lead % 7, ' ') + phrase + odd + "\n" +
                                         phrase.substr(0, lead % phrase.size()) + "\n";
                SCOPED_TRACE(testing::PrintToString(text));
                LineStore lines;
                lines.Fill(text);
                EXPECT_EQ(Found(lines), PlainDeclarations(lines));
            }
        }
    }
}

}  // namespace
}  // namespace qm
