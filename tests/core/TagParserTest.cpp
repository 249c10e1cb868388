// Splitting a gathered comment text into tagged entries and one Method.

#include <gtest/gtest.h>

#include <string>

#include "core/scan/Quillmark.h"
#include "tests/core/MethodView.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingPrompts.h"

namespace qm {
namespace {

using test::MethodView;
using test::RecordingPrompts;

// Feeds gathered comment texts to Quillmark::ParseMethodComments and checks what it appends to a
// Methods collection. Each table row pairs a comment text and a declaration line with the expected
// result, and ViewOf turns the appended Method into a MethodView that is compared with it. The
// parser takes its text arguments as changeable strings, so the tests hand it local copies.
// Separate tests cover the rewriting of the name argument, repeated calls on one collection and
// very long texts.
struct ParseCase {
    const char* name;
    // Source lines joined by spaces instead of line breaks; the closing space matters, since a
    // last entry such as "'@author" with no space after its tag is dropped.
    std::string comments;
    std::string methodName;
    // Fields a row leaves out keep their defaults, so a row also states which tags must not have
    // filled anything.
    MethodView method;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ParseCase; without it a failing row would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

// An entry runs from one "'@" to the next, its tag name ends at the first space, and an apostrophe
// left in its text becomes a line break. A param text is split again at its first space or tab,
// and just that one character is consumed: "a   three spaces" gives "a" and "  three spaces". A
// line break does not split, so "a' b" gives the name "a\r\n" and the text "b".
const ParseCase kParseCases[] = {
    {"reader function with continuation, bare param and unknown tag",
     "'@desc Reads a text file. ' Empty on failure. '@param cFileName Path of the file "
     "'@param bQuiet '@see WriteAll '@return The text ",
     "Public Function ReadAll(cFileName As String, bQuiet As Boolean) As String ' main entry",
     {.name = "Public Function ReadAll(cFileName As String, bQuiet As Boolean) As String \r\n"
              " main entry",
      .desc = "Reads a text file. \r\n Empty on failure.",
      .ret = "The text",
      .params = {{"cFileName", "Path of the file"}, {"bQuiet", ""}}}},

    {"every single valued tag fills its own field",
     "'@desc d '@example e '@return r '@since s '@usage u '@author a '@version v ",
     "Sub X()",
     {.name = "Sub X()",
      .desc = "d",
      .example = "e",
      .ret = "r",
      .since = "s",
      .usage = "u",
      .author = "a",
      .version = "v"}},
    {"no marker yields an empty method with the name",
     "' just a remark ' more ",
     "Sub X() ' note",
     {.name = "Sub X() \r\n note"}},
    {"empty text yields an empty method", "", "Sub X()", {.name = "Sub X()"}},
    {"text before the first marker is ignored",
     "junk @desc no '@desc yes ",
     "Sub X()",
     {.name = "Sub X()", .desc = "yes"}},
    {"second desc wins",
     "'@desc first '@desc second ",
     "Sub X()",
     {.name = "Sub X()", .desc = "second"}},
    {"miscased tags are ignored", "'@Desc a '@DESC b '@Param p q ", "Sub X()", {.name = "Sub X()"}},
    {"longer tag name is ignored", "'@description long ", "Sub X()", {.name = "Sub X()"}},
    {"see is ignored", "'@see Other '@desc d ", "Sub X()", {.name = "Sub X()", .desc = "d"}},
    {"entry without a space is ignored",
     "'@desc'@author Jo ",
     "Sub X()",
     {.name = "Sub X()", .author = "Jo"}},
    {"last entry without a space is ignored",
     "'@desc d '@author",
     "Sub X()",
     {.name = "Sub X()", .desc = "d"}},
    {"every marker starts an entry even inside prose",
     "'@desc mail jo'@example.com now ",
     "Sub X()",
     {.name = "Sub X()", .desc = "mail jo"}},
    {"double quote ending the tag name is cleaned away",
     "'@desc\" quoted tag ",
     "Sub X()",
     {.name = "Sub X()", .desc = "quoted tag"}},
    {"tab inside the tag name makes another name", "'@desc\tx y ", "Sub X()", {.name = "Sub X()"}},
    {"only spaces are trimmed from a tag text",
     "'@desc \r x \t ",
     "Sub X()",
     {.name = "Sub X()", .desc = "\r x \t"}},
    {"lone apostrophe line ends the text in a line break",
     "'@desc Reads it. ' ",
     "Sub X()",
     {.name = "Sub X()", .desc = "Reads it. \r\n"}},
    {"apostrophe inside prose becomes a line break",
     "'@author the file's owner ",
     "Sub X()",
     {.name = "Sub X()", .author = "the file\r\ns owner"}},

    {"param with only a name after a full param",
     "'@param a First '@param b ",
     "Sub X()",
     {.name = "Sub X()", .params = {{"a", "First"}, {"b", ""}}}},
    {"param with nothing after the tag",
     "'@param '@return r ",
     "Sub X()",
     {.name = "Sub X()", .ret = "r", .params = {{"", ""}}}},
    {"param name followed by several spaces",
     "'@param a   three spaces ",
     "Sub X()",
     {.name = "Sub X()", .params = {{"a", "  three spaces"}}}},
    {"three params keep text order even with the same name",
     "'@param x one '@param x two '@param y three ",
     "Sub X()",
     {.name = "Sub X()", .params = {{"x", "one"}, {"x", "two"}, {"y", "three"}}}},
    {"tab in a param text splits like a space",
     "'@param a\tb c ",
     "Sub X()",
     {.name = "Sub X()", .params = {{"a", "b c"}}}},
    {"param continued on a second line",
     "'@param a First ' more words ",
     "Sub X()",
     {.name = "Sub X()", .params = {{"a", "First \r\n more words"}}}},
    {"apostrophe right after a param name",
     "'@param a' b ",
     "Sub X()",
     {.name = "Sub X()", .params = {{"a\r\n", "b"}}}},
};

// Adds nothing but GetParam. The rows run under the suite name Cases/TagParser, so they don't
// clash with the plain TEST cases named TagParser.
class TagParser : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TagParser, AddsOneMethod) {
    const ParseCase& c = GetParam();
    RecordingPrompts prompts;
    Quillmark q(prompts);
    Methods methods;
    std::string comments = c.comments;
    std::string name = c.methodName;
    q.ParseMethodComments(comments, name, methods);
    // Fatal on purpose, because the checks below read Item(1), and items count from 1.
    ASSERT_EQ(methods.Count(), 1);
    EXPECT_EQ(test::ViewOf(methods.Item(1)), c.method);
    // Holds for rows without any param too: the collection is then empty, not null.
    ASSERT_NE(methods.Item(1).Parameters(), nullptr);
}

// Row names contain spaces and commas, which GoogleTest rejects in test names, so CaseName
// supplies the suffixes.
INSTANTIATE_TEST_SUITE_P(Cases, TagParser, ::testing::ValuesIn(kParseCases), test::CaseName());

TEST(TagParser, NameArgumentGetsItsApostrophesReplaced) {
    RecordingPrompts prompts;
    Quillmark q(prompts);
    Methods methods;
    std::string comments = "'@desc d ";
    std::string name = "Public Sub X() ' one ' two";
    q.ParseMethodComments(comments, name, methods);
    // The caller's own string is changed, and the spaces around each apostrophe stay.
    EXPECT_EQ(name, "Public Sub X() \r\n one \r\n two");
}

// Each call appends behind what is there, with a Parameters collection of its own.
TEST(TagParser, EachCallAppendsAMethodWithItsOwnParameters) {
    RecordingPrompts prompts;
    Quillmark q(prompts);
    Methods methods;
    for (const char* name : {"Sub A()", "Sub B()", "Sub C()"}) {
        std::string comments = "'@desc no params here ";
        // A fresh copy each round, as the call may rewrite it.
        std::string n = name;
        q.ParseMethodComments(comments, n, methods);
    }
    ASSERT_EQ(methods.Count(), 3);
    EXPECT_EQ(methods.Item(1).MethodName(), "Sub A()");
    EXPECT_EQ(methods.Item(3).MethodName(), "Sub C()");
    EXPECT_NE(methods.Item(1).Parameters(), methods.Item(2).Parameters());
    EXPECT_NE(methods.Item(2).Parameters(), methods.Item(3).Parameters());
    // Adding to the first method must not show up in the second, which would happen if both shared
    // one collection.
    methods.Item(1).Parameters()->Add("late", "", "");
    EXPECT_EQ(methods.Item(2).Parameters()->Count(), 0);
}

// Positions are not limited to 16 bits: entries after 100,000 characters are still found.
TEST(TagParser, LongCommentTextIsParsedCompletely) {
    const std::string longText(100000, 'd');
    // The param marker starts at offset 100008 and the return marker at 200019, both beyond 65535.
    std::string comments = "'@desc " + longText + " '@param p " + longText + " '@return r ";
    std::string name = "Sub X()";
    RecordingPrompts prompts;
    Quillmark q(prompts);
    Methods methods;
    q.ParseMethodComments(comments, name, methods);
    ASSERT_EQ(methods.Count(), 1);
    // The extra parentheses keep the macro from splitting the braced initializer at its commas.
    EXPECT_EQ(
        test::ViewOf(methods.Item(1)),
        (MethodView{.name = "Sub X()", .desc = longText, .ret = "r", .params = {{"p", longText}}}));
}

}  // namespace
}  // namespace qm
