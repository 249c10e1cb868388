// project --site: the pages, the index and the search data of a small tree, every link of them
// relative and resolving, the texts in UTF-8 whatever encoding the sources are in.
#include "report/site/SiteGenerator.h"
#include "report/site/SitePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "report/page/FixedPageSettings.h"
#include "report/page/IndexLinks.h"
#include "tests/report/SiteHtmlCheck.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreeSnapshot.h"

namespace qm::site {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;
using test::RecordingPrompts;
using test::TempFolder;

// The module shared by several tests. The expected pages name its declarations by line, 10 and 14
// for the two functions named Add and 22 for Sort, so a line put in or taken out here shifts those
// numbers. Two procedures of one name make the second anchor Add-2, and three procedures in all
// make the count of 3 in the index rows.
const std::string kModule =
    "Attribute VB_Name = \"modA\"\r\n"
    "'@desc The <b>A</b> module & friends.\r\n"
    "'@author Ann\r\n"
    "'@since 1.0\r\n"
    "Option Explicit\r\n"
    "\r\n"
    "'@desc Adds numbers.\r\n"
    "'@param a First <i>number</i>\r\n"
    "'@return The sum\r\n"
    "Public Function Add(a As Long, _\r\n"
    "    b As Long) As Long\r\n"
    "End Function\r\n"
    "\r\n"
    "Private Function Add(s As String = \"<x>\") As String\r\n"
    "End Function\r\n"
    "\r\n"
    "'@desc Sorts the lines quickly.\r\n"
    "'@since 2.1\r\n"
    "'@usage Before printing.\r\n"
    "'@example \r\n"
    "'\r\n"
    "Public Sub Sort()\r\n"
    "End Sub\r\n";

// GBK: "计算发票的总金额" (works out the invoice's total) and "发票" (invoice).
const std::string kGbkText = "\xbc\xc6\xcb\xe3\xb7\xa2\xc6\xb1\xb5\xc4\xd7\xdc\xbd\xf0\xb6\xee";
// The same eight characters as kGbkText, two bytes each there and three bytes each here: 16 bytes
// in the source, 24 on the page.
const std::string kGbkTextUtf8 =
    "\xe8\xae\xa1\xe7\xae\x97\xe5\x8f\x91\xe7\xa5\xa8\xe7\x9a\x84\xe6\x80\xbb\xe9\x87\x91\xe9"
    "\xa2\x9d";
// Bytes 5 to 8 of kGbkText, used as a file name whose bytes are not valid UTF-8; kUtf8Name is the
// same two characters.
const std::string kGbkName = "\xb7\xa2\xc6\xb1";
const std::string kUtf8Name = "\xe5\x8f\x91\xe7\xa5\xa8";

// An ASP source whose text beyond ASCII is in GBK: the sentence stands twice before Option
// Explicit, for the file, and once right above Total, for the procedure. The procedure has no End
// Function, and its page still has a section for it.
std::string GbkModule() {
    return "'@desc " + kGbkText + "\r\n'@desc " + kGbkText + "\r\nOption Explicit\r\n'@desc " +
           kGbkText + "\r\nPublic Function Total()\r\n";
}

// Keeps the prompts beside the result, so that a test can compare the messages shown during the
// run after GenerateSite has returned.
struct SiteRun {
    GenerateResult result;
    RecordingPrompts prompts;
};

// Runs GenerateSite with a fixed header and footer and with no stop hook. The output folder has to
// exist before the call, since a missing one is turned down with a message and no site. Root and
// output come by value: GenerateSite works on this function's own strings, and the caller's stay
// as they were.
SiteRun Generate(const std::vector<std::string>& entries, std::string root, std::string output,
                 unsigned threads, const SiteOptions& options = {},
                 Reading reading = Reading::kDefault) {
    SiteRun run;
    // The header holds an e-acute already in UTF-8, the bytes C3 A9, which a page has to carry
    // through unchanged whatever encoding its source is in.
    FixedPageSettings settings("<p class=\"brand\">Caf\xc3\xa9 docs</p>", "<p>Footer</p>", reading);
    GenerateHooks hooks;
    hooks.threads = threads;
    run.result = GenerateSite(entries, root, output, settings, run.prompts, hooks, options);
    return run;
}

// Cuts out the part from the first `from` to the next `to`, both included. With "a<b>c</b>d",
// "<b>" and "</b>", a is 1 and b is 5, so 5 + 4 - 1 = 8 characters are taken: "<b>c</b>". Without
// an end mark the rest of the text comes back.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const auto a = text.find(from);
    if (a == std::string::npos) {
        // A text that names the missing mark, and not an empty string, so that the failed
        // comparison prints what was not found.
        return "(no " + from + ")";
    }
    // The search begins at the start of `from`, not behind it, so `from` must not itself contain
    // `to`, or the cut would end inside the opening mark.
    const auto b = text.find(to, a);
    // The missing end has to be told apart first: npos plus the length of `to` would wrap around
    // to a small number and cut the text short.
    return text.substr(a, b == std::string::npos ? std::string::npos : b + to.size() - a);
}

// Turns each "%" with two characters behind it into the byte they give in hexadecimal, so "%B7%A2"
// becomes the bytes B7 A2. The result is raw bytes, as a file name on disk has them, and need not
// be UTF-8. A "%" too near the end stays as it is; std::stoi throws where the characters do not
// start a hexadecimal number.
std::string PercentDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // Together with the loop's own step this passes the "%" and both digits, so that the
            // digits are not copied as text too.
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Every href and src of every document in the folder but a link to the web: relative, to a file
// of the folder, and to an element that has the fragment's id. The broken ones, as "document:
// link".
// The links of the site's documents in `folder` and the folders below that lead to no file or
// anchor of the site, each relative to the document that holds it.
std::vector<std::string> BrokenLinks(const std::string& folder) {
    std::vector<std::string> broken;
    // The iterator goes through the folder in no set order and does not follow links to folders.
    // The order of the faults found is therefore not fixed, which does no harm while the tests
    // compare the list with an empty one.
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        // The path below the site's top: links are resolved against it, and a fault is reported
        // under it.
        const std::string name = e.path().lexically_relative(folder).generic_string();
        if (e.path().extension() != ".htm") {
            continue;
        }
        const std::string html = TempFolder::Read(e.path().string());
        // The space in front keeps attributes that merely end in the same letters, such as
        // xlink:href, from matching. A value is found only when it is in double quotes.
        for (const std::string attribute : {" href=\"", " src=\""}) {
            for (auto at = html.find(attribute); at != std::string::npos;
                 at = html.find(attribute, at + 1)) {
                const auto from = at + attribute.size();
                std::string link = html.substr(from, html.find('"', from) - from);
                // As an attribute's value: "&amp;" is the "&" of the URL.
                for (auto amp = link.find("&amp;"); amp != std::string::npos;
                     amp = link.find("&amp;", amp + 1)) {
                    // Takes away "amp;" and leaves the "&". The search goes on behind that "&", so
                    // a text escaped twice is unescaped once: "&amp;amp;" becomes "&amp;", as a
                    // browser would read it.
                    link.erase(amp + 1, 4);
                }
                // A comment's own link to the web leads out of the site, as it should.
                if (link.starts_with("https://") || link.starts_with("http://") ||
                    link.starts_with("mailto:")) {
                    continue;
                }
                // Without a "#", hash is npos and the substr below takes the whole link as the
                // file.
                const auto hash = link.find('#');
                const std::string file = PercentDecoded(link.substr(0, hash));
                // A link of nothing but a fragment stays in its own document. Any other is
                // resolved from the folder of the document: in "a/modA.bas.htm", "../index.htm"
                // becomes "a/../index.htm" and then "index.htm".
                const std::string target =
                    file.empty()
                        ? name
                        : (fs::path(name).parent_path() / file).lexically_normal().string();
                // A colon would begin a scheme, a leading slash would leave the site's folder, and
                // a target that still starts with ".." after normalising lies above the top. The
                // colon is looked for before percent-decoding, so one that belongs to a file name
                // has to be written as "%3A". An empty link passes: its target is the document
                // itself.
                bool ok = link.find(':') == std::string::npos && link[0] != '/' &&
                          !target.starts_with("..") && fs::is_regular_file(folder + "/" + target);
                if (ok && hash != std::string::npos) {
                    // The fragment is decoded before it is looked for, since an id stands in the
                    // page as plain text while the link has it percent-encoded. The space before
                    // id keeps longer attribute names that end in "id" from counting.
                    const std::string id = PercentDecoded(link.substr(hash + 1));
                    ok = TempFolder::Read(folder + "/" + target).find(" id=\"" + id + "\"") !=
                         std::string::npos;
                }
                if (!ok) {
                    broken.push_back(name + ": " + link);
                }
            }
        }
    }
    return broken;
}

// One module on one thread, with the exact markup of each part of its page spelled out, so that a
// change in the page's structure shows here first.
TEST(SiteGenerator, WritesCompleteDocumentsWithTheFieldsThatHoldText) {
    TempFolder tree;
    tree.Write("src/modA.bas", kModule);
    fs::create_directories(tree.At("out"));
    SiteRun run = Generate({tree.At("src/modA.bas")}, tree.At("src"), tree.At("out"), 1);
    ASSERT_EQ(run.result.pagesWritten, 1);
    ASSERT_TRUE(run.result.indexWritten);
    // The whole list is compared, so a second message of any kind fails the test as well as a
    // missing "Done!".
    EXPECT_EQ(run.prompts.messages,
              (std::vector<RecordingPrompts::Shown>{{"Done!", MessageIcon::Information}}));

    const std::string page = TempFolder::Read(tree.At("out/modA.bas.htm"));
    // rfind with position 0 tries a match at the start of the page and nowhere else, so 0 means
    // that the page begins with this text.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                         "<meta name=\"viewport\" content=\"width=device-width, "
                         "initial-scale=1\">\n<title>modA.bas</title>\n"
                         "<link rel=\"stylesheet\" href=\"quillmark.css\">\n",
                         0),
              0u);
    EXPECT_NE(page.find("<a class=\"qm-home\" href=\"index.htm\">File List</a>"),
              std::string::npos);
    EXPECT_NE(page.find("<input type=\"search\""), std::string::npos);
    EXPECT_NE(page.find("<div class=\"qm-header\"><p class=\"brand\">Caf\xc3\xa9 docs</p></div>"),
              std::string::npos);
    const std::string tail =
        "<footer class=\"qm-footer\"><p>Footer</p></footer>\n</body>\n</html>\n";
    // A page shorter than the tail makes the subtraction wrap around, and substr then throws,
    // which fails the test too.
    EXPECT_EQ(page.substr(page.size() - tail.size()), tail);

    // The comment's HTML is the author's; the file shows Author but no empty field, and no
    // Since, as the default page's file section shows none.
    EXPECT_EQ(Between(page, "<section class=\"qm-file\"", "</section>"),
              "<section class=\"qm-file\" id=\"qm-file\">\n<h1>modA.bas</h1>\n"
              "<p class=\"qm-path\">/modA.bas</p>\n"
              "<div class=\"qm-text\">The <b>A</b> module &amp; friends.</div>\n"
              "<dl class=\"qm-fields\">\n<dt>Author</dt><dd>Ann</dd>\n</dl>\n</section>");
    // The members by kind, each with its scope and the first sentence of its description.
    EXPECT_EQ(Between(page, "<nav", "</nav>"),
              "<nav class=\"qm-toc\" aria-label=\"Members\">\n<h2>Members</h2>\n"
              "<h3>Functions and Subs</h3>\n<table class=\"qm-members\"><tbody>\n"
              "<tr><td class=\"qm-scope\">Public</td><td class=\"qm-member\"><a href=\"#Add\">Add"
              "</a></td><td class=\"qm-summary\">Adds numbers.</td></tr>\n"
              "<tr><td class=\"qm-scope\">Private</td><td class=\"qm-member\"><a href=\"#Add-2\">"
              "Add</a></td><td class=\"qm-summary\"></td></tr>\n"
              "<tr><td class=\"qm-scope\">Public</td><td class=\"qm-member\"><a href=\"#Sort\">"
              "Sort</a></td><td class=\"qm-summary\">Sorts the lines quickly.</td></tr>\n"
              "</tbody></table>\n</nav>");
    // The continued declaration on one line.
    EXPECT_EQ(Between(page, "<section class=\"qm-proc\" id=\"Add\">", "</section>"),
              "<section class=\"qm-proc\" id=\"Add\">\n<h2>Add</h2>\n"
              "<pre class=\"qm-decl\"><code>Public Function Add(a As Long, b As Long) As Long"
              "</code></pre>\n<p class=\"qm-source\">line 10 of /modA.bas</p>\n"
              "<div class=\"qm-text\">Adds numbers.</div>\n"
              "<h3>Parameters</h3>\n<table class=\"qm-params\"><thead><tr><th>Parameter</th>"
              "<th>Description</th></tr></thead><tbody>\n"
              "<tr><td><code>a</code></td><td>First <i>number</i></td></tr>\n</tbody></table>\n"
              "<dl class=\"qm-fields\">\n<dt>Return Value</dt><dd>The sum</dd>\n</dl>\n"
              "</section>");
    // Undocumented: its name and declaration, escaped, and nothing else.
    EXPECT_EQ(Between(page, "<section class=\"qm-proc\" id=\"Add-2\">", "</section>"),
              "<section class=\"qm-proc\" id=\"Add-2\">\n<h2>Add</h2>\n"
              "<pre class=\"qm-decl\"><code>Private Function Add(s As String = "
              "&quot;&lt;x&gt;&quot;) As String</code></pre>\n"
              "<p class=\"qm-source\">line 14 of /modA.bas</p>\n</section>");
    // An example of nothing but a comment line's apostrophe shows nothing: it is left out.
    EXPECT_EQ(Between(page, "<section class=\"qm-proc\" id=\"Sort\">", "</section>"),
              "<section class=\"qm-proc\" id=\"Sort\">\n<h2>Sort</h2>\n"
              "<pre class=\"qm-decl\"><code>Public Sub Sort()</code></pre>\n"
              "<p class=\"qm-source\">line 22 of /modA.bas</p>\n"
              "<div class=\"qm-text\">Sorts the lines quickly.</div>\n"
              "<dl class=\"qm-fields\">\n<dt>Since</dt><dd>2.1</dd>\n"
              "<dt>Usage</dt><dd>Before printing.</dd>\n</dl>\n"
              "</section>");
    // Covers the whole folder: the links in the index are followed as well as those in the page,
    // each down to its anchor.
    EXPECT_EQ(BrokenLinks(tree.At("out")), std::vector<std::string>{});
    // The files that the pages load. With the default part size the few records here all fit into
    // search.js.
    for (const char* name : {"quillmark.css", "quillmark.js", "search.js"}) {
        EXPECT_TRUE(fs::is_regular_file(tree.At("out/") + name)) << name;
    }
}

// Five entries: one source listed first and again last, one that names no file, and a name with an
// "&" that has to be escaped in HTML but not on disk.
TEST(SiteGenerator, IndexesTheFilesInListOrderUnderPagesThatMirrorTheirFolders) {
    TempFolder tree;
    const std::vector<std::string> entries = {
        tree.Write("src/z/modA.bas", kModule),
        tree.Write("src/R&D.bas",
                   "Option Explicit\r\n'@desc Research <em>only</em>.\r\nOption Explicit\r\n"),
        tree.Write("src/a/modA.bas", kModule),
        tree.At("src/gone.bas"),
        tree.At("src/z/modA.bas"),
    };
    fs::create_directories(tree.At("out"));
    // The root has a trailing slash here and none in the test before; the page paths must come out
    // the same.
    SiteRun run = Generate(entries, tree.At("src") + "/", tree.At("out"), 4);
    // Four pages and one skipped make up the five entries. The source listed twice counts twice,
    // though both times its page is the same file.
    EXPECT_EQ(run.result.pagesWritten, 4);
    EXPECT_EQ(run.result.entriesSkipped, 1);
    ASSERT_TRUE(run.result.indexWritten);

    const std::string index = TempFolder::Read(tree.At("out/index.htm"));
    // Each run of files of one folder under its name, each row with the first sentence of its
    // description as plain text.
    EXPECT_EQ(Between(index, "<tbody>", "</tbody>"),
              "<tbody>\n"
              "<tr class=\"qm-folder\"><th colspan=\"3\">z/</th></tr>\n"
              "<tr><td class=\"qm-name\"><a href=\"z/modA.bas.htm\">modA.bas</a></td>"
              "<td class=\"qm-desc\">The A module &amp; friends.</td><td class=\"qm-count\">3</td>"
              "</tr>\n"
              "<tr class=\"qm-folder\"><th colspan=\"3\">/</th></tr>\n"
              "<tr><td class=\"qm-name\"><a href=\"R&amp;D.bas.htm\">R&amp;D.bas</a></td>"
              "<td class=\"qm-desc\">Research only.</td><td class=\"qm-count\">0</td></tr>\n"
              "<tr class=\"qm-folder\"><th colspan=\"3\">a/</th></tr>\n"
              "<tr><td class=\"qm-name\"><a href=\"a/modA.bas.htm\">modA.bas</a></td>"
              "<td class=\"qm-desc\">The A module &amp; friends.</td><td class=\"qm-count\">3</td>"
              "</tr>\n"
              "<tr class=\"qm-folder\"><th colspan=\"3\">z/</th></tr>\n"
              "<tr><td class=\"qm-name\"><a href=\"z/modA.bas.htm\">modA.bas</a></td>"
              "<td class=\"qm-desc\">The A module &amp; friends.</td><td class=\"qm-count\">3</td>"
              "</tr>\n"
              "</tbody>");
    EXPECT_NE(index.find("<table class=\"qm-files\">"), std::string::npos);
    EXPECT_NE(index.find("<title>File List</title>"), std::string::npos);
    // The file on disk is "R&D.bas.htm" with a bare "&", while the title and the index's href have
    // "&amp;".
    EXPECT_NE(TempFolder::Read(tree.At("out/R&D.bas.htm")).find("<title>R&amp;D.bas</title>"),
              std::string::npos);
    // A page in a folder finds the stylesheet, the script and the index one folder up; no
    // page is numbered.
    const std::string nested = TempFolder::Read(tree.At("out/a/modA.bas.htm"));
    // The page of "src/a/modA.bas" lies one folder deep, so everything it shares with the other
    // pages needs one "../".
    for (const char* link : {"href=\"../quillmark.css\"", "src=\"../quillmark.js\"",
                             "href=\"../index.htm\"", "action=\"../index.htm\""}) {
        EXPECT_NE(nested.find(link), std::string::npos) << link;
    }
    // The page must be in its folder and not at the top, and a source listed twice must not get a
    // second page with a number in its name.
    EXPECT_FALSE(fs::exists(tree.At("out/modA.bas.htm")));
    EXPECT_FALSE(fs::exists(tree.At("out/modA.bas.2.htm")));
    EXPECT_EQ(BrokenLinks(tree.At("out")), std::vector<std::string>{});

    // The search finds each procedure by its description and leads to its anchor, named
    // where it is not the procedure's name.
    const std::string search = TempFolder::Read(tree.At("out/search.js"));
    // A record holds the page, the source's path, the first sentence of the file and then its
    // procedures. The second Add has no description, and its anchor follows as a third value
    // because "Add-2" is not its name. These are JavaScript strings, not HTML: the "&" is bare,
    // and the tags of "<b>A</b>" are gone.
    EXPECT_NE(search.find("[\"a/modA.bas.htm\",\"/a/modA.bas\",\"The A module & friends.\",["
                          "[\"Add\",\"Adds numbers.\"],[\"Add\",\"\",\"Add-2\"],"
                          "[\"Sort\",\"Sorts the lines quickly.\"]]]"),
              std::string::npos)
        << search;

    // The entry that names no file: told in its turn, with no page and no row.
    const auto gone =
        std::find_if(run.prompts.messages.begin(), run.prompts.messages.end(),
                     [](const auto& m) { return m.icon == MessageIcon::Exclamation; });
    // An assertion and not an expectation, because the next line reads through the iterator, which
    // must not be the end.
    ASSERT_NE(gone, run.prompts.messages.end());
    EXPECT_EQ(gone->text.rfind(tree.At("src/gone.bas") + "\r\n", 0), 0u);
}

// 40 modules in 7 folders, 13 names shared among them, each with a procedure of its own.
std::vector<std::string> FortyModules(TempFolder& tree) {
    std::vector<std::string> entries;
    // The pair of i % 7 and i % 13 does not repeat before i reaches 91, so the 40 paths are all
    // different. With 91 modules or more, a later one would overwrite the source of an earlier
    // one.
    for (int i = 0; i < 40; ++i) {
        // The added procedure N<i> and its comment "Number <i>" tell which entry a page was made
        // from, as everything else in the modules is alike.
        entries.push_back(
            tree.Write("src/" + std::to_string(i % 7) + "/m" + std::to_string(i % 13) + ".bas",
                       kModule + "'@desc Number " + std::to_string(i) + "\r\nPublic Sub N" +
                           std::to_string(i) + "()\r\n"));
    }
    return entries;
}

// The run on one thread sets the measure; the run on eight must give the same files with the same
// contents and the same messages in the same order.
TEST(SiteGenerator, BuildsTheSameFilesOnOneThreadAsOnMany) {
    TempFolder tree;
    const std::vector<std::string> entries = FortyModules(tree);
    fs::create_directories(tree.At("one"));
    fs::create_directories(tree.At("many"));
    const SiteRun one = Generate(entries, tree.At("src"), tree.At("one"), 1);
    const SiteRun many = Generate(entries, tree.At("src"), tree.At("many"), 8);
    EXPECT_EQ(one.result.pagesWritten, 40);
    EXPECT_EQ(many.result.pagesWritten, one.result.pagesWritten);
    EXPECT_EQ(many.prompts.messages, one.prompts.messages);
    EXPECT_EQ(test::TreeSnapshot(tree.At("many")).Entries(),
              test::TreeSnapshot(tree.At("one")).Entries());
}

// Pages that a link in the output folder makes one file are written in list order all the
// same: the last of them holds, however many threads built them.
TEST(SiteGenerator, WritesPagesThatALinkMakesOneInListOrderOnManyThreads) {
    TempFolder tree;
    const std::vector<std::string> entries = FortyModules(tree);
    std::map<unsigned, std::string> pages;
    // One thread goes first: its page and its folder are what the round on eight threads is
    // compared with.
    for (const unsigned threads : {1u, 8u}) {
        const std::string out = tree.At("out" + std::to_string(threads));
        fs::create_directories(out + "/2");
        // The link's target is read from where the link is, so "1" leads to the "2" beside it. The
        // pages of both folders then land in "2", and four pairs of entries share a file: 2 and
        // 15, 9 and 22, 16 and 29, 23 and 36. In each pair the later entry belongs to folder "1".
        fs::create_directory_symlink("2", out + "/1");
        // Pages are counted as they are written, so it is 40 even though some of them replace an
        // earlier one.
        EXPECT_EQ(Generate(entries, tree.At("src"), out, threads).result.pagesWritten, 40);
        // 1/m9.bas.htm, the page of entry 22, is 2/m9.bas.htm, that of entry 9.
        pages[threads] = TempFolder::Read(out + "/2/m9.bas.htm");
        // In the first round this compares the folder with itself; in the second it holds the
        // result of eight threads against that of one.
        EXPECT_EQ(test::TreeSnapshot(out + "/2").Entries(),
                  test::TreeSnapshot(tree.At("out1/2")).Entries());
    }
    // Entry 22 comes after entry 9 in the list, so its text is the one that has to remain.
    EXPECT_NE(pages[1u].find("Number 22"), std::string::npos);
    EXPECT_EQ(pages[8u], pages[1u]);
}

// One call of PagePaths: pages[i] is the path expected for entries[i], relative to the output
// folder and in the order of the entries.
struct PagePathCase {
    const char* name;
    std::string root;
    std::vector<std::string> entries;
    std::vector<std::string> pages;
};

// gtest finds this by the type's namespace and prints the name for a failed case, where it would
// otherwise print the bytes of the struct.
void PrintTo(const PagePathCase& c, std::ostream* os) {
    *os << c.name;
}

// A source below the root loses the root, any other keeps its full path without the leading slash.
// The root counts by whole folder names, so "/rr/y.bas" is not below "/r". When an outside path
// and an inside one would share a page, the inside one keeps the name even if it is listed later,
// and the other gets ".2" before ".htm". An empty step or "." is dropped and ".." becomes "__", so
// the page stays below the output folder.
const PagePathCase kPagePaths[] = {
    {"below the root", "/r", {"/r/Codigo/c.cls", "/r/a.bas"}, {"Codigo/c.cls.htm", "a.bas.htm"}},
    {"root with a separator", "/r/", {"/r/Codigo/c.cls"}, {"Codigo/c.cls.htm"}},
    {"root of the file system", "/", {"/r/a.bas"}, {"r/a.bas.htm"}},
    {"no root", "", {"/r/a.bas"}, {"r/a.bas.htm"}},
    {"outside the root", "/r", {"/other/x.bas", "/rr/y.bas"}, {"other/x.bas.htm", "rr/y.bas.htm"}},
    {"outside gives way to inside",
     "/r",
     {"/x/a.bas", "/r/x/a.bas", "/x/a.bas"},
     {"x/a.bas.2.htm", "x/a.bas.htm", "x/a.bas.2.htm"}},
    {"the same source twice", "/r", {"/r/a.bas", "/r/a.bas"}, {"a.bas.htm", "a.bas.htm"}},
    {"same names in two folders",
     "/r",
     {"/r/a/m.bas", "/r/b/m.bas"},
     {"a/m.bas.htm", "b/m.bas.htm"}},
    {"steps that lead nowhere", "/r", {"/r/./a//../b.bas"}, {"a/__/b.bas.htm"}},
};

class SitePagePaths : public ::testing::TestWithParam<PagePathCase> {};

TEST_P(SitePagePaths, MirrorTheSourceFolders) {
    const PagePathCase& c = GetParam();
    // All the entries go in at once, since a page's name can depend on the others: in the row with
    // "/x/a.bas" the first entry gives way to the second.
    const std::vector<std::string> pages = site::PagePaths(c.entries, c.root);
    EXPECT_EQ(pages, c.pages);
    for (const std::string& page : pages) {
        // The way back up is one "../" for each folder the page is in.
        const auto folders = std::count(page.begin(), page.end(), '/');
        std::string way;
        // "a/__/b.bas.htm" has two slashes, so its way up is "../../"; a page at the top has none,
        // and its way is empty.
        for (long k = 0; k < folders; ++k) {
            way += "../";
        }
        EXPECT_EQ(site::WayToTop(page), way);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SitePagePaths, ::testing::ValuesIn(kPagePaths), test::CaseName());

// What comment texts of real code do, each of which broke its page or the index before.
const std::string kHostileModule = std::string(
    "Attribute VB_Name = \"modHostile\"\r\n"
    "'@desc Old code <!-- disabled\r\n"
    "'@author <STYLE>body { display: none }</STYLE>Ann\r\n"
    "Option Explicit\r\n"
    "\r\n"
    "'@desc Returns a List<String> of names; true when a<b holds.\r\n"
    "' See <https://www.gnu.org/licenses/>, R&D and &nosuch;.\r\n"
    "'@param a an <a href=\"https://example.org/\">unclosed link\r\n"
    "'@param <b>b</b> a <p>paragraph\r\n"
    "'@return <table><td>x\r\n"
    "Public Function Names(a, b) As String\r\n"
    "End Function\r\n"
    "\r\n"
    "'@desc <script>document.body.remove()</script>Next <b>one<p>text <li>item\r\n"
    "'@example <pre>If a < b Then<div onclick=\"x()\">\r\n"
    "'@usage a NUL \0 here\r\n"
    "Public Sub Names()\r\n"
    "End Sub\r\n"sv);

// Every document of the folder that is not well-formed, as "name: fault".
std::vector<std::string> MalformedPages(const std::string& folder) {
    std::vector<std::string> malformed;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (e.path().extension() == ".htm") {
            // HtmlFault gives an empty text for a well-formed page and otherwise the fault, which
            // goes into the list so that a failed comparison shows it.
            const std::string fault = test::HtmlFault(TempFolder::Read(e.path().string()));
            if (!fault.empty()) {
                malformed.push_back(e.path().lexically_relative(folder).string() + ": " + fault);
            }
        }
    }
    return malformed;
}

// A picture of the neighbours is SVG inside the page, well-formed with it, its ids the page's
// own: procedures named as the layout library would name its boxes and lines keep theirs.
TEST(SiteGenerator, DrawsPicturesWhoseIdsAreThePagesOwn) {
    TempFolder tree;
    // node1 calls modB.edge1 by the name that modB's VB_Name line gives it. This call between the
    // two files is what makes them neighbours and puts a picture on their pages.
    const std::vector<std::string> entries = {
        tree.Write("src/modA.bas",
                   "Attribute VB_Name = \"modA\"\r\n'@desc A.\r\nOption Explicit\r\n"
                   "'@desc One.\r\nPublic Sub node1()\r\n    modB.edge1\r\nEnd Sub\r\n"
                   "'@desc Two.\r\nPublic Sub graph0()\r\nEnd Sub\r\n"),
        tree.Write("src/lib/modB.bas",
                   "Attribute VB_Name = \"modB\"\r\n'@desc B.\r\nOption Explicit\r\n"
                   "'@desc Three.\r\nPublic Sub edge1()\r\nEnd Sub\r\n")};
    fs::create_directories(tree.At("out"));
    const SiteRun run = Generate(entries, tree.At("src"), tree.At("out"), 1);
    ASSERT_EQ(run.result.pagesWritten, 2);
    const std::string page = TempFolder::Read(tree.At("out/modA.bas.htm"));
    // Without a picture the checks below would pass and prove nothing, so the test stops here if
    // there is none.
    ASSERT_NE(page.find("<svg"), std::string::npos);
    // The procedure keeps the plain id "node1"; had the picture taken that id, links to the
    // procedure could end at a box of the drawing.
    EXPECT_NE(page.find("<section class=\"qm-proc\" id=\"node1\">"), std::string::npos);
    EXPECT_EQ(MalformedPages(tree.At("out")), std::vector<std::string>{});
    EXPECT_EQ(BrokenLinks(tree.At("out")), std::vector<std::string>{});
}

TEST(SiteGenerator, KeepsWhatCommentTextsHoldInsideTheirFields) {
    TempFolder tree;
    std::vector<std::string> entries = {tree.Write("src/a&copy.bas", kHostileModule),
                                        tree.Write("src/modA.bas", kModule)};
    // And the sources the fuzzer starts from, each odd in its own way.
    for (const auto& e : fs::directory_iterator(QM_FUZZ_CORPUS)) {
        entries.push_back(tree.Write("src/corpus/" + e.path().filename().string(),
                                     TempFolder::Read(e.path().string())));
    }
    // A folder is listed in no set order, so the corpus is sorted to make the runs alike; the
    // order matters, as an undecidable source is read by what comes before it. The first two
    // entries stay in front.
    std::sort(entries.begin() + 2, entries.end());
    // The same sources must give well-formed pages and whole links in both readings. Each reading
    // has an output folder of its own, so that no page left by the first can stand in for one of
    // the second.
    for (const Reading reading : {Reading::kDefault, Reading::kExtended}) {
        SCOPED_TRACE(reading == Reading::kDefault ? "default reading" : "extended reading");
        const std::string out = tree.At(reading == Reading::kDefault ? "out" : "out-extended");
        fs::create_directories(out);
        const SiteRun run = Generate(entries, tree.At("src"), out, 2, {}, reading);
        // Every entry has to give a page: a source may be odd, but it may not be skipped.
        EXPECT_EQ(run.result.pagesWritten, static_cast<int>(entries.size()));
        EXPECT_EQ(MalformedPages(out), std::vector<std::string>{});
        EXPECT_EQ(BrokenLinks(out), std::vector<std::string>{});

        const std::string index = TempFolder::Read(out + "/index.htm");
        std::size_t rows = 0;
        // The text looked for is the start of a file's row. The rows that name a folder have
        // another class and do not count.
        for (auto at = index.find("<tr><td class=\"qm-name\"><a href="); at != std::string::npos;
             at = index.find("<tr><td class=\"qm-name\"><a href=", at + 1)) {
            ++rows;
        }
        EXPECT_EQ(rows, entries.size());
        EXPECT_NE(index.find("<a href=\"a&amp;copy.bas.htm\">"), std::string::npos);

        const std::string whole = TempFolder::Read(out + "/a&copy.bas.htm");
        // The checks below are about what the comments put into the page, and the page has a
        // script and a stylesheet of its own, so the part before "<main>" is left out. If there
        // were no "<main>", substr would throw and the test would fail.
        const std::string page = whole.substr(whole.find("<main>"));
        // What has to survive, and how: a "<" that opens no tag becomes "&lt;" while ">" stays,
        // "R&D" and the unknown "&nosuch;" get their "&" escaped, and open elements are closed
        // inside their own field. In "Next <b>one<p>text <li>item" the bold ends before the
        // paragraph, and the item gets a list around it. The NUL shows as U+FFFD; it reaches the
        // source at all because the literal is a string_view, which does not end at a zero byte.
        for (const std::string shown :
             {"Old code &lt;!-- disabled", "a List&lt;String> of names", "when a&lt;b holds",
              "See &lt;https://www.gnu.org/licenses/>, R&amp;D and &amp;nosuch;",
              "an <a href=\"https://example.org/\">unclosed link</a></td>", "<code><b>b</b></code>",
              "Next <b>one</b><p>text </p><ul><li>item</li></ul>", "a NUL \xef\xbf\xbd here"}) {
            EXPECT_NE(page.find(shown), std::string::npos) << shown;
        }
        // What has to be gone. "display" stands inside the STYLE element, so it checks that the
        // element went with its content and not just its tags. The div's onclick must go although
        // it is an attribute and not an element.
        for (const std::string gone : {"STYLE", "display", "<script", "onclick"}) {
            EXPECT_EQ(page.find(gone), std::string::npos) << gone;
        }
    }
}

TEST(SiteGenerator, ShortensAPageNameLongerThanAFileNameMayBe) {
    TempFolder tree;
    // 251 bytes of a name and ".bas": the page's name would be 259 bytes long.
    const std::string longName = std::string(248, 'x') + "\xc3\xa9" + "x.bas";
    // The source's own name is 255 bytes, as long as common file systems allow, so the source can
    // be written while its page's name, four bytes longer, cannot.
    const std::vector<std::string> entries = {tree.Write("src/" + longName, kModule),
                                              tree.Write("src/modB.bas", kModule)};
    fs::create_directories(tree.At("out"));
    // On two threads: the page written ahead of its turn goes by the same name.
    const SiteRun run = Generate(entries, tree.At("src"), tree.At("out"), 2);
    EXPECT_EQ(run.result.pagesWritten, 2);
    EXPECT_TRUE(run.result.indexWritten);
    std::vector<std::string> pages;
    for (const auto& e : fs::directory_iterator(tree.At("out"))) {
        // How the name is shortened is left open here, so the page is found by its first letters;
        // modB's page does not match.
        if (e.path().filename().string().starts_with("xxx")) {
            pages.push_back(e.path().filename().string());
        }
    }
    // Exactly one file: a page written ahead under one name and in its turn under another would
    // leave two.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LE(pages[0].size(), 255u);
    EXPECT_TRUE(pages[0].ends_with(".htm"));
    // The index must link to the shortened name, not to the one the page would have had.
    EXPECT_EQ(BrokenLinks(tree.At("out")), std::vector<std::string>{});
    EXPECT_EQ(MalformedPages(tree.At("out")), std::vector<std::string>{});
}

// Four sources that each need another way of reading, in one run, so that what is found for one
// must not spoil the next. Names and texts are treated apart: a file's name may be in one encoding
// and its text in another.
TEST(SiteGenerator, ShowsEverySourceAndNameInUtf8) {
    TempFolder tree;
    const std::vector<std::string> entries = {
        // A UTF-8 name beside a GBK text, as checkouts of Chinese ASP sites have them.
        tree.Write("src/" + kUtf8Name + ".asp", GbkModule()),
        // A GBK name beside a GBK text.
        tree.Write("src/" + kGbkName + ".asp", GbkModule()),
        // Bytes of no encoding: only the five that Windows-1252 leaves undefined.
        tree.Write("src/odd.asp", "<%\r\n'@desc x\x81\x8d\x8f\x90\x9d y\r\nOption Explicit\r\n"),
        // UTF-16LE without a byte order mark, as some editors on Windows save it.
        tree.Write("src/wide.bas",
                   [] {
                       std::string wide;
                       // Puts a zero byte behind each letter: "D" becomes 44 00, which is its
                       // UTF-16 form with the low byte first. This works for ASCII text alone,
                       // where the high byte is zero.
                       for (const char c :
                            std::string("'@desc Wide text.\r\nPublic Sub Widened()\r\n")) {
                           wide += c;
                           wide += '\0';
                       }
                       return wide;
                   }()),
    };
    fs::create_directories(tree.At("out"));
    SiteRun run = Generate(entries, tree.At("src"), tree.At("out"), 2);
    ASSERT_EQ(run.result.pagesWritten, 4);

    const std::string utf8Page = TempFolder::Read(tree.At("out/" + kUtf8Name + ".asp.htm"));
    EXPECT_NE(utf8Page.find("<title>" + kUtf8Name + ".asp</title>"), std::string::npos);
    EXPECT_NE(utf8Page.find("<div class=\"qm-text\">" + kGbkTextUtf8 + "</div>"),
              std::string::npos);
    EXPECT_NE(utf8Page.find("<section class=\"qm-proc\" id=\"Total\">"), std::string::npos);

    // The page file keeps the name's own bytes, and the index's href reaches it.
    const std::string gbkPage = TempFolder::Read(tree.At("out/" + kGbkName + ".asp.htm"));
    // The title is for reading and is turned into UTF-8, although the page's file name is not.
    EXPECT_NE(gbkPage.find("<title>" + kUtf8Name + ".asp</title>"), std::string::npos);
    EXPECT_NE(gbkPage.find("<div class=\"qm-text\">" + kGbkTextUtf8 + "</div>"), std::string::npos);
    const std::string index = TempFolder::Read(tree.At("out/index.htm"));
    // The href has the name's GBK bytes percent-encoded, and the text beside it is UTF-8. Both
    // files show the same name in the index, so the href alone tells their rows apart.
    EXPECT_NE(index.find("<a href=\"%B7%A2%C6%B1.asp.htm\">" + kUtf8Name + ".asp</a>"),
              std::string::npos);
    EXPECT_NE(index.find("<a href=\"" + RelativeHref(kUtf8Name + ".asp.htm") + "\">" + kUtf8Name +
                         ".asp</a>"),
              std::string::npos);
    // This is where PercentDecoded matters: "%B7%A2%C6%B1" has to turn back into the four bytes
    // that the file is named by.
    EXPECT_EQ(BrokenLinks(tree.At("out")), std::vector<std::string>{});

    const std::string odd = TempFolder::Read(tree.At("out/odd.asp.htm"));
    // Read as the C1 controls they stand for in Windows-1252's neighbours, which a page may not
    // hold: each shows as U+FFFD.
    EXPECT_NE(odd.find("x\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd y"),
              std::string::npos);
    const std::string wide = TempFolder::Read(tree.At("out/wide.bas.htm"));
    EXPECT_NE(wide.find("<div class=\"qm-text\">Wide text.</div>"), std::string::npos);
    EXPECT_NE(wide.find("<section class=\"qm-proc\" id=\"Widened\">"), std::string::npos);
    // Just odd.asp is reported; the GBK texts and the UTF-16 one are settled without a message.
    // Two GBK sources come before it, but its byte 9D is followed by a space, which cannot be the
    // second byte of a GBK character, so it does not read in their encoding either.
    EXPECT_EQ(run.prompts.messages,
              (std::vector<RecordingPrompts::Shown>{
                  {UndecidedEncodingMessage(tree.At("src/odd.asp")), MessageIcon::Information},
                  {"Done!", MessageIcon::Information}}));
}

TEST(SiteGenerator, ReadsAnUndecidableSourceInTheEncodingOfMostBeforeIt) {
    TempFolder tree;
    // EUC-KR: "송장의 총액을 계산합니다." (works out the invoice's total), twice, and bytes that
    // tell no encoding but read in it.
    const std::string korean =
        "<%\r\n'@desc \xbc\xdb\xc0\xe5\xc0\xc7 \xc3\xd1\xbe\xd7\xc0\xbb \xb0\xe8\xbb\xea\xc7\xd5"
        "\xb4\xcf\xb4\xd9.\r\nOption Explicit\r\n";
    // The two Korean sources are listed first because a source that cannot be decided is read by
    // those before it. Its bytes 81 8D are one character in Korean Windows encoding.
    std::vector<std::string> entries = {
        tree.Write("src/a.asp", korean), tree.Write("src/b.asp", korean),
        tree.Write("src/odd.asp", "<%\r\n'@desc x\x81\x8d y\r\nOption Explicit\r\n")};
    // What comes before a source goes by the list and not by which thread is done first, so one
    // thread and four must read odd.asp alike.
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        const std::string out = tree.At("out" + std::to_string(threads));
        fs::create_directories(out);
        const SiteRun run = Generate(entries, tree.At("src"), out, threads);
        // The pair 81 8D has become one character of three UTF-8 bytes. Read as Windows-1252 it
        // would have been two marks of U+FFFD.
        EXPECT_NE(TempFolder::Read(out + "/odd.asp.htm").find("x\xea\xb1\xa4 y"),
                  std::string::npos);
        EXPECT_EQ(
            run.prompts.messages,
            (std::vector<RecordingPrompts::Shown>{
                {MajorityEncodingMessage(tree.At("src/odd.asp"), "UHC"), MessageIcon::Information},
                {"Done!", MessageIcon::Information}}));
    }
    // First in the list, it has no sources before it: Windows-1252, as ever.
    std::rotate(entries.begin(), entries.begin() + 2, entries.end());
    fs::create_directories(tree.At("first"));
    const SiteRun run = Generate(entries, tree.At("src"), tree.At("first"), 1);
    // The same file now gives the message for an undecided encoding and not the one that names
    // UHC, though the Korean sources are still in the list behind it.
    EXPECT_EQ(run.prompts.messages.front().text, UndecidedEncodingMessage(tree.At("src/odd.asp")));
}

// The first read of the names reads such a source as its page does: a call between two of them
// by a name beyond ASCII leads to the anchor the page has.
TEST(SiteGenerator, LinksUndecidableSourcesByTheirNamesAsTheirPagesReadThem) {
    TempFolder tree;
    const std::string korean =
        "<%\r\n'@desc \xbc\xdb\xc0\xe5\xc0\xc7 \xc3\xd1\xbe\xd7\xc0\xbb \xb0\xe8\xbb\xea\xc7\xd5"
        "\xb4\xcf\xb4\xd9.\r\nOption Explicit\r\n%>\r\n";
    // The name of the procedure in odd1.asp and the call in odd2.asp are the same undecidable
    // bytes. They meet only if both files are read in one encoding, and the anchor fits only if
    // the names were read as the pages are.
    const std::vector<std::string> entries = {
        tree.Write("src/a.asp", korean), tree.Write("src/b.asp", korean),
        tree.Write("src/odd1.asp", "<%\r\nPublic Sub x\x81\x8d()\r\nEnd Sub\r\n%>\r\n"),
        tree.Write("src/odd2.asp",
                   "<%\r\nPublic Sub Caller()\r\n    x\x81\x8d\r\nEnd Sub\r\n%>\r\n")};
    fs::create_directories(tree.At("out"));
    const SiteRun run = Generate(entries, tree.At("src"), tree.At("out"), 4);
    ASSERT_EQ(run.result.pagesWritten, 4);
    const std::string caller = TempFolder::Read(tree.At("out/odd2.asp.htm"));
    // The anchor's spelling is left out here, as the check of the links below looks for the
    // element that the fragment names.
    EXPECT_NE(caller.find("href=\"odd1.asp.htm#"), std::string::npos) << caller;
    EXPECT_EQ(BrokenLinks(tree.At("out")), std::vector<std::string>{});
}

TEST(SiteGenerator, ReadsTheNamedEncodingInsteadOfDetectingOne) {
    TempFolder tree;
    // Shift-JIS of Windows: "請求書" (invoice), and a backslash that standard Shift-JIS would
    // read as a yen sign.
    const std::string entry = tree.Write(
        "src/m.bas",
        "Option Explicit\r\n'@desc \x90\xbf\x8b\x81\x8f\x91 C:\\x\r\nOption Explicit\r\n");
    fs::create_directories(tree.At("out"));
    SiteOptions options;
    // Set for the whole run, so no message about the encoding of a source is to be expected from
    // detection; the name is the one Windows' own variant of Shift-JIS goes by.
    options.sourceEncoding = "CP932";
    SiteRun run = Generate({entry}, tree.At("src"), tree.At("out"), 1, options);
    ASSERT_EQ(run.result.pagesWritten, 1);
    EXPECT_NE(TempFolder::Read(tree.At("out/m.bas.htm"))
                  .find("<div class=\"qm-text\">\xe8\xab\x8b\xe6\xb1\x82\xe6\x9b\xb8 C:\\x</div>"),
              std::string::npos);
}

TEST(SiteGenerator, WritesTheSearchDataInPartsAsTheyFill) {
    TempFolder tree;
    std::vector<std::string> entries;
    for (const char* name : {"a", "b", "c"}) {
        // Three files alike but for a letter, so that their records are equally long and it can be
        // worked out where a part ends.
        entries.push_back(tree.Write(std::string("src/") + name + ".bas",
                                     std::string("Option Explicit\r\n'@desc File ") + name +
                                         ".\r\nPublic Sub " + name + "x()\r\n"));
    }
    fs::create_directories(tree.At("out"));
    SiteOptions options;
    // About two files a part; each comment is both the file's and its procedure's.
    options.searchPartBytes = 100;
    // Each record is 51 characters long. One is below the limit of 100 and two make 102, so a and
    // b fill part 1 and c is left over.
    const SiteRun run = Generate(entries, tree.At("src"), tree.At("out"), 1, options);
    ASSERT_TRUE(run.result.indexWritten);
    // The part puts itself into the slot of its own number, and makes the array if no other part
    // has done so yet. The parts can therefore be loaded in any order.
    EXPECT_EQ(TempFolder::Read(tree.At("out/search-1.js")),
              "// Part 1 of the search data; search.js says how many there are.\n"
              "(window.quillmarkSearchPart = window.quillmarkSearchPart || [])[1] = [\n"
              "[\"a.bas.htm\",\"/a.bas\",\"File a.\",[[\"ax\",\"File a.\"]]],\n"
              "[\"b.bas.htm\",\"/b.bas\",\"File b.\",[[\"bx\",\"File b.\"]]]\n];\n");
    // What has not filled a part goes into search.js itself, with the number of parts beside it: 1
    // here, and the record of c. Were that number wrong, a page would miss a part or ask for one
    // that is not there.
    EXPECT_EQ(TempFolder::Read(tree.At("out/search.js")),
              "// The search data of the site that quillmark-cli project --site wrote: the files\n"
              "// after those of the parts search-1.js to search-N.js, N being "
              "quillmarkSearchParts.\n"
              "window.quillmarkSearchParts = 1;\nwindow.quillmarkSearch = [\n"
              "[\"c.bas.htm\",\"/c.bas\",\"File c.\",[[\"cx\",\"File c.\"]]]\n];\n");
    // The leftover record must not get a part of its own as well.
    EXPECT_FALSE(fs::exists(tree.At("out/search-2.js")));
}

TEST(SiteGenerator, ReadsInTheExtendedReadingWithItsSeeAlso) {
    TempFolder tree;
    const std::string entry = tree.Write("src/modDemo.bas",
                                         "Attribute VB_Name = \"modDemo\"\r\n"
                                         "' Demo module.\r\n"
                                         "Option Explicit\r\n"
                                         "\r\n"
                                         "' Returns the larger of two values.\r\n"
                                         "' @param a First value\r\n"
                                         "'@Returns The larger one\r\n"
                                         "'@remarks Equal values give a.\r\n"
                                         "'@see Smaller\r\n"
                                         "Public Static Function Larger(a, b)\r\n"
                                         "End Function\r\n"
                                         "\r\n"
                                         "'@Description(\"Names the customer.\")\r\n"
                                         "Public Property Get Name() As String\r\n"
                                         "End Property\r\n"
                                         "\r\n"
                                         "'@see Smaller\r\n"
                                         "'@see Other\r\n"
                                         "Public Property Let Name(v As String)\r\n"
                                         "End Property\r\n"
                                         "\r\n"
                                         "'@desc Raised when the name changes.\r\n"
                                         "Public Event Changed(ByVal n As String)\r\n"
                                         "\r\n"
                                         "'@desc Milliseconds since start. As a Long.\r\n"
                                         "Private Declare PtrSafe Function GetTickCount Lib "
                                         "\"kernel32\" () As Long\r\n");
    fs::create_directories(tree.At("extended"));
    fs::create_directories(tree.At("default"));
    // One source in both readings, each into its own folder, so that the differences come from the
    // reading alone.
    Generate({entry}, tree.At("src"), tree.At("extended"), 1, {}, Reading::kExtended);
    Generate({entry}, tree.At("src"), tree.At("default"), 1, {}, Reading::kDefault);

    const std::string page = TempFolder::Read(tree.At("extended/modDemo.bas.htm"));
    EXPECT_NE(page.find("<div class=\"qm-text\">Demo module.</div>"), std::string::npos);
    // The remarks have no field of their own: they follow the description after a line break.
    // "@Returns" fills Return Value, and "@see" gives the See Also field.
    EXPECT_EQ(Between(page, "<section class=\"qm-proc\" id=\"Larger\">", "</section>"),
              "<section class=\"qm-proc\" id=\"Larger\">\n<h2>Larger</h2>\n"
              "<pre class=\"qm-decl\"><code>Public Static Function Larger(a, b)</code></pre>\n"
              "<p class=\"qm-source\">line 10 of /modDemo.bas</p>\n"
              "<div class=\"qm-text\">Returns the larger of two values.<br>\r\nEqual values "
              "give a.</div>\n"
              "<h3>Parameters</h3>\n<table class=\"qm-params\"><thead><tr><th>Parameter</th>"
              "<th>Description</th></tr></thead><tbody>\n"
              "<tr><td><code>a</code></td><td>First value</td></tr>\n</tbody></table>\n"
              "<dl class=\"qm-fields\">\n<dt>Return Value</dt><dd>The larger one</dd>\n"
              "<dt>See Also</dt><dd>Smaller</dd>\n</dl>\n</section>");
    // The brackets and quotes of @Description are taken off. The text looked for ends before the
    // section does, so what follows the description is left open here.
    EXPECT_NE(page.find("<section class=\"qm-proc\" id=\"Name\">\n<h2>Name</h2>\n"
                        "<pre class=\"qm-decl\"><code>Public Property Get Name() As String"
                        "</code></pre>\n<p class=\"qm-source\">line 14 of /modDemo.bas</p>\n"
                        "<div class=\"qm-text\">Names the customer.</div>\n"),
              std::string::npos);
    // Two @see lines of one procedure are joined with a comma into one field.
    EXPECT_NE(page.find("<dt>See Also</dt><dd>Smaller, Other</dd>"), std::string::npos);
    // The members by kind; the two parts of the property on one row.
    const auto row = [](const char* scope, const std::string& member, const char* sentence) {
        // The chain starts with a std::string because two plain literals cannot be added to each
        // other.
        return std::string("<tr><td class=\"qm-scope\">") + scope +
               "</td><td class=\"qm-member\">" + member + "</td><td class=\"qm-summary\">" +
               sentence + "</td></tr>\n";
    };
    const std::string table = "<table class=\"qm-members\"><tbody>\n";
    const std::string end = "</tbody></table>\n";
    // The groups come by kind and not as the source has them: the event is declared after the
    // property and is listed before it. Get and Let share a row, with Let's anchor "Name-2" and
    // the sentence that Get has. "Milliseconds since start. As a Long." is cut after its first
    // sentence.
    EXPECT_EQ(
        Between(page, "<nav", "</nav>"),
        "<nav class=\"qm-toc\" aria-label=\"Members\">\n<h2>Members</h2>\n"
        "<h3>Events</h3>\n" +
            table +
            row("Public", "<a href=\"#Changed\">Changed</a>", "Raised when the name changes.") +
            end + "<h3>Properties</h3>\n" + table +
            row("Public",
                "<a href=\"#Name\">Name</a> <span class=\"qm-accessors\"><a href=\"#Name\">"
                "Get</a> <a href=\"#Name-2\">Let</a></span>",
                "Names the customer.") +
            end + "<h3>Functions and Subs</h3>\n" + table +
            row("Public", "<a href=\"#Larger\">Larger</a>", "Returns the larger of two values.") +
            end + "<h3>API declarations</h3>\n" + table +
            row("Private", "<a href=\"#GetTickCount\">GetTickCount</a>",
                "Milliseconds since start.") +
            end + "</nav>");
    EXPECT_EQ(BrokenLinks(tree.At("extended")), std::vector<std::string>{});

    // Read by default, the same source declares nothing the pages show, and has no See Also.
    const std::string plain = TempFolder::Read(tree.At("default/modDemo.bas.htm"));
    // No procedure section at all, not even an empty one: the class name does not occur anywhere
    // in the page.
    EXPECT_EQ(plain.find("qm-proc"), std::string::npos);
    EXPECT_EQ(plain.find("See Also"), std::string::npos);
}

// Stopped after five asks: without cross-references, after five pages; with them, within the
// first read of the names, before any page.
TEST(SiteGenerator, AStoppedRunWritesNoIndexAndLeavesNoPageOfAnEntryNotReached) {
    TempFolder tree;
    std::vector<std::string> entries;
    // Far more entries than asks allowed, so a run that went on building after the stop would
    // leave pages that the check of the folder finds.
    for (int i = 0; i < 60; ++i) {
        entries.push_back(tree.Write("src/m" + std::to_string(i) + ".bas", kModule));
    }
    for (const bool crossReferences : {false, true}) {
        for (const unsigned threads : {1u, 8u}) {
            SCOPED_TRACE(std::to_string(threads) + (crossReferences ? " with" : " without"));
            // A folder for each of the four rounds, "out1", "out8", "out1x" and "out8x", so that a
            // page found there can come from this round alone.
            const std::string out =
                tree.At("out" + std::to_string(threads) + (crossReferences ? "x" : ""));
            fs::create_directories(out);
            RecordingPrompts prompts;
            FixedPageSettings settings("", "");
            GenerateHooks hooks;
            hooks.threads = threads;
            int asked = 0;
            // Says no five times and yes from the sixth ask on. The counter is a plain int without
            // a lock, so the asks have to come one at a time even when eight threads build the
            // pages.
            hooks.stop = [&] { return ++asked > 5; };
            SiteOptions options;
            options.crossReferences = crossReferences;
            std::string root = tree.At("src");
            std::string output = out;
            // Called directly and not through Generate, which has no way to pass a stop hook.
            const GenerateResult result =
                GenerateSite(entries, root, output, settings, prompts, hooks, options);
            EXPECT_TRUE(result.interrupted);
            EXPECT_FALSE(result.indexWritten);
            // With them, the first read stops at its sixth ask and the run at the next.
            EXPECT_EQ(asked, crossReferences ? 7 : 6);
            std::set<std::string> names;
            for (const auto& e : fs::directory_iterator(out)) {
                names.insert(e.path().filename().string());
            }
            // The names are compared as a whole set, so the stylesheet, the scripts and the index
            // must be absent too, not just the pages from m5 on. With eight threads, pages built
            // ahead of their turn must not be left behind either.
            const std::set<std::string> reached = {"m0.bas.htm", "m1.bas.htm", "m2.bas.htm",
                                                   "m3.bas.htm", "m4.bas.htm"};
            EXPECT_EQ(names, crossReferences ? std::set<std::string>() : reached);
            // One page for each ask that was answered with no: five, and none when the stop came
            // during the first read.
            EXPECT_EQ(result.pagesWritten, crossReferences ? 0 : 5);
            // A stopped run says nothing, not even "Done!".
            EXPECT_TRUE(prompts.messages.empty());
        }
    }
}

TEST(SiteGenerator, ChecksItsInputsAsGenerateDoes) {
    TempFolder tree;
    const std::string entry = tree.Write("src/m.bas", kModule);
    // The folder "missing" is not created, which is the one thing wrong with this call; the source
    // and the root are there.
    SiteRun run = Generate({entry}, tree.At("src"), tree.At("missing"), 1);
    EXPECT_FALSE(run.result.validated);
    // Tells the caller which input to go back to, here the output folder.
    EXPECT_EQ(run.result.focus, GenerateFocus::OutputPath);
    // The check ends the run with this one message: no "Done!" follows it.
    EXPECT_EQ(
        run.prompts.messages,
        (std::vector<RecordingPrompts::Shown>{{kFolderMissingMessage, MessageIcon::Information}}));
}

}  // namespace
}  // namespace qm::site
