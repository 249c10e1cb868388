// Finding the declaration lines of a text, which the finder does many bytes at a time.

#include "core/scan/DeclarationFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/Ascii.h"
#include "core/scan/Grammar.h"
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

// The extended reading's finder skips each line's indentation many bytes at a time: after
// indentation of every length around the size of those steps, in blanks and tabs, on lines
// that end there or run on into the next, it finds what the plain reading of each line finds.
TEST(DeclarationFinder, HeadsAreFoundAfterIndentationOfEveryLength) {
    const std::string heads[] = {"Sub A()", "Friend Function B", "Su", "Sub", "x = 1", ""};
    const std::string blanks[] = {" ", "\t", " \t"};
    for (std::size_t n = 0; n < 40; ++n) {
        for (const std::string& blank : blanks) {
            std::string indent;
            while (indent.size() < n) {
                indent += blank;
            }
            indent.resize(n);
            for (const std::string& head : heads) {
                const std::string text = indent + head + "\r\n" + indent + "\r\n" + indent +
                                         "Sub C()\n" + indent + head + "\r\n" + indent + head;
                SCOPED_TRACE(testing::PrintToString(text));
                LineStore lines;
                lines.Fill(text);
                std::vector<std::pair<long, std::size_t>> plain;
                for (long i = 1; i <= lines.Count(); ++i) {
                    const LineHead h = HeadOfLine(lines.LineView(i));
                    if (h.head != Head::kNone) {
                        plain.emplace_back(i, h.text.pos);
                    }
                }
                std::vector<std::pair<long, std::size_t>> found;
                for (const Declaration& d : FindDeclarations(lines, Reading::kExtended)) {
                    found.emplace_back(d.line, d.pos);
                }
                EXPECT_EQ(found, plain);
            }
        }
    }
}

// The one reading of a declaration that the scanner, the check and the site share: the head
// it is, and the word after the head's words, which names it.
TEST(Grammar, ReadsTheHeadAndTheNameOfADeclaration) {
    constexpr Head kNo = Head::kNone;
    constexpr Head kBody = Head::kProcedure;
    constexpr Head kBodyless = Head::kBodyless;
    struct Row {
        std::string text;
        Head head;
        std::string name;   // the word after the head's words, as written
        std::string words;  // the head's words read, one blank between them
    };
    const Row rows[] = {
        {"Public Function Add(a) As Long", kBody, "Add", "Public Function"},
        {"private sub Tidy", kBody, "Tidy", "private sub"},
        {"Friend Static Sub Keep()", kBody, "Keep", "Friend Static Sub"},
        {"Public Default Property Let Item(v)", kBody, "Item", "Public Default Property Let"},
        {"Property Set Obj(o)", kBody, "Obj", "Property Set"},
        {"Sub _Hidden()", kBody, "_Hidden", "Sub"},
        {"Sub [Odd Name]()", kBody, "[Odd Name]", "Sub"},
        {"Public  Sub\tWide()", kBody, "Wide", "Public Sub"},
        {"Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long", kBodyless,
         "GetTickCount", "Private Declare PtrSafe Function"},
        {"Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)", kBodyless, "Sleep",
         "Declare Sub"},
        {"Public Event Changed(ByVal v As Long)", kBodyless, "Changed", "Public Event"},
        // Names of letters beyond ASCII, in any code page, from their first byte on.
        {"Public Sub SetA\xf1o(ByVal a\xf1o As Long)", kBody, "SetA\xf1o", "Public Sub"},
        {"Public Sub SetA\xc3\xb1o()", kBody, "SetA\xc3\xb1o", "Public Sub"},
        {"Sub \xe8\xae\xa1\xe7\xae\x97()", kBody, "\xe8\xae\xa1\xe7\xae\x97", "Sub"},
        // No head: the words read as far as they go, and the word after them.
        {"Public Subtotal As Long", kNo, "Subtotal", "Public"},
        {"Public Functionality x", kNo, "Functionality", "Public"},
        {"Public Sub(x)", kNo, "", "Public Sub"},
        {"Public Sub", kNo, "", "Public Sub"},
        {"Public Sub 1st()", kNo, "1st", "Public Sub"},
        {"Public Property Value()", kNo, "Value", "Public Property"},
        {"Public Static Declare Function F Lib \"k\" ()", kNo, "F",
         "Public Static Declare Function"},
        {"Static Event Changed()", kNo, "Changed", "Static Event"},
        {"Declare Property Get P()", kNo, "P", "Declare Property Get"},
        {" Public Sub Indented()", kNo, "Indented", "Public Sub"},
        {"Public.Sub X", kNo, "", "Public"},
        {"Dim x As Long", kNo, "Dim", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.text));
        const DeclarationForm form = ReadDeclaration(row.text);
        EXPECT_EQ(form.head, row.head);
        EXPECT_EQ(HeadOf(row.text), row.head);
        EXPECT_EQ(form.name, row.name);
        EXPECT_EQ(row.text.substr(form.nameAt, row.name.size()), row.name);
        std::string words;
        for (std::size_t w = 0; w < form.count; ++w) {
            words += (w == 0 ? "" : " ") + std::string(form.words[w]);
        }
        EXPECT_EQ(words, row.words);
    }
}

}  // namespace
}  // namespace qm
