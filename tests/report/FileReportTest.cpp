// The HTML page of one source file.

#include "report/page/FileReport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/fs/FsError.h"
#include "core/scan/Quillmark.h"
#include "report/settings/SettingsStore.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::RecordingPrompts;
using test::TempFolder;

// Settings held in memory; every read is logged as "application/section/key".
class MemorySettings : public Settings {
  public:
    // The path is logged before the lookup, so a key that was never stored still shows up in
    // reads. The default is used when the key is absent; a value stored as an empty string is
    // returned as it is.
    std::string Read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& def) override {
        const std::string path = application + "/" + section + "/" + key;
        reads.push_back(path);
        const auto it = values.find(path);
        return it == values.end() ? def : it->second;
    }
    // Builds the same path as Read, so a value written here is found by the next Read of the same
    // three names. A second write replaces the first, and writes are left out of the log.
    void Write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override {
        values[application + "/" + section + "/" + key] = value;
    }

    // Public so that a test can check the stored form of a setting, or plant a raw value that the
    // setters would not give. Looking up a missing key with [] adds it with an empty value, which
    // Read then returns instead of its default.
    std::map<std::string, std::string> values;
    // In call order, repeats included. Nothing clears it, so a test that compares the whole list
    // needs a fresh object and one page.
    std::vector<std::string> reads;
};

// Puts CR LF between the lines but not after the last: {"a", "b"} gives "a\r\nb", and an empty
// list gives "". A page ends directly after "</html>", so a trailing break here would make the
// comparison fail.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size()) {
            text += "\r\n";
        }
    }
    return text;
}

// Two comment blocks with different owners: the tags above "Option Base 0" go to the file's
// section of kMathsPage, the tags directly above the function go to the section of Add. The author
// and version thus appear in the first section and the parameters, return value and since in the
// second.
const std::string kMathsSource =
    "Option Explicit\r\n"
    "'@desc Small arithmetic routines.\r\n"
    "'@author A. Writer\r\n"
    "'@version 1.0\r\n"
    "Option Base 0\r\n"
    "\r\n"
    "'@desc Adds two numbers.\r\n"
    "'@param a First number\r\n"
    "'@param b Second number\r\n"
    "'@return The sum\r\n"
    "'@since 1.0\r\n"
    "Public Function Add(a As Long, b As Long) As Long\r\n"
    "Add = a + b\r\n"
    "End Function\r\n";

// The page of kMathsSource, cut at its CR LF pairs.
const std::string kMathsPage = Joined({
    "<html><head><title>Maths.bas</title><style type=\"text/css\"><!--h2 {  font-family: "
    "Verdana, Arial, Helvetica, sans-serif; font-size: 14pt}p {  font-family: Verdana, Arial, "
    "Helvetica, sans-serif; font-size: 10pt}tr {  font-family: Verdana, Arial, Helvetica, "
    "sans-serif; font-size: 10pt}body {  font-family: Verdana, Arial, Helvetica, sans-serif; "
    "font-size: 10pt}--></style></head><br>",
    "<h2>Maths.bas</h2><br>",
    "Small arithmetic routines.<br>",
    "<h4>Parameters</h4> None<br>",
    "<strong>Return Value</strong>&nbsp;<br>",
    "<strong>Author</strong>&nbsp;A. Writer<br>",
    "<strong>Version</strong>&nbsp;1.0<br>",
    "<strong>Example</strong><br>",
    "<br>",
    "<br>",
    "<br>",
    "<h3>Method: Public Function Add(a As Long, b As Long) As Long</h3><br>",
    "Adds two numbers.<br>",
    "<h4>Parameters</h4><br>",
    "<table border= 1 width=100%><tr><td bgcolor=\"#CCCCCC\"><strong>Parameter</strong></td><td "
    "bgcolor=\"#CCCCCC\"><strong>Description</strong></td></tr><tr><td>a</td><td>First "
    "number</td></tr><tr><td>b</td><td>Second number</td></tr></table><br>",
    "<strong>Return Value</strong>&nbsp;The sum<br>",
    "<strong>Since</strong>&nbsp;1.0<br>",
    "<strong>Usage</strong>&nbsp;<br>",
    "<strong>Example</strong><br>",
    "<br>",
    "<br>",
    "<br>",
    "<hr></html>",
});

// Compares a whole page byte for byte, with no header or footer stored. It also fixes which
// settings are read and in what order, so reading another setting for a page, or reading one
// twice, fails here.
TEST(FileReport, MathsModulePage) {
    TempFolder tmp;
    MemorySettings settings;
    RecordingPrompts prompts;
    EXPECT_EQ(CreateFileReport(tmp.Write("Maths.bas", kMathsSource), settings, prompts),
              kMathsPage);
    // The reading first, as the page starts; then the frame.
    EXPECT_EQ(settings.reads,
              (std::vector<std::string>{"Quillmark/Config/ExtendedReading",
                                        "Quillmark/Config/Header", "Quillmark/Config/Footer"}));
    EXPECT_TRUE(prompts.messages.empty());
    // The window and command-line tests use the same example from the fixture files.
    EXPECT_EQ(TempFolder::Read(QM_FIXTURES "/ui/Maths.bas"), kMathsSource);
    // The constants and the two fixture files must change together, line breaks included; editing
    // one of them alone fails here even if the page itself is right.
    EXPECT_EQ(TempFolder::Read(QM_FIXTURES "/ui/Maths.bas.htm"), kMathsPage);
}

// The title and heading show the file's own name, whatever its folders are called.
TEST(FileReport, ApostropheInTheFolderChangesNothing) {
    TempFolder tmp;
    MemorySettings settings;
    RecordingPrompts prompts;
    // Apostrophes in comment text turn into line breaks on the page, as the cases below show. Here
    // two of them stand in the folder names, and the result must still equal the page of a file in
    // a plain folder.
    const std::string path = tmp.Write("it's mine/Jo's src/Maths.bas", kMathsSource);
    EXPECT_EQ(CreateFileReport(path, settings, prompts), kMathsPage);
}

// Pieces of a page that are the same for every file called F.bas.
const std::string kHead =
    "<html><head><title>F.bas</title><style type=\"text/css\"><!--h2 {  font-family: Verdana, "
    "Arial, Helvetica, sans-serif; font-size: 14pt}p {  font-family: Verdana, Arial, Helvetica, "
    "sans-serif; font-size: 10pt}tr {  font-family: Verdana, Arial, Helvetica, sans-serif; "
    "font-size: 10pt}body {  font-family: Verdana, Arial, Helvetica, sans-serif; font-size: "
    "10pt}--></style></head><br>\r\n";
// Left open on purpose: a case adds its rows, if it has some, and then "</table>". A procedure
// without parameters still gets this head and an empty table, while a file without parameters gets
// the word "None" and no table.
const std::string kTableHead =
    "<table border= 1 width=100%><tr><td bgcolor=\"#CCCCCC\"><strong>Parameter</strong></td><td "
    "bgcolor=\"#CCCCCC\"><strong>Description</strong></td></tr>";
// The file's section when no comment was found for it. The empty description still leaves its own
// "<br>" line, and the first of the three closing breaks is the line of the empty example. The
// same text is expected for a source with no bytes at all.
const std::string kEmptyFileSection =
    "<h2>F.bas</h2><br>\r\n"
    "<br>\r\n"
    "<h4>Parameters</h4> None<br>\r\n"
    "<strong>Return Value</strong>&nbsp;<br>\r\n"
    "<strong>Author</strong>&nbsp;<br>\r\n"
    "<strong>Version</strong>&nbsp;<br>\r\n"
    "<strong>Example</strong><br>\r\n"
    "<br>\r\n<br>\r\n<br>\r\n";

// One source with its stored header and footer and the page they must give. The style block, the
// rule and the closing tag are left out, because the test adds them around the body.
struct PageCase {
    const char* name;
    std::string source;
    std::string header;
    std::string footer;
    std::string body;  // what lies between the header and "<hr>"
};

// Googletest finds this through the namespace of PageCase, so the two must stay in the same one.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

// The shared pieces used here have to be defined above: objects of one source file are initialized
// from top to bottom, and a string defined further down would be joined in before it exists. A
// case added here is also run through both readings by
// PageWrittenDuringTheWalkIsThePageOfTheMethods. An apostrophe inside a text is expected as CR LF,
// so "it's" becomes "it", a line break and "s".
const PageCase kPageCases[] = {
    {"file section shows author version and its parameters but not since or usage",
     "Option Explicit\r\n"
     "'@desc The page.\r\n"
     "'@param id Customer number\r\n"
     "'@param mode\r\n"
     "'@return r\r\n"
     "'@since 2.0\r\n"
     "'@usage u\r\n"
     "'@author A\r\n"
     "'@version 1.1\r\n"
     "'@example e\r\n"
     "Dim x\r\n",
     "", "",
     "<h2>F.bas</h2><br>\r\n"
     "The page.<br>\r\n"
     "<h4>Parameters</h4><br>\r\n" +
         kTableHead +
         "<tr><td>id</td><td>Customer number</td></tr><tr><td>mode</td><td></td></tr>"
         "</table><br>\r\n"
         "<strong>Return Value</strong>&nbsp;r<br>\r\n"
         "<strong>Author</strong>&nbsp;A<br>\r\n"
         "<strong>Version</strong>&nbsp;1.1<br>\r\n"
         "<strong>Example</strong><br>\r\n"
         "e<br>\r\n<br>\r\n<br>\r\n"},

    {"procedure section shows since and usage but not author or version",
     "Option Explicit\r\n"
     "'@desc File\r\n"
     "Dim x\r\n"
     "'@desc P\r\n"
     "'@param a A\r\n"
     "'@return r\r\n"
     "'@since 2.0\r\n"
     "'@usage Call P(1)\r\n"
     "'@author A\r\n"
     "'@version 1.1\r\n"
     "'@example P 1\r\n"
     "Public Function P(a)\r\n"
     "End Function\r\n",
     "", "",
     "<h2>F.bas</h2><br>\r\n"
     "File<br>\r\n"
     "<h4>Parameters</h4> None<br>\r\n"
     "<strong>Return Value</strong>&nbsp;<br>\r\n"
     "<strong>Author</strong>&nbsp;<br>\r\n"
     "<strong>Version</strong>&nbsp;<br>\r\n"
     "<strong>Example</strong><br>\r\n"
     "<br>\r\n<br>\r\n<br>\r\n"
     "<h3>Method: Public Function P(a)</h3><br>\r\n"
     "P<br>\r\n"
     "<h4>Parameters</h4><br>\r\n" +
         kTableHead +
         "<tr><td>a</td><td>A</td></tr></table><br>\r\n"
         "<strong>Return Value</strong>&nbsp;r<br>\r\n"
         "<strong>Since</strong>&nbsp;2.0<br>\r\n"
         "<strong>Usage</strong>&nbsp;Call P(1)<br>\r\n"
         "<strong>Example</strong><br>\r\n"
         "P 1<br>\r\n<br>\r\n<br>\r\n"},

    {"no comments and a procedure without params has the table head only",
     "Option Explicit\r\nPublic Sub S()\r\nEnd Sub\r\n", "", "",
     kEmptyFileSection +
         "<h3>Method: Public Sub S()</h3><br>\r\n"
         "<br>\r\n"
         "<h4>Parameters</h4><br>\r\n" +
         kTableHead +
         "</table><br>\r\n"
         "<strong>Return Value</strong>&nbsp;<br>\r\n"
         "<strong>Since</strong>&nbsp;<br>\r\n"
         "<strong>Usage</strong>&nbsp;<br>\r\n"
         "<strong>Example</strong><br>\r\n"
         "<br>\r\n<br>\r\n<br>\r\n"},

    {"procedures in source order with raw line breaks from apostrophes",
     "Option Explicit\r\nPrivate Sub B() ' second\r\nEnd Sub\r\nPublic Sub A()\r\nEnd Sub\r\n", "",
     "",
     kEmptyFileSection + "<h3>Method: Private Sub B() \r\n second</h3><br>\r\n<br>\r\n" +
         "<h4>Parameters</h4><br>\r\n" + kTableHead +
         "</table><br>\r\n<strong>Return Value</strong>&nbsp;<br>\r\n"
         "<strong>Since</strong>&nbsp;<br>\r\n<strong>Usage</strong>&nbsp;<br>\r\n"
         "<strong>Example</strong><br>\r\n<br>\r\n<br>\r\n<br>\r\n"
         "<h3>Method: Public Sub A()</h3><br>\r\n<br>\r\n" +
         "<h4>Parameters</h4><br>\r\n" + kTableHead +
         "</table><br>\r\n<strong>Return Value</strong>&nbsp;<br>\r\n"
         "<strong>Since</strong>&nbsp;<br>\r\n<strong>Usage</strong>&nbsp;<br>\r\n"
         "<strong>Example</strong><br>\r\n<br>\r\n<br>\r\n<br>\r\n"},

    {"markup in comments is inserted unescaped",
     "Option Explicit\r\n"
     "'@desc Uses <b>bold</b> & <i>it's</i> &amp;\r\n"
     "'@author <a href=\"mailto:jo@example.org\">Jo</a>\r\n"
     "Dim x\r\n",
     "", "",
     "<h2>F.bas</h2><br>\r\n"
     "Uses <b>bold</b> & <i>it\r\ns</i> &amp;<br>\r\n"
     "<h4>Parameters</h4> None<br>\r\n"
     "<strong>Return Value</strong>&nbsp;<br>\r\n"
     "<strong>Author</strong>&nbsp;<a href=\"mailto:jo@example.org\">Jo</a><br>\r\n"
     "<strong>Version</strong>&nbsp;<br>\r\n"
     "<strong>Example</strong><br>\r\n"
     "<br>\r\n<br>\r\n<br>\r\n"},

    {"multi line header and footer are inserted unchanged", "Option Explicit\r\n",
     "<div>\r\n\t<b>Top</b>\r\n</div>\r\n", "\r\n<p>Bottom</p>\r\n", kEmptyFileSection},
    {"header without final line break is followed directly by the heading", "Option Explicit\r\n",
     "<div>Top</div>", "", kEmptyFileSection},
    {"empty footer gives the rule directly before the end", "", "", "", kEmptyFileSection},
};

// Carries the parameter and nothing else; settings, prompts and folder are made inside the test,
// so no case sees what another stored.
class FilePage : public ::testing::TestWithParam<PageCase> {};

TEST_P(FilePage, IsBuiltPieceByPiece) {
    const PageCase& c = GetParam();
    TempFolder tmp;
    MemorySettings settings;
    settings.SetHeader(c.header);
    settings.SetFooter(c.footer);
    RecordingPrompts prompts;
    // The name has to be F.bas, because kHead and the headings in the cases spell it out.
    const std::string page = CreateFileReport(tmp.Write("F.bas", c.source), settings, prompts);
    // The pieces are joined with nothing between them. A header "<div>Top</div>" is followed at
    // once by "<h2>", and with an empty footer "<hr>" is followed at once by "</html>", so a line
    // break added by the page builder fails here.
    EXPECT_EQ(page, kHead + c.header + c.body + "<hr>" + c.footer + "</html>");
    EXPECT_TRUE(prompts.messages.empty());
}

// Googletest does not accept two instances with the same test name, so the names generated for the
// cases have to stay distinct.
INSTANTIATE_TEST_SUITE_P(Cases, FilePage, ::testing::ValuesIn(kPageCases), test::CaseName());

// With the setting on, the page has a See Also line where there is a text for it: after the
// file's Version and after a procedure's Usage. Off, the same source gives today's page.
TEST(FileReport, ExtendedReadingAddsSeeAlsoAfterVersionAndUsage) {
    // Written so that the default reading finds nothing to show: a blank stands between the
    // apostrophe and "@desc", the lead text has no tag, and Function comes without Public or
    // Private. The extended reading picks up these three, takes "@See" like "@see", and joins the
    // two entries above Add as "Subtract, Multiply".
    const std::string source =
        "Option Explicit\r\n"
        "' @desc The module.\r\n"
        "'@see Other.bas\r\n"
        "Dim x\r\n"
        "\r\n"
        "' Adds two numbers.\r\n"
        "' @param a First\r\n"
        "'@see Subtract\r\n"
        "'@See Multiply\r\n"
        "Function Add(a)\r\n"
        "End Function\r\n";
    TempFolder tmp;
    const std::string path = tmp.Write("F.bas", source);
    MemorySettings settings;
    RecordingPrompts prompts;
    // Nothing is stored yet, so Read hands back the caller's default, and the reading must be off.
    EXPECT_EQ(CreateFileReport(path, settings, prompts), kHead + kEmptyFileSection + "<hr></html>");
    settings.SetExtendedReading(true);
    // Fixes the stored form as well as the effect, since a saved setting has to be understood
    // again when it is read later.
    EXPECT_EQ(settings.values["Quillmark/Config/ExtendedReading"], "1");
    EXPECT_EQ(CreateFileReport(path, settings, prompts),
              kHead +
                  "<h2>F.bas</h2><br>\r\n"
                  "The module.<br>\r\n"
                  "<h4>Parameters</h4> None<br>\r\n"
                  "<strong>Return Value</strong>&nbsp;<br>\r\n"
                  "<strong>Author</strong>&nbsp;<br>\r\n"
                  "<strong>Version</strong>&nbsp;<br>\r\n"
                  "<strong>See Also</strong>&nbsp;Other.bas<br>\r\n"
                  "<strong>Example</strong><br>\r\n"
                  "<br>\r\n<br>\r\n<br>\r\n"
                  "<h3>Method: Function Add(a)</h3><br>\r\n"
                  "Adds two numbers.<br>\r\n"
                  "<h4>Parameters</h4><br>\r\n" +
                  kTableHead +
                  "<tr><td>a</td><td>First</td></tr></table><br>\r\n"
                  "<strong>Return Value</strong>&nbsp;<br>\r\n"
                  "<strong>Since</strong>&nbsp;<br>\r\n"
                  "<strong>Usage</strong>&nbsp;<br>\r\n"
                  "<strong>See Also</strong>&nbsp;Subtract, Multiply<br>\r\n"
                  "<strong>Example</strong><br>\r\n"
                  "<br>\r\n<br>\r\n<br>\r\n"
                  "<hr></html>");
    // Anything but "1" is off.
    settings.values["Quillmark/Config/ExtendedReading"] = "yes";
    // The value was put into the map directly, past the setter. The same file gives the default
    // page again, which also shows that the reading is taken from the settings for each page and
    // not kept from the call before.
    EXPECT_EQ(CreateFileReport(path, settings, prompts), kHead + kEmptyFileSection + "<hr></html>");
    // The same prompts object served the three calls, so this one check covers them together.
    EXPECT_TRUE(prompts.messages.empty());
}

// A page is written as the declarations are found, without the Methods of its procedures: it
// must be the page that the Methods give, whatever their texts hold.
TEST(FileReport, PageWrittenDuringTheWalkIsThePageOfTheMethods) {
    // The expected page is not written out but built a second way, from the scanner's Methods
    // through BuildFileReport. A source can therefore be added without working out its page; what
    // it must look like is left to the tests with literal pages.
    std::vector<std::string> sources = {
        // apostrophes and tabs in every kind of text, a parameter without description, a
        // parameter whose name runs up to a tab
        "'@desc File 'one'\r\n'@param\tx\tit's x\r\nOption Explicit\r\n"
        "'@desc Adds 'a' and\tb\r\n'@param a\tthe 'first'\r\n'@param b\r\n"
        "'@param c\t\r\n'@return it's\r\n'@since 'now'\r\n'@usage x = Add(1, 2)\r\n"
        "'@example y 'z'\r\n'@author A\r\n'@version 2\r\n"
        "Public Function Add(a, b, c) ' it's a sum\r\n",
        // declarations inside one block, entries taken from above and below each, the last
        // entry above running on below it, a repeated single tag
        "x\n'@desc one\n'@param p first\nSub A(p)\n'@param q below\n'@desc two\nSub B(q)\n"
        "'@desc three\n'runs on\n\nPrivate Sub C()\n'below C\n'@return r\n'@return s\n"
        "Dim z\n",
        // a declaration continued over lines, and one on the last line without a break
        "'@desc first\r\nPublic Sub Long(a, _\r\n  b)\r\nEnd Sub\r\n'@param a 'x'\r\n"
        "Private Function Last()",
        // nothing to document
        "",
        "Option Explicit\r\nDim x\r\n",
        // what only the extended reading reads: remarks and See Also, annotations with
        // apostrophes, lead text, VB_Description, ASP lines
        "Option Explicit\r\n' The file's.\r\n\r\n' It's the lead.\r\n'@remarks 'r'\r\n"
        "'@see A's\r\n'@see B\r\nProperty Get P() ' it's\r\n"
        "Attribute P.VB_Description = \"'q'\"\r\nEnd Property\r\n"
        "'@Description(\"it's\")\r\nSub Q()\r\n<% ' @desc asp's %>\r\n<% Sub R() %>\r\n",
    };
    // Just the sources are taken over. The headers and footers of the cases are dropped, as the
    // loop below uses one fixed pair.
    for (const PageCase& c : kPageCases) {
        sources.push_back(c.source);
    }
    TempFolder tmp;
    // Two rounds for one source: n / 2 picks the source, an even n means the default reading and
    // an odd n the extended one. For example n = 12 and n = 13 both give i = 6, the first entry
    // taken from kPageCases.
    for (std::size_t n = 0; n < 2 * sources.size(); ++n) {
        const std::size_t i = n / 2;
        const Reading reading = n % 2 == 0 ? Reading::kDefault : Reading::kExtended;
        SCOPED_TRACE(sources[i]);
        MemorySettings settings;
        settings.SetHeader("<p>top</p>");
        settings.SetFooter("end");
        // The reading reaches the two sides by different ways, here as a stored setting and below
        // as an argument of the scanner. They must agree, or two different readings would be
        // compared.
        settings.SetExtendedReading(reading == Reading::kExtended);
        RecordingPrompts prompts;
        // The number in the name keeps the sources apart in the shared folder. The second round of
        // a source writes the same text to the same name again.
        const std::string path = tmp.Write("F" + std::to_string(i) + ".bas", sources[i]);

        Quillmark scanner(prompts, reading);
        // Has to come before GetFunctions, which is handed no text and works on what the scanner
        // holds.
        scanner.ReadTextIntoCollection(sources[i]);
        Methods procedures;
        scanner.GetFunctions(procedures);
        Methods fileMethods;
        // A copy, so that whatever the call does with its argument, CreateFileReport below still
        // gets the path that was written.
        std::string name = path;
        scanner.getFileComments(name, fileMethods);
        const std::string fileName = "F" + std::to_string(i) + ".bas";
        // The file's own comments are taken from Item(1) of a separate list, so they do not mix
        // with the procedures. The header and footer literals must match the two stored above, and
        // the file name is passed without its folder because title and heading show it that way.
        EXPECT_EQ(CreateFileReport(path, settings, prompts),
                  BuildFileReport(fileName, fileMethods.Item(1), procedures, "<p>top</p>", "end"));
    }
}

// The room a page is written into is made from its source's size; a source of plain code
// gives a small page, which must not keep that room while it waits for its turn.
TEST(FileReport, PageOfPlainCodeHoldsAboutItsOwnSize) {
    std::string source = "Option Explicit\r\n'@desc Only code below.\r\n";
    // Grows the source to just over 1 MiB, about 30,000 lines of 35 bytes, while the page stays as
    // small as that of a file with one description. The gap between the two sizes is what makes
    // kept room visible.
    while (source.size() < (std::size_t(1) << 20)) {
        source += "    x = x + 1 ' not a declaration\r\n";
    }
    TempFolder tmp;
    MemorySettings settings;
    RecordingPrompts prompts;
    const std::string page = CreateFileReport(tmp.Write("Plain.bas", source), settings, prompts);
    // Makes sure that a real page came back before its capacity is judged; an empty string would
    // pass the size check too.
    EXPECT_NE(page.find("Only code below."), std::string::npos);
    // The returned string is built directly in page, so its capacity is the one CreateFileReport
    // left, not that of a fresh copy. A page of 1,000 bytes may hold up to 6,096, far below the 1
    // MiB that room made from the source's size would take.
    EXPECT_LE(page.capacity(), 2 * page.size() + 4096);
}

// A path that names no file warns once while reading and then fails with 53: no page at all.
TEST(FileReport, PathNamingNoFileFailsAfterOneWarning) {
    TempFolder tmp;
    // A folder with a source's extension: the path exists but cannot be read as a file, and it
    // must be reported just like a missing one.
    std::filesystem::create_directory(tmp.At("folder.bas"));
    for (const std::string& path : {tmp.At("missing.bas"), tmp.At("folder.bas")}) {
        SCOPED_TRACE(path);
        MemorySettings settings;
        // Made anew for each path, so the count of one message below applies to that path alone.
        RecordingPrompts prompts;
        try {
            CreateFileReport(path, settings, prompts);
            // Reached when no error was thrown. Without it a returned page would go unnoticed as
            // long as the warning was shown. An exception of another type is not caught here and
            // fails the test by itself.
            ADD_FAILURE() << "a page was built";
        } catch (const FsError& e) {
            EXPECT_EQ(e.Number(), 53);
        }
        // ASSERT rather than EXPECT, because the next line reads the first message and there may
        // be none.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, path + "\r\n53 : File not found");
    }
}

// The stored header and footer are read for every page, so a change shows on the next page.
TEST(FileReport, SavedSettingsApplyToTheNextPage) {
    TempFolder tmp;
    const std::string path = tmp.Write("F.bas", "Option Explicit\r\n");
    // The real store instead of the map in memory, and the same object for both pages, so a value
    // it failed to refresh between them would show.
    SettingsStore store;
    RecordingPrompts prompts;
    // This header ends in a line break and the second one does not; both must arrive on the page
    // exactly as stored.
    store.SetHeader("<p>first header</p>\r\n");
    store.SetFooter("<p>first footer</p>");
    EXPECT_EQ(
        CreateFileReport(path, store, prompts),
        kHead + "<p>first header</p>\r\n" + kEmptyFileSection + "<hr><p>first footer</p></html>");
    store.SetHeader("<p>second header</p>");
    // Storing an empty text has to replace the first footer. If it were taken as "nothing to
    // store", the old footer would still stand after the rule on the second page.
    store.SetFooter("");
    EXPECT_EQ(CreateFileReport(path, store, prompts),
              kHead + "<p>second header</p>" + kEmptyFileSection + "<hr></html>");
}

}  // namespace
}  // namespace qm
