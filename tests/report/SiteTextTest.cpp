// The texts a site page makes of what the scanner read: declarations on one line, names,
// anchors, escaping, and the plain text the search shows.
#include "report/site/HtmlText.h"

#include <gtest/gtest.h>

#include "report/site/CommentHtml.h"

#include <string>
#include <vector>

namespace qm::site {
namespace {

// Characters with a meaning in HTML, quotes of both kinds among them, become references, so the
// result can also stand in an attribute value. A reference already in the text is escaped again:
// its ampersand turns into one more reference, and the page shows the very characters the source
// holds. UTF-8 bytes beyond ASCII pass through unchanged.
TEST(SiteText, EscapesWhatHtmlWouldReadAsMarkup) {
    struct Case {
        std::string text;
        std::string html;
    };
    const Case cases[] = {
        {"Public Sub A()", "Public Sub A()"},
        {"Optional s As String = \"<b>\"", "Optional s As String = &quot;&lt;b&gt;&quot;"},
        {"R&D 'notes'.bas", "R&amp;D &#39;notes&#39;.bas"},
        {"&amp;", "&amp;amp;"},
        {"caf\xc3\xa9 \xe5\x8f\x91.bas", "caf\xc3\xa9 \xe5\x8f\x91.bas"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Escaped(c.text), c.html) << c.text;
    }
}

// A line break means two things here. After an underscore it is a continuation, and mark, break
// and indentation shrink to one blank, or to none beside a bracket. Without the underscore it
// stands for an apostrophe that the scanner replaced, so "it", a break and "s" give "it's" again.
TEST(SiteText, JoinsADeclarationsContinuationLines) {
    struct Case {
        const char* name;
        std::string declaration;  // as the scanner hands it over
        std::string joined;
    };
    const Case cases[] = {
        {"one line", "Public Sub Tidy()", "Public Sub Tidy()"},
        {"continued over three lines",
         "Public Function Add(a As Long, _\n    b As Long, _\n    c As Long) As Long",
         "Public Function Add(a As Long, b As Long, c As Long) As Long"},
        {"broken after the bracket", "Public Sub A( _\n\tByVal x As Long _\n)",
         "Public Sub A(ByVal x As Long)"},
        {"the mark without a blank before it", "Public Sub A(x,_\n  y)", "Public Sub A(x, y)"},
        {"an end-of-line comment, its apostrophe made a line break",
         "Public Function ReadAll(f As String) As String \r\n main entry",
         "Public Function ReadAll(f As String) As String ' main entry"},
        {"an apostrophe in a default value", "Public Sub Say(Optional s = \"it\r\ns\")",
         "Public Sub Say(Optional s = \"it's\")"},
        {"an underscore inside a name", "Private Sub cmdAdd_Click()", "Private Sub cmdAdd_Click()"},
        {"a mark on the last line, with nothing after it", "Public Sub A() _", "Public Sub A() _"},
        {"a tab and a lone carriage return", "Public Sub\tA()\r", "Public Sub A() "},
    };
    for (const Case& c : cases) {
        // The joined text is not trimmed: a tab and a lone carriage return each become one blank,
        // which is why the last case ends in a blank.
        EXPECT_EQ(JoinedDeclaration(c.declaration), c.joined) << c.name;
    }
}

// The name is the word after the last keyword of the declaration. Keywords match in either letter
// case but only as whole words, so "Public Functionality As Long" yields Functionality and not
// "ality".
TEST(SiteText, FindsTheNameADeclarationDeclares) {
    struct Case {
        std::string declaration;
        // Empty when no name follows the keyword, as in "Public Sub" or "Public Sub (x)". Square
        // brackets around a name are not part of it.
        std::string name;
    };
    const Case cases[] = {
        {"Public Function Add(a As Long) As Long", "Add"},
        {"private sub Tidy", "Tidy"},
        {"Public Sub Old is gone", "Old"},
        {"Public Functionality As Long", "Functionality"},
        {"Public Property Get Value() As Long", "Value"},
        {"Friend Static Sub Keep()", "Keep"},
        {"Public Default Property Let Item(v)", "Item"},
        {"Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long",
         "GetTickCount"},
        {"Public Event Changed(ByVal n As Long)", "Changed"},
        {"Public Sub [My Proc]()", "My Proc"},
        {"Public Sub \xe8\xae\xa1\xe7\xae\x97()", "\xe8\xae\xa1\xe7\xae\x97"},
        {"Public Sub", ""},
        {"Public Sub (x)", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProcedureName(c.declaration), c.name) << c.declaration;
    }
}

// Characters that cannot stay in an anchor become underscores, and an empty name becomes
// "procedure". Repeats get a hyphen and a number. As a hyphen in a name is itself replaced, a name
// cannot collide with a numbered anchor: "A_2", "A", "A" end as "A_2", "A", "A-2".
TEST(SiteText, GivesEachProcedureOfAPageAnAnchorOfItsOwn) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> ids;
    };
    const Case cases[] = {
        {"distinct names", {"Add", "Tidy"}, {"Add", "Tidy"}},
        {"the same name again, letter case aside",
         {"Value", "Value", "VALUE", "Other"},
         {"Value", "Value-2", "VALUE-3", "Other"}},
        {"odd names",
         {"My Proc", "a\"b<c>", "", "", "\xe8\xae\xa1\xe7\xae\x97", "x.y"},
         {"My_Proc", "a_b_c_", "procedure", "procedure-2", "\xe8\xae\xa1\xe7\xae\x97", "x.y"}},
        // A name that reads as a suffixed one still leaves the suffix free for the duplicate.
        {"a name made to look like a duplicate's anchor", {"A_2", "A", "A"}, {"A_2", "A", "A-2"}},
        // The page's own ids hold "-", which no name keeps.
        {"names like the page's own ids", {"qm-file", "qm_file"}, {"qm_file", "qm_file-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves one page, as it remembers the names it has seen. A fresh one for each
        // case keeps the numbering of one case out of the next.
        AnchorIds anchors;
        std::vector<std::string> ids;
        for (const std::string& n : c.names) {
            // The order of the calls decides the numbers. "Value", "Value", "VALUE" count as one
            // name, yet the third keeps its own spelling and becomes "VALUE-3".
            ids.push_back(anchors.Next(n));
        }
        EXPECT_EQ(ids, c.ids);
    }
}

// Tags vanish, references turn into characters, and runs of blanks and line ends shrink to one
// blank. A line break or paragraph tag leaves a blank, so that the words on its two sides do not
// run together, while an inline tag leaves nothing.
TEST(SiteText, ShowsACommentAsPlainTextForTheSearch) {
    struct Case {
        const char* name;
        std::string html;
        // Counted in bytes of the finished text, without the ellipsis that marks a cut. With 4 and
        // characters of three bytes each, the cut moves back to byte 3, and the result is one
        // character and the ellipsis, 6 bytes in all.
        std::size_t limit;
        std::string text;
    };
    const Case cases[] = {
        {"lines folded", "Rounds an amount \r\n      to whole cents.", 100,
         "Rounds an amount to whole cents."},
        {"inline markup left out", "Press <b>Add line</b>, then <code>OK</code>.", 100,
         "Press Add line, then OK."},
        {"a line break parts words", "First<br>second<p>third</p>", 100, "First second third"},
        {"references read", "a &lt; b &amp;&amp; c&nbsp;d &quot;e&quot; &copy;", 100,
         "a < b && c d \"e\" &copy;"},
        {"a lone angle bracket is text", "if a < b then", 100, "if a < b then"},
        {"cut at a character's start", "\xe8\xae\xa1\xe7\xae\x97\xe5\x8f\x91", 4,
         "\xe8\xae\xa1\xe2\x80\xa6"},
        {"cut, blank before the cut dropped", "one two three", 4, "one\xe2\x80\xa6"},
        {"exactly the limit is not cut", "abcd", 4, "abcd"},
        {"nothing but markup", "<br>\r\n", 10, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlainText(c.html, c.limit), c.text) << c.name;
    }
}

// The result must be balanced by itself, or a comment could close or swallow the page around it.
// An end tag first closes what was opened inside it, one that matches nothing is dropped, and
// whatever is still open is closed at the end. In the misnested case the end of b therefore closes
// i too, and the later end of i disappears.
TEST(SiteText, KeepsACommentsHtmlInsideItsField) {
    struct Case {
        const char* name;
        std::string html;
        std::string contained;
    };
    // Tags fall into groups: some are kept without most attributes, some known ones go and leave
    // their text, a closed style or script goes with its content, and names that HTML does not
    // know, such as the String of a generic type, show as text. Headings move down three levels,
    // h1 to h4 and h3 to h6.
    const Case cases[] = {
        {"text tags kept", "Press <B>Add</B>, then <code>OK</code>.<br/>Done",
         "Press <b>Add</b>, then <code>OK</code>.<br>Done"},
        {"left open, closed at the end", "<b>bold <i>both", "<b>bold <i>both</i></b>"},
        {"misnested, closed in order", "<b>x<i>y</b>z</i>", "<b>x<i>y</i></b>z"},
        {"an end tag that closes nothing", "a</b></div>b", "ab"},
        {"a comment dropped", "Old <!-- disabled --> code", "Old  code"},
        {"a comment never closed shows", "Old code <!-- disabled", "Old code &lt;!-- disabled"},
        {"a generic type", "Returns a List<String> of names", "Returns a List&lt;String> of names"},
        {"a comparison", "true when a<b holds, c>d", "true when a&lt;b holds, c>d"},
        {"a bracketed URL", "See <https://www.gnu.org/licenses/>.",
         "See &lt;https://www.gnu.org/licenses/>."},
        {"style and script go with their content",
         "a<STYLE>body{color:red}</STYLE>b<script>alert(1)</script>c", "abc"},
        {"a style never closed takes only its tag", "a<style>b", "ab"},
        {"attributes dropped, event ones too", "<p class=\"x\" onclick=\"go()\">t</p>", "<p>t</p>"},
        {"a safe link kept", "<a href=\"https://x.org/a?b=1&amp;c=2\" target=_blank>x</a>",
         "<a href=\"https://x.org/a?b=1&amp;c=2\">x</a>"},
        {"a relative and a mail link", "<a href='../a b.htm'>r</a><a href=\"mailto:a@b\">m</a>",
         "<a href=\"../a%20b.htm\">r</a><a href=\"mailto:a@b\">m</a>"},
        {"a script link loses its href", "<a href=\" java&#115;cript:x()\">x</a>", "<a>x</a>"},
        {"an unclosed link ends with its field", "see <a href=\"a.htm\">here",
         "see <a href=\"a.htm\">here</a>"},
        {"a link in a link", "<a>1<a>2", "<a>1</a><a>2</a>"},
        {"a block closes the text around it", "<b>x<p>y</p>", "<b>x</b><p>y</p>"},
        {"a paragraph in a paragraph", "<p>a<p>b", "<p>a</p><p>b</p>"},
        {"list items without their list", "<li>a<li>b", "<ul><li>a</li><li>b</li></ul>"},
        {"text in a list goes into an item", "<ul>x</ul>", "<ul><li>x</li></ul>"},
        {"table cells get their row", "<table><td>a<tr><td>b</table>",
         "<table><tr><td>a</td></tr><tr><td>b</td></tr></table>"},
        {"text in a table closes it", "<table>x", "<table></table>x"},
        {"headings demoted", "<h1>A</h1><h3>B</h2>", "<h4>A</h4><h6>B</h6>"},
        {"other known tags go, their text stays", "<font color=red>x</font><img src=a.png>", "x"},
        {"references HTML knows stay", "&lt;&amp;&copy;&#233;&#xE9;",
         "&lt;&amp;&copy;&#233;&#xE9;"},
        {"references it does not know show", "R&D &nosuch; &#0; &#xD800; &copy",
         "R&amp;D &amp;nosuch; &amp;#0; &amp;#xD800; &amp;copy"},
        {"NUL and other controls", std::string("a\0b\x01\x7f\xc2\x85\tc", 9),
         "a\xef\xbf\xbd"
         "b\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\tc"},
        {"text beyond ASCII kept", "caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
    };
    for (const Case& c : cases) {
        // The comparison is exact to the byte, so it also pins details a browser would not show:
        // tag names in lower case, and a lone closing angle bracket left unescaped.
        EXPECT_EQ(ContainedHtml(c.html), c.contained) << c.name;
    }
    // A parameter's name stands in a line: blocks have no place there.
    EXPECT_EQ(ContainedHtml("<p>s<ul><li><b>t</b></ul>", HtmlContext::kPhrasing), "s<b>t</b>");
}

// Blanks, tabs and line ends count as little as the empty text does, and one letter among them is
// enough to make a text that shows.
TEST(SiteText, BlankTextsAreThoseThatShowNothing) {
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(" \r\n\t "));
    EXPECT_FALSE(IsBlank(" x "));
}

}  // namespace
}  // namespace qm::site
