// The numbered lines a scanner holds for one source file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scan/Quillmark.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::RecordingPrompts;
using test::TempFolder;

std::vector<std::string> StoredLines(const Quillmark& q) {
    std::vector<std::string> lines;
    for (long i = 1; i <= q.Count(); ++i) {
        lines.push_back(q.Line(i));
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// A CR LF pair or an LF alone cuts; each later line keeps the LF of the break before it, and
// whatever follows the last break is not stored.
const LineCase kLineCases[] = {
    {"last line without break is dropped", "X\r\nY\r\nZ", {"X", "\nY"}},
    {"empty line after the first is a lone LF", "\r\n\r\n", {"", "\n"}},
    {"final CR LF adds no empty line", "a\r\nb\r\n", {"a", "\nb"}},
    {"blank line in the middle", "a\r\n\r\nb\r\n", {"a", "\n", "\nb"}},
    {"CR-only breaks give no lines", "a\rb\r", {}},
    {"text without any break gives no lines", "Option Explicit", {}},
    {"empty file gives no lines", "", {}},
    {"lone CR stays inside its line", "a\rb\r\nc\r\n", {"a\rb", "\nc"}},
    {"CR before the pair belongs to the line", "a\r\r\nb\r\n", {"a\r", "\nb"}},
    {"tabs and spaces kept", " \ta \r\n\t\r\n", {" \ta ", "\n\t"}},
    // LF alone, as sources checked out of git on Linux break their lines.
    {"LF breaks like CR LF", "a\nb\n", {"a", "\nb"}},
    {"LF: last line without break is dropped", "X\nY\nZ", {"X", "\nY"}},
    {"LF: empty line after the first is a lone LF", "\n\n", {"", "\n"}},
    {"LF: blank line in the middle", "a\n\nb\n", {"a", "\n", "\nb"}},
    {"LF at the very end of the text", "a\r\nb\n", {"a", "\nb"}},
    {"mixed breaks", "a\nb\r\nc\nd", {"a", "\nb", "\nc"}},
    {"CR LF then LF", "a\r\n\nb\n", {"a", "\n", "\nb"}},
    {"LF CR: the CR begins the next line", "a\n\rb\r\n", {"a", "\n\rb"}},
    {"lone CR stays inside an LF line", "a\rb\nc\n", {"a\rb", "\nc"}},
    {"CR CR LF keeps one CR", "a\r\r\n", {"a\r"}},
};

class LineStore : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineStore, CutsAtLineBreaks) {
    const LineCase& c = GetParam();
    TempFolder tmp;
    RecordingPrompts prompts;
    Quillmark q(prompts);
    q.ReadFileIntoCollection(tmp.Write("source.bas", c.text));
    EXPECT_EQ(StoredLines(q), c.lines);
    EXPECT_TRUE(prompts.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LineStore, ::testing::ValuesIn(kLineCases), test::CaseName());

TEST(LineStore, UnfilledScannerHoldsNoLines) {
    RecordingPrompts prompts;
    Quillmark q(prompts);
    EXPECT_EQ(q.Count(), 0);
}

TEST(LineStore, SecondReadReplacesAllLines) {
    TempFolder tmp;
    RecordingPrompts prompts;
    Quillmark q(prompts);
    q.ReadFileIntoCollection(tmp.Write("a.bas", "one\r\ntwo\r\nthree\r\n"));
    q.ReadFileIntoCollection(tmp.Write("b.bas", "first\r\n"));
    EXPECT_EQ(StoredLines(q), std::vector<std::string>{"first"});
}

TEST(LineStore, UnreadableFileWarnsAndEmptiesTheStore) {
    TempFolder tmp;
    RecordingPrompts prompts;
    Quillmark q(prompts);
    q.ReadFileIntoCollection(tmp.Write("a.bas", "one\r\n"));
    const std::string missing = tmp.At("missing.bas");
    q.ReadFileIntoCollection(missing);
    EXPECT_EQ(q.Count(), 0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, missing + "\r\n53 : File not found");
}

TEST(LineStore, EmptyFileNameEmptiesTheStoreSilently) {
    TempFolder tmp;
    RecordingPrompts prompts;
    Quillmark q(prompts);
    q.ReadFileIntoCollection(tmp.Write("a.bas", "one\r\n"));
    q.ReadFileIntoCollection("");
    EXPECT_EQ(q.Count(), 0);
    EXPECT_TRUE(prompts.messages.empty());
}

// The lines of a text cut one byte at a time: the plain reading of the rule.
std::vector<std::string> PlainLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            const std::size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
            lines.push_back(text.substr(start, end - start));
            start = i;
        }
    }
    return lines;
}

// The store looks at several bytes at once; a break is found at every place in such a group,
// beside bytes that differ from LF in one bit or that hold LF's bits and more.
TEST(LineStore, BreaksAreFoundAtEveryPlaceAmongLookAlikeBytes) {
    const std::string lookAlikes[] = {"\x0b", "\x8a", "\x0a\x01", "\x09", "\x1a", "\xff", "\r"};
    for (std::size_t lead = 0; lead < 17; ++lead) {
        for (const std::string& odd : lookAlikes) {
            const std::string text = std::string(lead, 'x') + "\n" + odd + "\n\n" + odd + "ab\r\n" +
                                     std::string(lead % 5, '\x8a') + "\n" + odd;
            SCOPED_TRACE(testing::PrintToString(text));
            RecordingPrompts prompts;
            Quillmark q(prompts);
            q.ReadTextIntoCollection(text);
            EXPECT_EQ(StoredLines(q), PlainLines(text));
        }
    }
}

// Neither the length of a line nor the number of lines is limited.
TEST(LineStore, LongLinesAndManyLinesAreStoredWhole) {
    TempFolder tmp;
    const std::string longLine(100000, 'a');
    std::string text = "first\r\n" + longLine + "\r\n";
    for (int i = 3; i <= 100000; ++i) {
        text += "line " + std::to_string(i) + "\r\n";
    }
    RecordingPrompts prompts;
    Quillmark q(prompts);
    q.ReadFileIntoCollection(tmp.Write("big.bas", text));
    ASSERT_EQ(q.Count(), 100000);
    EXPECT_EQ(q.Line(2), "\n" + longLine);
    EXPECT_EQ(q.Line(32768), "\nline 32768");
    EXPECT_EQ(q.Line(100000), "\nline 100000");
}

}  // namespace
}  // namespace qm
