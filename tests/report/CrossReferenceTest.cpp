// The site's cross-references: the names a first read finds in each source, the calls and
// callers resolved from them as Visual Basic resolves names, and the links a page makes.
#include "report/site/CrossLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "report/site/NameScan.h"
#include "report/site/NameTable.h"
#include "report/site/NeighbourPicture.h"

namespace qm::site {
namespace {

struct Source {
    std::string path;  // below the root; its page is the name with ".htm"
    std::string text;  // lines joined with CR LF
};

// The last line gets its CR LF as well, so every source built here ends with a line end.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Scans each source under its bare file name and adds it under its own index, so the tests can use
// a source's position as its file number. "Code/modMath.bas" gets the page "modMath.bas.htm" and
// the path "/src/Code/modMath.bas"; without a slash, rfind gives npos, and npos + 1 is 0, which
// keeps the whole name. Resolve comes after the last Add, because a call may lead to a source that
// is added later.
NameTable TableOf(const std::vector<Source>& sources, Reading reading = Reading::kExtended) {
    NameTable table;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string& path = sources[i].path;
        const std::string name = path.substr(path.rfind('/') + 1);
        table.Add(i, ScanNames(SourceText(sources[i].text), name, reading), name + ".htm",
                  "/src/" + path);
    }
    table.Resolve();
    return table;
}

// "Module.Name" of a symbol.
std::string Named(const NameTable& table, std::uint32_t symbol) {
    return table.FileAt(table.SymbolAt(symbol).file).module + "." +
           std::string(table.NameOf(symbol));
}

// Every procedure's calls and callers, each as "Module.Name".
std::map<std::string, std::set<std::string>> Graph(const NameTable& table, bool callers) {
    // An entry comes into being only when a call is inserted, so a procedure without calls is
    // missing from the map rather than present with an empty set. The expected maps leave such
    // procedures out for that reason. Procedures of one name in one module share an entry.
    std::map<std::string, std::set<std::string>> graph;
    for (std::uint32_t f = 0; f < table.FileCount(); ++f) {
        // Symbols are numbered through the whole table; a file owns those from first up to, but
        // not including, end.
        for (std::uint32_t s = table.FileAt(f).first; s < table.FileAt(f).end; ++s) {
            if (!IsProcedureKind(table.SymbolAt(s).kind)) {
                continue;
            }
            for (const std::uint32_t other : callers ? table.Callers(s) : table.Calls(s)) {
                graph[Named(table, s)].insert(Named(table, other));
            }
        }
    }
    return graph;
}

// Three modules whose calls are known: qualified and unqualified, through Me and a variable
// of a class, shadowed by a local and a parameter, and names in strings and comments.
const std::vector<Source>& ThreeModules() {
    // The order matters: modMath is file 0, modText 1 and cThing 2 in the tests below. Several
    // lines are there to mislead a scan: Shout is a parameter in modMath.Log and Twice a local in
    // modText.Shout, "Done:" is a label, and the call to Add in Twice runs over a continued line.
    static const std::vector<Source> sources = {
        {"Code/modMath.bas",
         Lines({"Attribute VB_Name = \"modMath\"", "Option Explicit", "Private mCount As Long",
                "' Adds.", "Public Function Add(a, b)", "    Add = a + b: mCount = mCount + 1",
                "End Function", "Public Function Twice(a)", "    Twice = Add(a, _", "        a)",
                "End Function", "Private Sub Log(ByVal Shout As String)",
                "    Debug.Print Shout & \"Twice\" ' Add", "Rem Twice", "End Sub"})},
        {"Code/modText.bas",
         Lines({"Attribute VB_Name = \"modText\"", "Public Function Shout(s)",
                "    Dim Twice As Long", "    Twice = 2", "    Shout = UCase$(s) & \"Add\"",
                "    ' Add(1, 2) is not called", "End Function", "Public Sub Run()",
                "Done:", "    Call modMath.Add(1, 2)", "    Debug.Print Shout(\"x\"), Twice(3)",
                "End Sub", "Private Sub Log()", "    Run", "End Sub"})},
        {"Code/cThing.cls",
         Lines({"VERSION 1.0 CLASS", "Attribute VB_Name = \"cThing\"", "Private mOther As cThing",
                "Public Sub Work()", "    Log", "    Me.Helper", "    mOther.Helper",
                "    Dim t As New cThing", "    t.Work", "End Sub", "Public Sub Helper()",
                "End Sub", "Private Sub Log()", "    modText.Log", "End Sub"})},
    };
    return sources;
}

// Twice assigns to its own name to return a value, which is no call. In Work, t.Work leads back to
// Work itself and is not listed. cThing.Log has no entry, since the only procedure it names is out
// of reach, and neither have modMath.Log and modText.Shout, whose candidates are shadowed, quoted
// or commented out.
TEST(CrossReference, CallsAreExactlyThoseOfTheCode) {
    const NameTable table = TableOf(ThreeModules());
    const std::map<std::string, std::set<std::string>> calls = {
        {"modMath.Twice", {"modMath.Add"}},
        {"modText.Run", {"modMath.Add", "modMath.Twice", "modText.Shout"}},
        {"modText.Log", {"modText.Run"}},
        // Log is its own module's first; modText.Log is Private, out of reach.
        {"cThing.Work", {"cThing.Helper", "cThing.Log"}},
    };
    EXPECT_EQ(Graph(table, false), calls);
    // The same seven pairs as above, turned round: Add has two callers, each of the others one.
    const std::map<std::string, std::set<std::string>> callers = {
        {"modMath.Add", {"modMath.Twice", "modText.Run"}},
        {"modMath.Twice", {"modText.Run"}},
        {"modText.Shout", {"modText.Run"}},
        {"modText.Run", {"modText.Log"}},
        {"cThing.Helper", {"cThing.Work"}},
        {"cThing.Log", {"cThing.Work"}},
    };
    EXPECT_EQ(Graph(table, true), callers);
}

// A file does not count as using itself: all resolved calls of cThing stay inside cThing, so its
// uses are empty. The calls from modText.Run to modMath are two, yet modMath is named once.
TEST(CrossReference, FilesUseTheFilesTheyCall) {
    const NameTable table = TableOf(ThreeModules());
    const auto modules = [&](const std::vector<std::uint32_t>& files) {
        std::vector<std::string> names;
        for (const std::uint32_t f : files) {
            names.push_back(table.FileAt(f).module);
        }
        return names;
    };
    EXPECT_EQ(modules(table.FileAt(0).uses), std::vector<std::string>{});
    EXPECT_EQ(modules(table.FileAt(0).usedBy), std::vector<std::string>{"modText"});
    EXPECT_EQ(modules(table.FileAt(1).uses), std::vector<std::string>{"modMath"});
    EXPECT_EQ(modules(table.FileAt(2).uses), std::vector<std::string>{});
    // Up to five are asked for, but only modMath is used by another file, and files without users
    // are not filled in.
    EXPECT_EQ(modules(table.MostUsed(5)), std::vector<std::string>{"modMath"});
}

// The expected symbols stand in source order. The field X of Point is not among them, while the
// members of an Enum are.
TEST(CrossReference, ReadsTheNamesOfTheDeclarationsArea) {
    const FileScan scan = ScanNames(
        SourceText(Lines({"Option Explicit", "Public Type Point", "    X As Long", "End Type",
                          "Private Enum Shade", "    Light = 1", "    [Very Dark]", "End Enum",
                          "Public Const Pi As Double = 3.14, E = 2.71", "Const Secret = \"a,b\"",
                          "Public Declare Function GetTick Lib \"k\" () As Long",
                          "Public Event Changed()", "Friend Property Get Size() As Long",
                          "End Property", "Sub Plain()", "End Sub"})),
        "modShapes.bas", Reading::kExtended);
    EXPECT_EQ(scan.module, "modShapes");
    EXPECT_EQ(scan.kind, ModuleKind::kStandard);
    struct Expected {
        SymbolKind kind;
        bool isPublic;
        const char* name;
        const char* fragment;
    };
    // Without a keyword a Const is private but a Sub is public, and Friend counts as public. Enum
    // members take the visibility and the fragment of their Enum, so a link to Light leads to
    // Shade. Brackets are dropped from [Very Dark]. The comma after 3.14 starts a second constant,
    // the one inside "a,b" does not.
    const Expected expected[] = {
        {SymbolKind::kType, true, "Point", "qm-decl-Point"},
        {SymbolKind::kEnum, false, "Shade", "qm-decl-Shade"},
        {SymbolKind::kEnumMember, false, "Light", "qm-decl-Shade"},
        {SymbolKind::kEnumMember, false, "Very Dark", "qm-decl-Shade"},
        {SymbolKind::kConst, true, "Pi", "qm-decl-Pi"},
        {SymbolKind::kConst, true, "E", "qm-decl-E"},
        {SymbolKind::kConst, false, "Secret", "qm-decl-Secret"},
        {SymbolKind::kDeclare, true, "GetTick", "GetTick"},
        {SymbolKind::kEvent, true, "Changed", "Changed"},
        {SymbolKind::kPropertyGet, true, "Size", "Size"},
        {SymbolKind::kSub, true, "Plain", "Plain"},
    };
    // An ASSERT, because the loop below indexes the expected array by the position in
    // scan.symbols.
    ASSERT_EQ(scan.symbols.size(), std::size(expected));
    for (std::size_t i = 0; i < scan.symbols.size(); ++i) {
        const ScannedSymbol& s = scan.symbols[i];
        EXPECT_EQ(s.kind, expected[i].kind) << expected[i].name;
        EXPECT_EQ(s.isPublic, expected[i].isPublic) << expected[i].name;
        EXPECT_EQ(s.name, expected[i].name);
        EXPECT_EQ(s.fragment, expected[i].fragment) << expected[i].name;
    }
}

TEST(CrossReference, FragmentsAreThoseOfThePagesAnchors) {
    // The default reading lists Public and Private Subs and Functions only; a property's parts
    // share a name, so the second gets "-2".
    const std::string text =
        Lines({"Public Property Get Size()", "End Property", "Public Property Let Size(v)",
               "End Property", "Public Sub Size2()", "End Sub", "Sub Bare()", "End Sub",
               "Private Function Size()", "End Function"});
    const FileScan extended = ScanNames(SourceText(text), "c.cls", Reading::kExtended);
    const FileScan plain = ScanNames(SourceText(text), "c.cls", Reading::kDefault);
    // The count goes over the whole file, not only over one property: the function Size is the
    // third of its name and gets "-3". Size2 is a name of its own and takes no part in it.
    const std::vector<std::string> extendedFragments = {"Size", "Size-2", "Size2", "Bare",
                                                        "Size-3"};
    // Procedures that the page does not list are still scanned, with an empty fragment, so both
    // readings give five symbols. They use up no number either: the function is the first Size
    // with an anchor here and gets the plain name.
    const std::vector<std::string> plainFragments = {"", "", "Size2", "", "Size"};
    ASSERT_EQ(extended.symbols.size(), extendedFragments.size());
    ASSERT_EQ(plain.symbols.size(), plainFragments.size());
    for (std::size_t i = 0; i < extendedFragments.size(); ++i) {
        EXPECT_EQ(extended.symbols[i].fragment, extendedFragments[i]) << i;
        EXPECT_EQ(plain.symbols[i].fragment, plainFragments[i]) << i;
    }
}

// Show begins in one script block and ends in another, so the markup between them lies inside it.
// Of the four places that write Total with a number or Twice in page.asp, only Total(3) is script
// code: the others are page text or JavaScript, which is not read even with runat="server". In
// lib.inc, Twice stands on one line, split by colons, and must still be found.
TEST(CrossReference, ReadsOnlyTheCodeOfAnAspPage) {
    const NameTable table = TableOf({
        {"web/lib.inc", Lines({"<%", "Function Total(a)", "  Total = Twice(a)", "End Function",
                               "Function Twice(a) : Twice = a * 2 : End Function", "%>"})},
        {"web/page.asp",
         Lines({"<p>Total(1) Twice</p>", "<% Sub Show() %>", "<b>Total(2)</b>", "<%= Total(3) %>",
                "<% End Sub %>", "<script language=\"JavaScript\" runat=\"server\">",
                "function Shown() {", "  Twice(1); }", "</script>"})},
    });
    const std::map<std::string, std::set<std::string>> calls = {
        {"lib.Total", {"lib.Twice"}},
        {"page.Show", {"lib.Total"}},
    };
    EXPECT_EQ(Graph(table, false), calls);
}

// Each source has one procedure, so symbol numbers equal file numbers here: 1 is Tidy in two/, 2
// is Main in two/ and 3 is Main in three/.
TEST(CrossReference, ModulesOfOneNameAreToldApartByTheirFolders) {
    const NameTable table = TableOf({
        {"one/modUtil.bas", Lines({"Public Sub Tidy()", "End Sub"})},
        {"two/modUtil.bas", Lines({"Public Sub Tidy()", "End Sub"})},
        {"two/modMain.bas", Lines({"Sub Main()", "    Tidy", "    modUtil.Tidy", "End Sub"})},
        {"three/modMain.bas", Lines({"Sub Main()", "    Tidy", "End Sub"})},
    });
    // two/ finds its own folder's; three/ is as near to both, so finds neither.
    EXPECT_EQ(table.Calls(2), std::vector<std::uint32_t>{1});
    // An ambiguous name gives no call at all rather than a guess at one of the two.
    EXPECT_TRUE(table.Calls(3).empty());
}

// The links are made for file 0, modMath. Its own names therefore become bare fragments such as
// "#Add", while names of CorList carry that file's page. TableOf names pages without their folder,
// so "b/" does not appear in any link.
TEST(CrossReference, PageLinksLeadToPagesAndAnchors) {
    const NameTable table = TableOf({
        {"a/modMath.bas",
         Lines({"Attribute VB_Name = \"modMath\"", "Public Type Point", "  X As Long", "End Type",
                "Public Function Add(a As Point) As Long", "End Function", "Private Sub Hidden()",
                "End Sub"})},
        {"b/CorList.cls",
         Lines({"Attribute VB_Name = \"CorList\"", "Public Property Get Count() As Long",
                "End Property", "Public Sub TrimToSize()", "End Sub"})},
    });
    LinkCounts counts;
    const PageLinks links(table, 0, counts);
    struct Case {
        std::string seeAlso;
        std::string html;
    };
    // Separators, the "#" and the "()" stay in the visible text, and only the href is made from
    // the resolved name. Hidden is Private but can be linked, being on the page itself.
    const Case seeAlso[] = {
        {"Add, #Hidden",
         "<a class=\"qm-ref\" href=\"#Add\">Add</a>, "
         "<a class=\"qm-ref\" href=\"#Hidden\">#Hidden</a>"},
        {"CorList.TrimToSize(); CorList",
         "<a class=\"qm-ref\" href=\"CorList.cls.htm#TrimToSize\">"
         "CorList.TrimToSize()</a>; <a class=\"qm-ref\" "
         "href=\"CorList.cls.htm\">CorList</a>"},
        {"Nowhere, the manual", "Nowhere, the manual"},
        {"Point", "<a class=\"qm-ref\" href=\"#qm-decl-Point\">Point</a>"},
    };
    for (const Case& c : seeAlso) {
        std::string html;
        links.AppendSeeAlso(html, c.seeAlso, "(contained)");
        EXPECT_EQ(html, c.html) << c.seeAlso;
    }
    // A text with markup is not split into names: the contained form passed as the last argument
    // is put out instead, and neither count moves.
    std::string markup;
    links.AppendSeeAlso(markup, "<b>Add</b>", "(contained)");
    EXPECT_EQ(markup, "(contained)");
    // Linked are Add, #Hidden, CorList.TrimToSize(), CorList and Point; left are "Nowhere" and
    // "the manual".
    EXPECT_EQ(counts.seeAlsoLinked, 5u);
    EXPECT_EQ(counts.seeAlsoLeft, 2u);

    // Only type names after As are linked. "As Point" inside the default value is a string, so it
    // is escaped and otherwise left alone. MyProject names no module either, but CorList is known,
    // and the whole qualified name becomes the link's text.
    std::string declaration;
    links.AppendDeclaration(declaration,
                            "Public Sub Put(ByRef p As Point, l As CorList, n As Long, "
                            "x As ADODB.Recordset, s As String = \"As Point\", "
                            "q As MyProject.CorList)");
    EXPECT_EQ(declaration,
              "Public Sub Put(ByRef p As <a class=\"qm-ref\" href=\"#qm-decl-Point\">Point</a>, "
              "l As <a class=\"qm-ref\" href=\"CorList.cls.htm\">CorList</a>, n As Long, "
              "x As ADODB.Recordset, s As String = &quot;As Point&quot;, "
              "q As <a class=\"qm-ref\" href=\"CorList.cls.htm\">MyProject.CorList</a>)");
    // ADODB names no module, and the site has no Recordset: left as written.
    EXPECT_EQ(counts.typesLinked, 3u);
    // Only ADODB.Recordset counts as left: built-in types such as Long and String are in neither
    // count.
    EXPECT_EQ(counts.typesLeft, 1u);

    // Old page names come in the forms Module, Module.Member and Module.Get.Member; the last leads
    // to the property's anchor, Count. A fragment on the old link is kept, and as modMath is the
    // page itself, "modMath.html#Add" shrinks to "#Add".
    std::string html =
        "<a href=\"CorList.html\">a</a> <a href=\"CorList.TrimToSize.html\">b</a> "
        "<a href=\"CorList.Get.Count.html\">c</a> <a href=\"Gone.html\">d</a> "
        "<a href=\"https://example.org/x.html\">e</a> <a href=\"modMath.html#Add\">f</a>";
    links.MapOldLinks(html, 0);
    EXPECT_EQ(html,
              "<a href=\"CorList.cls.htm\">a</a> <a href=\"CorList.cls.htm#TrimToSize\">b</a> "
              "<a href=\"CorList.cls.htm#Count\">c</a> <a href=\"Gone.html\">d</a> "
              "<a href=\"https://example.org/x.html\">e</a> <a href=\"#Add\">f</a>");
    // The links a, b, c and f are mapped and d is left. The link with a scheme and host is not an
    // old page's, so it is not counted.
    EXPECT_EQ(counts.oldLinked, 4u);
    EXPECT_EQ(counts.oldLeft, 1u);
}

// Thirteen neighbours in all, more than the picture has room for, so that the cut and its "more"
// note are tested too.
TEST(CrossReference, PictureShowsTheNeighboursOneStepOut) {
    // modCore is called by twelve modules and calls one.
    std::vector<Source> sources = {
        {"modCore.bas", Lines({"Public Sub Core()", "    modLeaf.Leaf", "End Sub"})},
        {"modLeaf.bas", Lines({"Public Sub Leaf()", "End Sub"})},
    };
    for (int i = 1; i <= 12; ++i) {
        sources.push_back(
            {"mUser" + std::to_string(i) + ".bas", Lines({"Sub Work()", "    Core", "End Sub"})});
    }
    const NameTable table = TableOf(sources);
    const std::string svg = NeighbourPicture(table, 0);
    ASSERT_EQ(svg.rfind("<svg", 0), 0u) << svg.substr(0, 80);
    // The picture must fit straight into an HTML page, so it may have no XML declaration and its
    // links must be plain href attributes.
    EXPECT_EQ(svg.find("<?xml"), std::string::npos);
    EXPECT_EQ(svg.find("xlink:href"), std::string::npos);
    std::size_t links = 0;
    // The space before href matters: it keeps "xlink:href" from being counted. The drawn module
    // itself has no link, or the sum below would be one higher.
    for (std::size_t at = svg.find(" href=\""); at != std::string::npos;
         at = svg.find(" href=\"", at + 1)) {
        ++links;
    }
    EXPECT_EQ(links, kPictureNeighbours + 1);  // ten of the users and the one it uses
    EXPECT_NE(svg.find("href=\"modLeaf.bas.htm\""), std::string::npos);
    // Twelve users less the ten shown leaves two.
    EXPECT_NE(svg.find(">2 more<"), std::string::npos);
    // A module that no other uses and that uses none has no picture.
    const NameTable alone = TableOf({{"modAlone.bas", Lines({"Sub A()", "End Sub"})}});
    EXPECT_EQ(NeighbourPicture(alone, 0), "");
}

// The pictures drawn by worker processes, several at once, are those drawn here; a program that
// cannot be started, or that ends instead of drawing, leaves the drawing to the caller, and
// is not started again.
TEST(CrossReference, PicturesDrawnByProcessesAreThoseDrawnHere) {
    std::vector<Source> sources = {{"modCore.bas", Lines({"Public Sub Core()", "End Sub"})}};
    for (int i = 1; i <= 24; ++i) {
        sources.push_back(
            {"mUser" + std::to_string(i) + ".bas", Lines({"Sub Work()", "    Core", "End Sub"})});
    }
    const NameTable table = TableOf(sources);
    std::vector<std::string> here;
    for (std::uint32_t f = 0; f < sources.size(); ++f) {
        // Drawn without processes first, as the pictures to compare with.
        here.push_back(NeighbourPicture(table, f));
    }
    PictureProcesses processes(QM_PICTURE_WORKER, 4);
    std::vector<std::string> drawn(sources.size());
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 6; ++t) {
        // t is captured by value, since the loop changes it while the threads already run.
        threads.emplace_back([&, t] {
            // Each thread takes every sixth file: of the 25, thread 0 draws 0, 6, 12, 18 and 24,
            // the others four each. No two threads write the same element, and drawn has its full
            // size beforehand, so it needs no lock.
            for (std::size_t f = t; f < sources.size(); f += 6) {
                drawn[f] = NeighbourPicture(table, static_cast<std::uint32_t>(f), &processes);
            }
        });
    }
    // drawn may be read only after every thread has ended.
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(drawn, here);
    // value_or makes a missing picture fail the comparison instead of throwing.
    EXPECT_EQ(processes.Draw("digraph { a -> b }").value_or("none").rfind("<svg", 0), 0u);

    // The first cannot be started; the second starts and ends at once without an answer.
    for (const char* program : {"/nonexistent/quillmark", "/bin/true"}) {
        SCOPED_TRACE(program);
        PictureProcesses broken(program, 2);
        EXPECT_EQ(broken.Draw("digraph { a -> b }"), std::nullopt);
        // The second call meets the state that the first failure left behind, and must give up in
        // the same way.
        EXPECT_EQ(broken.Draw("digraph { a -> b }"), std::nullopt);
        EXPECT_EQ(NeighbourPicture(table, 0, &broken), here[0]);
    }
}

// The fragments stop inside a name, a string, a number, a date, a parameter list or a script tag.
// What is found in the broken line itself is left open; only Last is asked for.
TEST(CrossReference, ReadsHalfWrittenCodeWithoutLosingTheRest) {
    // Each source holds a line that stops short, then a procedure that must still be found.
    const std::vector<std::string> odd = {
        "Public Sub [Open",   "Sub []",       "Sub [",        "Dim , , As",
        "Public Const",       "Private Enum", "Public Type",  "Sub X(ByVal a As",
        "x = \"unterminated", "y = &H",       "z = #1/2/",    "Attribute VB_Name = \"",
        "Implements",         "End",          "<% Sub Y() %", "Function F() As New",
    };
    for (const std::string& line : odd) {
        // The three End lines close whatever the odd line may have opened, be it a Sub, a Type or
        // an Enum, so that Last stands outside any block.
        const std::string text =
            line + "\r\nEnd Sub\r\nEnd Type\r\nEnd Enum\r\nPublic Sub Last()\r\nEnd Sub\r\n";
        const FileScan scan = ScanNames(SourceText(text), "odd.bas", Reading::kExtended);
        const bool found = std::any_of(scan.symbols.begin(), scan.symbols.end(),
                                       [](const ScannedSymbol& s) { return s.name == "Last"; });
        EXPECT_TRUE(found) << line;
        // The same text goes through the table as well, since Resolve must also cope with whatever
        // symbols the broken line gave.
        NameTable table;
        table.Add(0, ScanNames(SourceText(text), "odd.bas", Reading::kExtended), "odd.bas.htm",
                  "/odd.bas");
        table.Resolve();
        EXPECT_TRUE(table.Find(0, "Last", NameTable::Want::kProcedure)) << line;
    }
}

// Folders that both pages share drop out, and each folder left on the from side becomes "../".
// From "Code/x/a.htm" to "Code/y/b#1.htm", Code is shared, x gives one "../", and "y/" follows. A
// space and a "#" in a file name are percent-encoded, as a bare "#" would begin a fragment, while
// the slashes between folders stay.
TEST(CrossReference, HrefsAreRelativeToThePageThatHoldsThem) {
    struct Case {
        const char* from;
        const char* to;
        const char* href;
    };
    const Case cases[] = {
        {"a.bas.htm", "b.bas.htm", "b.bas.htm"},
        {"Code/a.bas.htm", "Code/b.bas.htm", "b.bas.htm"},
        {"Code/a.bas.htm", "b.bas.htm", "../b.bas.htm"},
        {"a.bas.htm", "Code/Sub/b c.bas.htm", "Code/Sub/b%20c.bas.htm"},
        {"Code/x/a.htm", "Code/y/b#1.htm", "../y/b%231.htm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HrefBetween(c.from, c.to), c.href) << c.from << " " << c.to;
    }
}

}  // namespace
}  // namespace qm::site
