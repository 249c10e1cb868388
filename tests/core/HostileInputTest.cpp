// Source files that are not what a VB or ASP source looks like: NUL bytes, binary data, other
// line breaks, a line of 50 MB. They are read whole, cut at CR LF pairs and lone LFs only, and
// scanned without a message or a limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "core/fs/TextFile.h"
#include "core/scan/Quillmark.h"
#include "testkit/CrLfTwin.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::RecordingPrompts;
using test::TempFolder;
using namespace std::string_literals;

std::string Binary(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(gen() & 0xff);
    }
    // Some pairs and declaration phrases among the noise, so that lines and procedures occur.
    for (std::size_t at = 100; at + 40 < size; at += 997) {
        bytes.replace(at, 2, "\r\n");
        if (at % 3 == 0) {
            bytes.replace(at + 2, 16, "'@desc x\r\nPublic");
            bytes.replace(at + 20, 4, " Sub");
        }
    }
    return bytes;
}

std::size_t CountBreaks(const std::string& bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// What a scan of the file gives, and that the store's lines are the text up to the last pair.
struct Scanned {
    long lines = 0;
    long procedures = 0;
    std::string fileDescription;
    std::string rejoined;
};

Scanned Scan(const std::string& path, RecordingPrompts& prompts) {
    Quillmark q(prompts);
    q.ReadFileIntoCollection(path);
    Scanned s;
    s.lines = q.Count();
    for (long i = 1; i <= q.Count(); ++i) {
        s.rejoined += q.Line(i) + "\r";
    }
    if (q.Count() > 0) {
        s.rejoined += "\n";
    }
    Methods procedures;
    q.GetFunctions(procedures);
    s.procedures = procedures.Count();
    Methods file;
    std::string name = path;
    q.getFileComments(name, file);
    s.fileDescription = file.Item(1).Description();
    return s;
}

TEST(HostileInput, AnyBytesAreReadWholeAndCutOnlyAtLineBreaks) {
    struct Case {
        const char* name;
        std::string bytes;
        long lines;
        long procedures;
        std::optional<std::string> description;  // of the file-level block, when checked
    };
    const std::string binary = Binary(256 * 1024, 7);
    const std::vector<Case> cases = {
        {"NUL bytes inside lines and comments", "\0\r\n'@desc a\0b\r\nPublic Sub A\0()\r\n\0"s, 3,
         1, "a\0b"s},
        {"binary data", binary, static_cast<long>(CountBreaks(binary)), -1, std::nullopt},
        {"LF-only breaks", "Option Explicit\n'@desc LF\nPublic Sub A()\nEnd Sub\n", 4, 1, "LF"},
        {"CR-only breaks", "Option Explicit\r'@desc CR\rPublic Sub A()\rEnd Sub\r", 0, 0, ""},
        {"bytes that are not UTF-8", "x\r\n'@desc caf\xe9 \xff\xfe\xc3\r\nPublic Sub \x80()\r\n", 3,
         1, "caf\xe9 \xff\xfe\xc3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const std::string path = tmp.Write("in.bas", c.bytes);
        RecordingPrompts prompts;
        EXPECT_EQ(ReadTextFile(path, prompts), c.bytes);

        const Scanned s = Scan(path, prompts);
        EXPECT_EQ(s.lines, c.lines);
        // The lines are those of the text with every lone LF made CR LF, up to its last pair.
        const std::string twin = test::CrLfTwin(c.bytes);
        const std::size_t lastPair = twin.rfind("\r\n");
        EXPECT_EQ(s.rejoined, lastPair == std::string::npos ? "" : twin.substr(0, lastPair + 2));
        if (c.procedures >= 0) {
            EXPECT_EQ(s.procedures, c.procedures);
        }
        if (c.description) {
            EXPECT_EQ(s.fileDescription, *c.description);
        }
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// One line of 50 MB: without a line break nothing is stored; with one CR LF at the end it is
// stored whole, and a declaration on it keeps its whole text as the procedure's name.
TEST(HostileInput, FiftyMegabyteSingleLine) {
    const std::string body(50 * 1024 * 1024, 'a');
    const std::string declaration = "Public Sub Big(" + body + ")";
    TempFolder tmp;
    RecordingPrompts prompts;

    Quillmark q(prompts);
    q.ReadFileIntoCollection(tmp.Write("none.bas", declaration));
    EXPECT_EQ(q.Count(), 0);

    q.ReadFileIntoCollection(tmp.Write("one.bas", declaration + "\r\n"));
    ASSERT_EQ(q.Count(), 1);
    EXPECT_EQ(q.Line(1).size(), declaration.size());
    Methods procedures;
    q.GetFunctions(procedures);
    ASSERT_EQ(procedures.Count(), 1);
    EXPECT_TRUE(procedures.Item(1).MethodName() == declaration);
    EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace qm
