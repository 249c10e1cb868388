// GetFunctions builds the Methods from lines classified once; the plain scan gathers
// and parses the comment text of every declaration as it stands. Both must give the same
// Methods, field for field, on every input.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/scan/Quillmark.h"
#include "testkit/PlainScan.h"
#include "tests/core/MethodView.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/ReferenceTagParser.h"

namespace qm {
namespace {

using test::MethodView;
using test::RecordingPrompts;

// Turns each Method into a comparable view, in the order the scan stored them. The tests compare
// these vectors with ==, so a Method that is missing, doubled or out of place fails just as a
// differing field does.
std::vector<MethodView> Views(const Methods& methods) {
    std::vector<MethodView> views;
    for (const Method& m : methods) {
        views.push_back(test::ViewOf(m));
    }
    return views;
}

// The results of the two scans over one text, kept apart so that a test can also check the count
// of one side by itself.
struct Scans {
    std::vector<MethodView> fast;
    std::vector<MethodView> plain;
};

// Fills one scanner once and runs both scans on it, so both start from the same stored lines and a
// difference comes from the scans themselves. A fault in cutting the text into lines would reach
// both alike and stay unseen here; LineStoreHoldsTheLinesOfSplitLines covers that.
Scans ScanBothWays(const std::string& text) {
    RecordingPrompts prompts;
    Quillmark q(prompts);
    q.ReadTextIntoCollection(text);
    Methods fast;
    Methods plain;
    q.GetFunctions(fast);
    test::GetFunctionsByDeclaration(q, plain);
    return {Views(fast), Views(plain)};
}

struct Case {
    std::string name;
    std::string text;
    std::size_t methods;  // how many declarations the text holds
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as Case. Without it a failing parameter would not be shown by its name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Serves the TEST_P below only. The plain TEST(ScanPaths, ...) cases further down share the name
// but derive from testing::Test, and they run as "ScanPaths" while the parameterised ones run as
// "TrickyInputs/ScanPaths", which matters when filtering.
class ScanPaths : public testing::TestWithParam<Case> {};

TEST_P(ScanPaths, FastScanGivesTheMethodsOfThePlainScan) {
    const Case& c = GetParam();
    const Scans s = ScanBothWays(c.text);
    // Equality alone would also hold if both scans found nothing, so the count written by hand in
    // the case pins the plain side first, and the next check ties the fast side to it.
    EXPECT_EQ(s.plain.size(), c.methods);
    EXPECT_EQ(s.fast, s.plain);
}

// The number that ends each case counts the lines that declare something, not the phrases:
// "several phrases in one line" holds four phrases on two lines and expects 2. A phrase inside a
// comment counts too, which is why the case of comment lines only expects 2, while a declaration
// after the last line break does not count.
INSTANTIATE_TEST_SUITE_P(
    TrickyInputs, ScanPaths,
    testing::Values(
        Case{"blank lines inside the block above and below",
             "x\r\n'@desc One\r\n\r\n  \r\n' two\r\n\r\nPublic Sub A()\r\n\r\n'@return r\r\n"
             "\r\n' more\r\ny = 1\r\n",
             1},
        Case{"quotes: a line of quotes is blank above and code below",
             "x\r\n'@desc \"quoted\" word\r\n\" \"\r\nPublic Sub A()\r\n\"\"\r\n'@return r\r\n", 1},
        Case{"a quote before the apostrophe makes a comment above but code below",
             "x\r\n\"'@desc above\r\nPublic Sub A()\r\n\"'@return below\r\n'@since 2\r\n", 1},
        Case{"marker split across lines is no marker",
             "x\r\n'text '\r\n'@desc real '\r\n' @return not a tag\r\nPublic Sub A()\r\n"
             "'\r\n'@usage u\r\n",
             1},
        Case{"marker in the declaration line itself is not gathered",
             "x\r\n' plain\r\nPublic Sub A() '@desc in the line\r\n' below\r\n", 1},
        Case{"continuation lines of a declaration end the downward walk",
             "x\r\n'@desc Adds.\r\nPublic Function Add(a, _\r\n  b) ' sum\r\n'@return s\r\n", 1},
        Case{"declarations inside a comment block, with and without markers",
             "x\r\n'@desc top\r\n' public sub One\r\n' Private Function Two '@param p q\r\n"
             "'@param a b\r\n' private sub Three\r\n'@return last\r\n' public function Four\r\n",
             4},
        Case{"comment lines only, none with a marker", "' public sub A\r\n' public sub B\r\n", 2},
        Case{"an entry runs from the upward part into the downward part",
             "x\r\n'@desc starts above\r\n' and goes on\r\nPublic Sub A()\r\n' and below\r\n"
             "'@param p\r\n",
             1},
        Case{"markers only below the declaration, after plain comments",
             "x\r\n' plain above\r\nPublic Sub A()\r\n' plain\r\n\t' tabbed\r\n'@desc d\r\n'\r\n",
             1},
        Case{"tabs, lone CR and lone LF inside comment lines",
             "x\r\n\t'@desc\ta\rb\nc\t\r\n'@param\tn\td\r\nPublic Sub A()\r\n\t'@example\te\t\r\n",
             1},
        Case{"entries with no space, empty tags and unknown tags",
             "x\r\n'@desc'@param\r\n'@\r\n'@see x\r\n'@Desc y\r\n'@param\r\nPublic Sub A()\r\n", 1},
        Case{"declaration on the first and on the last line",
             "'@desc first public sub A\r\n' middle\r\nprivate sub B '@desc x\r\n", 2},
        Case{"a declaration continued on the last stored line",
             "x\r\n'@desc d\r\nPublic Sub A(a, _\r\n", 1},
        Case{
            "code between blocks stops each walk",
            "x\r\n'@desc one\r\nDim a\r\n'@desc two\r\nPublic Sub A()\r\nDim b\r\n'@desc three\r\n",
            1},
        Case{"several phrases in one line and in other letter case",
             "x\r\n'@desc d\r\nPRIVATE SUB a: Public Function b\r\nPublic Sub c ' private sub\r\n",
             2},
        Case{"a phrase twice in one line: the first occurrence, by the order of the phrases",
             "x\r\nPublic Sub A() ' calls Public Sub B\r\nprivate sub a public sub b private sub c "
             "public function d\r\n",
             2},
        Case{"LF breaks lines as CR LF does", "'@desc a\nPublic Sub A()\n", 1},
        Case{"no line break at all gives no lines", "'@desc a\rPublic Sub A()", 0},
        Case{"text after the last CR LF is not stored",
             "'@desc a\r\nPublic Sub A()\r\nPublic Sub B()", 1}),
    test::CaseName{});

// Blocks in which most comment lines carry a marker and read as a declaration: each Method
// takes its values from entries spread over a long block shared with its neighbours, above
// and below, the shape where the walks' reuse and the entries taken from where they lie
// matter most. Line i of a block is line(i), each followed by CR LF.
struct DenseCase {
    std::string name;
    // A plain function pointer, so the lambdas in the table must not capture anything. Tables they
    // need are static locals, and everything that varies has to come from i.
    std::string (*line)(int i);
    std::string before;  // the text before the block
    std::string after;   // and after it
};

void PrintTo(const DenseCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Num(int i) {
    return std::to_string(i);
}

// The line functions pick their shape from i modulo a small number, and i starts at 1. The entry
// at index 0 of a table is therefore first used when i reaches the table's length, so the very
// short blocks never contain it.
const DenseCase kDenseCases[] = {
    {"unknown tag on every declaration", [](int i) { return "'@zz public sub f" + Num(i); },
     "x\r\n", "y\r\n"},
    {"known tag on every declaration", [](int i) { return "'@desc public sub f" + Num(i); }, "",
     ""},
    {"param on every declaration", [](int i) { return "'@param p" + Num(i) + " public sub f"; },
     "x\r\n", ""},
    {"mixed tags, several per line",
     [](int i) {
         static const char* const kTags[] = {"'@desc ", "'@zz ",     "'@param ",   "'@return ",
                                             "'@see ",  "'@since ",  "'@Desc ",    "'@",
                                             "'@usage", "'@author ", "'@version ", "'@example "};
         // Every third line gets a second marker from another step through the table. For i = 3
         // the first is kTags[3] and the second kTags[21 % 12 = 9], which gives "'@return d3
         // public sub f3 '@author more".
         return std::string(kTags[i % 12]) + "d" + Num(i) + " public sub f" + Num(i) +
                (i % 3 == 0 ? std::string(" ") + kTags[(i * 7) % 12] + "more" : "");
     },
     "x\r\n", "y\r\n"},
    {"blank and quote-only lines between",
     [](int i) {
         return i % 3 == 0   ? std::string(i % 2 == 0 ? "" : "  \t")
                : i % 5 == 0 ? std::string("\"\"")
                             : "'@desc public sub f" + Num(i);
     },
     "x\r\n", ""},
    {"continued declarations and marker-less comment lines",
     [](int i) {
         // A cycle of four lines: a declaration left open with an underscore, a comment line that
         // closes it and carries its own marker, a function under an unknown tag, then prose. A
         // block of 1 line ends on the open declaration, with the code line "y" right after it.
         return i % 4 == 0   ? std::string("' more prose of the entry")
                : i % 4 == 1 ? "'@desc public sub f" + Num(i) + "(a, _"
                : i % 4 == 2 ? "'  b) '@param b" + Num(i) + " _"
                             : "'@zz private function g" + Num(i);
     },
     "x\r\n", "y\r\n"},
    {"entries that run on over plain comment lines and declarations",
     [](int i) { return i % 7 == 0 ? "'@return r" + Num(i) : "' public sub p" + Num(i) + " text"; },
     "", ""},
    {"tags with nothing after them, or no space before the next marker",
     [](int i) {
         static const char* const kLines[] = {"'@desc'@param x public sub a",
                                              "'@desc public sub b",
                                              "'@param",
                                              "'@return   '@desc public sub c",
                                              "'@since public sub d   ",
                                              "'@desc '@zz public sub e"};
         return std::string(kLines[i % 6]);
     },
     "x\r\n", ""},
    {"quotes and tabs cleaned differently above and below",
     [](int i) {
         // Even lines put a tab before the apostrophe and quotes around a word; odd lines put a
         // quote directly behind the tag and another at the end, so neighbouring entries need
         // different cleaning.
         return i % 2 == 0 ? "\t'@desc \"q" + Num(i) + "\" public sub f"
                           : "'@desc\"x public sub g" + Num(i) + " \"";
     },
     "x\r\n", "y\r\n"},
    {"LF line breaks", [](int i) { return "'@param a" + Num(i) + " b public sub f\n'"; }, "x\n",
     "y\n"},
};

class DenseBlocks : public testing::TestWithParam<DenseCase> {};

TEST_P(DenseBlocks, FastScanGivesTheMethodsOfThePlainScan) {
    const DenseCase& c = GetParam();
    // Sizes 1 to 3 cover blocks where a line has no neighbour or only one or two. Sizes 40 and 150
    // are longer than every cycle in the table, so each line shape occurs and entries are shared
    // over long distances.
    for (int lines : {1, 2, 3, 40, 150}) {
        std::string text = c.before;
        for (int i = 1; i <= lines; ++i) {
            // The CR LF is added here, not by the line function. The LF case already has a break
            // inside its text, so there one call yields two stored lines, the first ended by LF
            // and the second by CR LF.
            text += c.line(i) + "\r\n";
        }
        text += c.after;
        const Scans s = ScanBothWays(text);
        // EXPECT lets the remaining sizes run after a mismatch, so the output shows whether only
        // long blocks differ or short ones as well.
        EXPECT_EQ(s.fast, s.plain) << lines << " lines";
    }
}

INSTANTIATE_TEST_SUITE_P(AtDense, DenseBlocks, testing::ValuesIn(kDenseCases), test::CaseName{});

TEST(ScanPaths, RandomAtDenseBlocksGiveTheSameMethodsBothWays) {
    // Long blocks drawn from lines that are declarations with entries, entries alone, plain
    // comments, blank lines and the odd code line, in every order.
    static const char* const kLines[] = {
        "'@zz public sub A",
        "'@desc d public sub B",
        "'@param p q public sub C",
        "'@return r '@desc e",
        "' public sub D",
        "' prose",
        "'@since'@param x",
        "'@usage \"u\" public sub E",
        "\t'@author\ta",
        "",
        "\"\"",
        "Dim x",
        "' public function F(a, _",
        "'@example x _",
        "'@version '",
        "\"'@desc q public sub G",
        "'@desc",
        "'@param",
    };
    // Seeded once and carried on through all sources, so the run is repeatable but a source
    // depends on all those before it. Changing the line table, or how many numbers are drawn,
    // changes every later source.
    std::uint64_t state = 7;
    for (int source = 0; source < 1500; ++source) {
        std::string text;
        // Gives 1 to 60 lines. The first source has exactly one, because 7 >> 40 is 0.
        const std::size_t lines = 1 + (state >> 40) % 60;
        for (std::size_t i = 0; i < lines; ++i) {
            // A linear congruential step modulo 2^64; the unsigned overflow is well defined and
            // intended. The low bits of such a generator repeat after short periods, so the
            // choices below use only bits from 33 upwards.
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            text += kLines[(state >> 33) % (sizeof kLines / sizeof kLines[0])];
            text += "\r\n";
        }
        const Scans s = ScanBothWays(text);
        // The whole text is printed because the index of a source would not be enough to build it
        // again. ASSERT stops at the first mismatch instead of printing up to 1500 of them.
        ASSERT_EQ(s.fast, s.plain) << text;
    }
}

// Random sources built from the fragments that matter to the walks and the tag parser, in
// every order: each seed is one file, compared Method for Method.
class Fragments {
  public:
    // The seed is the whole starting state, so an equal seed gives an equal file on every run.
    // File() moves the state on, hence the tests make a new object for each seed.
    explicit Fragments(std::uint64_t seed) : state_(seed) {}

    std::string File() {
        // Not every entry stays one line: "'a\nb" is cut at its LF, leaving "b" as a code line
        // between comments, while the lone CR in "'a\rb" does not cut.
        static const char* const kLines[] = {
            "'@desc A description",
            "' continued prose",
            "'",
            "'@param cName The name",
            "'@param",
            "'@return The value '@since 2",
            "\t'@example\tx = 1",
            "  '@usage \"quoted\"",
            "\"'@author quoted start",
            "\" \"",
            "\"\"",
            "",
            "   ",
            "\t",
            "Dim x ' trailing",
            "x = \"'@desc in a string\"",
            "Public Sub Plain()",
            "Private Function Cont(a, _",
            "    b) As Long",
            "' public sub InComment",
            "' private function Tagged '@desc own",
            "public sub '@param p q",
            "'text '",
            "@desc after a quote",
            "'@desc'@version",
            "'@Desc wrong case",
            "Rem old",
            "'a\rb",
            "'a\nb",
            "End Sub _",
        };
        std::string text;
        // 0 to 13 fragments, so an empty file is among the inputs. The count is drawn before the
        // fragments and the tail after them; another order would give every seed a different file.
        const int lines = Below(14);
        for (int i = 0; i < lines; ++i) {
            text += kLines[Below(sizeof kLines / sizeof kLines[0])];
            text += "\r\n";
        }
        // One file in four ends in text without a line break, which the store drops, so it must
        // not affect either scan. With no fragments before it, the scanner holds no lines at all.
        if (Below(4) == 0) {
            text += "tail without a break";
        }
        return text;
    }

  private:
    // Returns a value from 0 to n - 1; n must not be 0, since it is used as a divisor. After the
    // shift 31 bits remain, so the result fits an int.
    int Below(std::size_t n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % n);
    }
    std::uint64_t state_;
};

TEST(ScanPaths, RandomSourcesGiveTheSameMethodsBothWays) {
    for (std::uint64_t seed = 1; seed <= 4000; ++seed) {
        const std::string text = Fragments(seed).File();
        const Scans s = ScanBothWays(text);
        ASSERT_EQ(s.fast, s.plain) << "seed " << seed;
    }
}

// Comment texts and names made of the pieces the tag parser reacts to, in every order.
std::string ParserText(std::uint64_t seed, int pieces) {
    // The seed is taken by value and serves as the state, so a call with the same arguments gives
    // the same text again. The failure message below relies on this to print the comments as they
    // were before parsing.
    static const char* const kPieces[] = {
        "'@desc ",    "'@param ",  "'@return", "'@since ", "'@usage ", "'@author ", "'@version ",
        "'@example ", "'@see ",    "'@Desc ",  "'@",       "'",        "@",         " ",
        "  ",         "\t",        "\"",       "\n",       "\r",       "name ",     "text",
        "'@desc\t",   "'@param\"", "' @desc ", "'@@desc ", "x'y",
    };
    std::string text;
    for (int i = 0; i < pieces; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        text += kPieces[(seed >> 33) % (sizeof kPieces / sizeof kPieces[0])];
    }
    return text;
}

TEST(ScanPaths, TagParserGivesTheMethodOfThePlainParser) {
    for (std::uint64_t seed = 1; seed <= 20000; ++seed) {
        // Comments get 0 to 16 pieces and names 0 to 3, so empty ones occur: seed 17 has empty
        // comments and seed 4 an empty name. The name starts from seed * 7 + 3 so that it does not
        // repeat the draws made for the comments.
        std::string comments = ParserText(seed, static_cast<int>(seed % 17));
        std::string name = ParserText(seed * 7 + 3, static_cast<int>(seed % 4));
        // The name is expected to be changed in place during parsing, so the expected value
        // further down has to be worked out from a copy taken now.
        const std::string nameBefore = name;
        const Method plain = test::ReferenceParse(comments, name);
        RecordingPrompts prompts;
        Quillmark q(prompts);
        Methods fast;
        q.ParseMethodComments(comments, name, fast);
        // One call must add exactly one Method whatever the text holds, even when it is empty or
        // has no marker.
        ASSERT_EQ(fast.Count(), 1);
        ASSERT_EQ(test::ViewOf(fast.Item(1)), test::ViewOf(plain))
            << "seed " << seed << " comments \"" << ParserText(seed, static_cast<int>(seed % 17))
            << "\"";
        ASSERT_EQ(name, test::ApostrophesToCrLf(nameBefore)) << "seed " << seed;
        // The parameters must be present even when no '@param occurs, so that callers can go
        // through them without a null check.
        ASSERT_NE(fast.Item(1).Parameters(), nullptr);
    }
}

TEST(ScanPaths, DeclarationsFoundInTheWholeTextAreThoseOfEachLine) {
    // Lines made of the pieces of the four phrases, in every case and order, some cut by a
    // lone CR or LF, some running into the text after the last CR LF.
    static const char* const kPieces[] = {"public",
                                          "PUBLIC",
                                          "Public",
                                          "private",
                                          "PRIVATE",
                                          " ",
                                          "  ",
                                          "\t",
                                          "function",
                                          "Function",
                                          "sub",
                                          "SUB",
                                          "p",
                                          "P",
                                          "x",
                                          "\r",
                                          "\n",
                                          "\r\n",
                                          "'",
                                          "_",
                                          "public sub",
                                          "Private Function",
                                          "PUBLIC FUNCTION",
                                          "private sub"};
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        std::string text;
        std::uint64_t state = seed;
        // 0 to 59 pieces joined with nothing between them. A phrase arises only when its parts
        // happen to meet, as "public", " " and "sub" do, and a break drawn in between splits it
        // over two lines; a scan that matched across that break would report a Method the other
        // does not.
        const int pieces = static_cast<int>(seed % 60);
        for (int i = 0; i < pieces; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            text += kPieces[(state >> 33) % (sizeof kPieces / sizeof kPieces[0])];
        }
        const Scans s = ScanBothWays(text);
        ASSERT_EQ(s.fast, s.plain) << "seed " << seed;
    }
}

TEST(ScanPaths, LineStoreHoldsTheLinesOfSplitLines) {
    for (std::uint64_t seed = 1; seed <= 500; ++seed) {
        // The added ending puts the awkward breaks into every file. After an empty file the stored
        // lines are "\r" and "\n": the first CR belongs to its line, the lone LF cuts an empty
        // line that keeps the LF of the break before it, and the last CR follows the final break
        // and is dropped.
        const std::string text = Fragments(seed).File() + "\r\r\n\n\r";
        RecordingPrompts prompts;
        Quillmark q(prompts);
        q.ReadTextIntoCollection(text);
        std::vector<std::string> lines;
        // Lines are numbered from 1, so the loop includes Count() itself.
        for (long i = 1; i <= q.Count(); ++i) {
            lines.push_back(q.Line(i));
        }
        ASSERT_EQ(lines, test::SplitLines(text)) << "seed " << seed;
    }
}

TEST(ScanPaths, LongBlockOfDeclarationsWithEntriesHereAndThere) {
    // The shape that made the plain scan slow: every line a declaration inside one block.
    std::string text;
    for (int i = 1; i <= 300; ++i) {
        text += "' public sub Step" + std::to_string(i);
        if (i % 97 == 0) {
            text += " '@desc every 97th";
        }
        if (i % 131 == 0) {
            text += " '@param p" + std::to_string(i);
        }
        text += i % 50 == 0 ? "\r\n\r\n" : "\r\n";
    }
    const Scans s = ScanBothWays(text);
    // Each of the 300 lines holds one phrase, and neither the added entries nor the empty lines
    // hold another. The check keeps the comparison below from passing on two empty results.
    ASSERT_EQ(s.plain.size(), 300u);
    EXPECT_EQ(s.fast, s.plain);
}

}  // namespace
}  // namespace qm
