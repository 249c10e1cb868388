// The guidelines document as the guidelines window shows it: all of its text, its outline and
// formats, both tag tables, and examples that the scanner documents as they promise.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

#include <memory>
#include <string>

#include "core/model/Methods.h"
#include "core/scan/Quillmark.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/ui/UiTest.h"
#include "ui/windows/frmHelp.h"

namespace {

// The format of the first run that holds visible text, so that leading tabs or blanks with a
// format of their own don't decide for the paragraph. A paragraph without visible text falls back
// to the block's own character format, which lets an empty line inside an example still count as
// code in IsCode().
QTextCharFormat FirstFormat(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!it.fragment().text().trimmed().isEmpty()) {
            return it.fragment().charFormat();
        }
    }
    return block.charFormat();
}

// The first family of the format's list, or an empty string when the format sets no family, so
// comparing it with a font name then simply fails.
QString Family(const QTextCharFormat& format) {
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

// The face alone tells code from prose. Both loops that walk an example stop at the first block
// where this turns false.
bool IsCode(const QTextBlock& block) {
    return Family(FirstFormat(block)) == QLatin1String("Courier New");
}

// The nth block (from 1) whose text is exactly `text`, or an invalid block.
QTextBlock FindBlock(const QTextDocument& document, const QString& text, int nth = 1) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The text is compared first, so nth goes down only on a match. With nth = 2, the first
        // "Guidelines" lowers it to 1 and the second lowers it to 0 and is returned.
        if (block.text() == text && --nth == 0) {
            return block;
        }
    }
    return {};
}

// The source lines of the example under the given title: the code blocks that follow it.
QStringList ExampleLines(const QTextDocument& document, const QString& title) {
    QStringList lines;
    QTextBlock block = FindBlock(document, title);
    // An unknown title gives an empty list, which the caller's check on the number of lines turns
    // into a failure.
    if (!block.isValid()) {
        return lines;
    }
    // Starts at the block after the title, because the title itself isn't in the code face and
    // would end the loop at once.
    for (block = block.next(); block.isValid() && IsCode(block); block = block.next()) {
        lines << block.text();
    }
    return lines;
}

// Runs of white space, line breaks included, read as one blank, as the page shows them.
QString Shown(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size())).simplified();
}

// Flattens a scanned method into a map under the same keys that the test data use, ready for
// Mismatch(). The free-text fields go through Shown(), so the way they are broken into lines in
// the source doesn't matter. The name is kept as it is, so its line breaks and indentation must
// match exactly.
QVariantMap Fields(const qm::Method& method) {
    QStringList parameters;
    // Parameters() can be null; the list then stays empty, which equals the QStringList() that the
    // data give for an example without parameters.
    if (method.Parameters()) {
        for (const qm::Parameter& p : *method.Parameters()) {
            parameters << Shown(p.ParameterName()) + " = " + Shown(p.ParameterDescription());
        }
    }
    return {{"name", QString::fromLatin1(method.MethodName().c_str())},
            {"desc", Shown(method.Description())},
            {"author", Shown(method.Author())},
            {"version", Shown(method.Version())},
            {"usage", Shown(method.Usage())},
            {"example", Shown(method.Example())},
            {"return", Shown(method.ReturnValue())},
            {"since", Shown(method.Since())},
            {"params", parameters}};
}

// Makes a value readable in a failure message. A list is joined here because QVariant's own
// toString() gives nothing for a list of several strings.
QString Show(const QVariant& value) {
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(" | ")
                                                    : value.toString();
}

// Compares only the fields that the expectation names.
QString Mismatch(const QVariantMap& actual, const QVariantMap& expected) {
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (actual.value(it.key()) != it.value()) {
            // One arg() call with three strings fills the places in a single pass, so a "%2"
            // inside a scanned text would not be replaced by the next value.
            return QStringLiteral("%1: got \"%2\", want \"%3\"")
                .arg(it.key(), Show(actual.value(it.key())), Show(it.value()));
        }
    }
    return {};
}

}  // namespace

// Each test function with a _data partner runs once per row of its table. Qt Test calls init() and
// cleanup() around every such run, so each row looks at a window of its own.
class tst_Guidelines : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void noTextIsLost();
    void outline_data();
    void outline();
    void headingsInOrder();
    void bodyAndRules();
    void tagTables_data();
    void tagTables();
    void exampleFormats_data();
    void exampleFormats();
    void examplesAreDocumentedAsTheyPromise_data();
    void examplesAreDocumentedAsTheyPromise();

  private:
    std::unique_ptr<frmHelp> window_;
    // Belongs to the text view inside window_, not to this class, so it may be used only between
    // init() and cleanup().
    QTextDocument* document_ = nullptr;
};

void tst_Guidelines::init() {
    window_ = std::make_unique<frmHelp>();
    // The view is looked up by its object name, so renaming the widget in the window makes every
    // test here fail in init().
    auto* view = window_->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    QVERIFY(view != nullptr);
    document_ = view->document();
}

void tst_Guidelines::cleanup() {
    // Cleared before the window goes, since destroying the window destroys the document too.
    document_ = nullptr;
    window_.reset();
}

// Strips the RTF source down to its plain words and looks for them one after the other in the
// shown text. The check runs one way: it finds text that is in the source but not shown, and
// leaves additional shown text alone.
void tst_Guidelines::noTextIsLost() {
    QFile file(QStringLiteral(":/guidelines.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString source = QString::fromLatin1(file.readAll());
    // A lower bound, so that a stub or a cut-off resource can't pass merely by having few words to
    // look for.
    QVERIFY2(source.size() > 8000, "the shipped document is the whole guidelines");

    // The words of the source, found in the shown text in the same order. The tables of
    // fonts, colours and styles and the information groups come first and show nothing.
    const qsizetype body = source.indexOf(QLatin1String("\\pard"));
    QVERIFY(body > 0);
    source = source.mid(body);
    // Escaped characters become blanks instead of being decoded. A word with an escape in the
    // middle falls into two pieces, each looked for separately, and the escaped character itself
    // isn't compared.
    source.replace(QRegularExpression(QStringLiteral(R"(\\'[0-9a-fA-F]{2}|\\u-?\d+)")), " ");
    // A control word takes its number and one following blank with it, as that blank is a
    // delimiter and not text: "\fs24 Order" leaves " Order".
    source.replace(QRegularExpression(QStringLiteral(R"(\\[a-z]+-?\d* ?)")), " ");
    // Group braces and line ends in the source separate runs but show nothing themselves.
    source.replace(QRegularExpression(QStringLiteral(R"([{}\r\n])")), " ");
    const QStringList words = source.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Guards the loop below: if the patterns above removed too much, there would be little left to
    // compare and the test would pass without proving anything.
    QVERIFY(words.size() > 1000);

    const QString shown = document_->toRawText();
    qsizetype at = 0;
    for (const QString& word : words) {
        // The search goes on behind the previous match, so a word that is shown too early, or
        // fewer times than the source has it, counts as lost. After a four-letter word found at
        // 10, the next search starts at 14.
        const qsizetype found = shown.indexOf(word, at);
        if (found < 0) {
            // The message quotes the text around the last match, so the gap can be located. The
            // maximum keeps the start from going below zero near the top of the document.
            QFAIL(qPrintable(QStringLiteral("lost: \"%1\" after \"%2\"")
                                 .arg(word, shown.mid(std::max<qsizetype>(0, at - 40), 40))));
        }
        at = found + word.size();
    }
}

// One row per heading. The column nth tells apart the headings that occur under both files and
// procedures: "Guidelines" 1 is the one for files, 2 the one for procedures. Sizes are in points
// and step down with the level: 16, 14, 12.
void tst_Guidelines::outline_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("centred");

    const QString arial = QStringLiteral("Arial");
    const QString times = QStringLiteral("Times New Roman");
    QTest::newRow("Introduction") << "Introduction" << 1 << arial << 16.0 << true << true;
    QTest::newRow("Documenting Files")
        << "Documenting Files" << 1 << arial << 16.0 << true << false;
    QTest::newRow("files: Guidelines") << "Guidelines" << 1 << arial << 14.0 << true << false;
    QTest::newRow("files: Supported Tags")
        << "Supported Tags" << 1 << arial << 14.0 << true << false;
    QTest::newRow("files: Examples") << "Examples" << 1 << arial << 14.0 << true << false;
    QTest::newRow("Visual Basic") << "Visual Basic" << 1 << arial << 12.0 << true << false;
    QTest::newRow("ASP") << "ASP" << 1 << arial << 12.0 << true << false;
    QTest::newRow("ASP with QueryString or Form Post Data")
        << "ASP with QueryString or Form Post Data" << 1 << arial << 12.0 << true << false;
    QTest::newRow("Documenting Procedures and Functions")
        << "Documenting Procedures and Functions" << 1 << arial << 16.0 << true << false;
    QTest::newRow("procedures: Guidelines") << "Guidelines" << 2 << arial << 14.0 << true << false;
    QTest::newRow("procedures: Supported Tags")
        << "Supported Tags" << 2 << arial << 14.0 << true << false;
    QTest::newRow("procedures: Examples") << "Examples" << 2 << arial << 14.0 << true << false;
    // The titles of the procedure examples are set like body text, not in the headings' face. This
    // is why headingsInOrder() has to recognise them by their wording.
    QTest::newRow("Example 1") << "Example 1" << 1 << times << 12.0 << false << false;
    QTest::newRow("Example 2") << "Example 2" << 1 << times << 12.0 << false << false;
}

void tst_Guidelines::outline() {
    QFETCH(QString, text);
    QFETCH(int, nth);
    QFETCH(QString, family);
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(bool, centred);

    const QTextBlock block = FindBlock(*document_, text, nth);
    QVERIFY2(block.isValid(), qPrintable(text));
    const QTextCharFormat format = FirstFormat(block);
    QCOMPARE(Family(format), family);
    QCOMPARE(format.fontPointSize(), size);
    // Weights are numbers, so anything from Bold upwards counts as bold.
    QCOMPARE(format.fontWeight() >= QFont::Bold, bold);
    // The alignment may carry vertical flags as well; the mask leaves the horizontal part, so the
    // comparison with AlignHCenter is exact.
    QCOMPARE((block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignHCenter,
             centred);
}

void tst_Guidelines::headingsInOrder() {
    // Every paragraph in the headings' face, top to bottom, and the procedure examples' titles
    // in their place.
    QStringList headings;
    for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
        // An empty paragraph in Arial would be collected as well, as an empty string, and make the
        // comparison below fail.
        if (Family(FirstFormat(block)) == "Arial" || block.text().startsWith("Example ")) {
            headings << block.text();
        }
    }
    const QStringList expected = {"Introduction",
                                  "Documenting Files",
                                  "Guidelines",
                                  "Supported Tags",
                                  "Examples",
                                  "Visual Basic",
                                  "ASP",
                                  "ASP with QueryString or Form Post Data",
                                  "Documenting Procedures and Functions",
                                  "Guidelines",
                                  "Supported Tags",
                                  "Examples",
                                  "Example 1",
                                  "Example 2"};
    // Compares the whole list, so a missing, additional or moved heading fails even if outline()
    // finds each heading it asks for.
    QCOMPARE(headings, expected);
}

void tst_Guidelines::bodyAndRules() {
    // The introduction's paragraph, and the numbered rules of each Guidelines section: four for
    // files, five for procedures, each hanging 360 twips out from an indent of 720 (48 and 24
    // pixels at 96 dpi) with the number, a tab and the text.
    const QTextBlock intro = FindBlock(*document_, "Introduction").next();
    QVERIFY(intro.text().contains("coding standards"));
    QVERIFY(intro.text().contains("Visual Basic") && intro.text().contains("ASP"));
    QCOMPARE(Family(FirstFormat(intro)), QStringLiteral("Times New Roman"));
    QCOMPARE(FirstFormat(intro).fontPointSize(), 12.0);
    // The default tab stop is half an inch: 720 of the 1440 twips in an inch, which is 48 pixels
    // at 96 dpi.
    QCOMPARE(document_->defaultTextOption().tabStopDistance(), 48.0);

    // Taken from the view's own resolution, so the margins are right on screens other than 96 dpi,
    // where the factor is 1/15.
    const double pixelsPerTwip = window_->findChild<QTextEdit*>()->logicalDpiX() / 1440.0;
    const int counts[] = {4, 5};
    for (int section = 1; section <= 2; ++section) {
        QTextBlock block = FindBlock(*document_, "Guidelines", section).next();
        int rules = 0;
        // The section ends at the first block that isn't 12 point Times New Roman, in practice the
        // "Supported Tags" heading in 14 point Arial.
        for (; block.isValid() && FirstFormat(block).fontPointSize() == 12.0 &&
               Family(FirstFormat(block)) == "Times New Roman";
             block = block.next()) {
            // Only the next number in sequence is accepted. If rule 2 were missing, "3." would not
            // match "2." and would be passed over, and the count below would come out too low.
            if (!block.text().startsWith(QString::number(rules + 1) + ".\t")) {
                continue;  // a paragraph of explanation between the rules and the next heading
            }
            ++rules;
            const QTextBlockFormat para = block.blockFormat();
            QCOMPARE(para.leftMargin(), 720 * pixelsPerTwip);
            // The negative indent pulls the first line back from the left margin: at 96 dpi the
            // number starts at 48 - 24 = 24 pixels and wrapped lines start at 48.
            QCOMPARE(para.textIndent(), -360 * pixelsPerTwip);
            QVERIFY(!para.tabPositions().isEmpty());
        }
        QCOMPARE(rules, counts[section - 1]);
    }
    const QString rules = document_->toRawText();
    QVERIFY(rules.contains("tab character"));
    QVERIFY(rules.contains("apostrophe"));
}

// The tags stand in the order of the table's rows, and "optional" names those whose description
// must end in the optional mark. The two tables differ here: @param is optional for a file but not
// for a procedure, and @author and @version the other way round.
void tst_Guidelines::tagTables_data() {
    QTest::addColumn<int>("nth");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("optional");

    QTest::newRow("A, tags of a file")
        << 1 << QStringList{"@desc", "@author", "@version", "@param", "@usage", "@example", "@see"}
        << QStringList{"@param", "@usage", "@example", "@see"};
    QTest::newRow("B, tags of a procedure")
        << 2 << QStringList{"@desc",    "@author", "@version", "@param", "@usage",
                            "@example", "@see",    "@return",  "@since"}
        << QStringList{"@author", "@version", "@usage", "@example", "@see"};
}

void tst_Guidelines::tagTables() {
    QFETCH(int, nth);
    QFETCH(QStringList, tags);
    QFETCH(QStringList, optional);

    const QTextBlock header = FindBlock(*document_, "Tag\tDescription", nth);
    QVERIFY(header.isValid());
    QVERIFY(FirstFormat(header).fontWeight() >= QFont::Bold);
    // The nth table must come after the nth "Supported Tags" heading, so a table can't be taken
    // for the one of the other chapter.
    QVERIFY(header.position() > FindBlock(*document_, "Supported Tags", nth).position());

    QTextBlock row = header.next();
    for (const QString& tag : tags) {
        // The tab is part of the comparison, so a longer tag that begins with the same letters
        // doesn't match. As row moves on in step with the tags, a missing or swapped row fails
        // here.
        QVERIFY2(row.text().startsWith(tag + "\t"), qPrintable(tag + " / " + row.text()));
        const QString description = row.text().mid(tag.size() + 1);
        QVERIFY2(description.size() > 10, qPrintable(row.text()));
        // Checks both directions: an optional tag without the mark fails, and so does a mark on a
        // tag that isn't listed as optional.
        QCOMPARE(description.endsWith(" (optional)"), optional.contains(tag));
        const QTextCharFormat format = FirstFormat(row);
        QCOMPARE(Family(format), QStringLiteral("Times New Roman"));
        QCOMPARE(format.fontPointSize(), 12.0);
        QVERIFY(format.fontWeight() < QFont::Bold);
        row = row.next();
    }
    QVERIFY2(!row.text().startsWith("@"), "no more rows than the table has");

    // Where the two tables agree, they say the same.
    if (nth == 2) {
        // Returns the whole row of a tag without its optional mark, since @param carries that mark
        // in the first table only. For a tag that isn't found the result is empty; two empty
        // results would be equal, but the contains() checks below would then fail.
        const auto describe = [this](int table, const QString& tag) {
            QTextBlock b = FindBlock(*document_, "Tag\tDescription", table);
            while (b.isValid() && !b.text().startsWith(tag + "\t")) {
                b = b.next();
            }
            return b.text().remove(" (optional)");
        };
        QCOMPARE(describe(2, "@param"), describe(1, "@param"));
        QVERIFY(describe(2, "@param").contains("ASP"));
        QVERIFY(describe(2, "@param").contains("Visual Basic"));
    }
}

void tst_Guidelines::exampleFormats_data() {
    QTest::addColumn<QString>("title");
    // True for the examples of procedures, whose code is coloured and whose comments are in
    // italics; in the file examples just the comments have a colour.
    QTest::addColumn<bool>("procedure");
    QTest::newRow("Visual Basic") << "Visual Basic" << false;
    QTest::newRow("ASP") << "ASP" << false;
    QTest::newRow("ASP with QueryString") << "ASP with QueryString or Form Post Data" << false;
    QTest::newRow("Example 1") << "Example 1" << true;
    QTest::newRow("Example 2") << "Example 2" << true;
}

// Walks an example run by run, a run being a stretch of text with one format, and sorts each into
// blank, comment, number or other code. The order of the tests matters: a comment is recognised
// first, so digits and keywords inside it aren't held to the rules for code.
void tst_Guidelines::exampleFormats() {
    QFETCH(QString, title);
    QFETCH(bool, procedure);

    static const QStringList keywords = {"Public",  "Sub",     "Function", "ByVal", "As",  "String",
                                         "Integer", "Boolean", "Double",   "Long",  "If",  "And",
                                         "Not",     "Then",    "Exit",     "Print", "End", "Dim"};
    const QColor grey(128, 128, 128);
    const QColor navy(0, 0, 128);
    const QColor red(255, 0, 0);
    int blocks = 0, comments = 0, boldWords = 0, numbers = 0;

    QTextBlock block = FindBlock(*document_, title);
    QVERIFY(block.isValid());
    for (block = block.next(); block.isValid() && IsCode(block); block = block.next()) {
        ++blocks;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QString text = fragment.text();
            QCOMPARE(Family(format), QStringLiteral("Courier New"));
            QCOMPARE(format.fontPointSize(), 9.0);
            // Face and size are checked before this, so they hold for blank runs too. Colour and
            // weight can't be seen on a blank run and aren't checked.
            if (text.trimmed().isEmpty()) {
                continue;
            }
            const QColor colour = format.foreground().color();
            // Whether a colour is set has to be asked separately, because foreground() returns a
            // default brush when there is none, and its colour would look like a chosen black.
            const bool hasColour = format.hasProperty(QTextFormat::ForegroundBrush);
            if (text.trimmed().startsWith('\'')) {
                ++comments;
                QVERIFY2(hasColour && colour == grey, qPrintable(text));
                QCOMPARE(format.fontItalic(), procedure);
                continue;
            }
            QVERIFY2(!format.fontItalic(), qPrintable(text));
            if (!procedure) {
                QVERIFY2(!hasColour, qPrintable(text));  // code in the usual colour
                continue;
            }
            const QStringList words =
                text.split(QRegularExpression("[^A-Za-z0-9]+"), Qt::SkipEmptyParts);
            // The run must consist of digits alone. A number that shares a run with other text
            // goes on to the checks below and fails there.
            if (QRegularExpression("^\\d+$").match(text).hasMatch()) {
                ++numbers;
                QVERIFY2(colour == red, qPrintable(text));
                continue;
            }
            QVERIFY2(hasColour && colour == navy, qPrintable(text));
            const bool bold = format.fontWeight() >= QFont::Bold;
            for (const QString& word : words) {
                // Keywords bold, names and operators not; a number stands in a red run.
                QVERIFY2(!QRegularExpression("^\\d+$").match(word).hasMatch(), qPrintable(text));
                // An equality, so it works both ways: a keyword that isn't bold fails, and so does
                // a name that is. In a run like "(ByVal" the bracket is dropped by the split and
                // only "ByVal" is looked up.
                QVERIFY2(keywords.contains(word) == bold, qPrintable(word + " in: " + text));
                boldWords += bold ? 1 : 0;
            }
        }
    }
    // Minimum counts, so that an example that is cut short, or has lost its formats in a way that
    // skips the checks above, doesn't pass unnoticed.
    QVERIFY(blocks >= 4);
    QVERIFY(comments >= 3);
    if (procedure) {
        QVERIFY(boldWords >= 10);
        QVERIFY(numbers >= 1);
    }
}

// What the scanner must find in each example. "file" holds the fields of the file's own comment
// and "procedures" one map per procedure, in source order. An empty procedure list is a
// requirement too: the scanner must find none. An empty file map leaves the file's fields
// unchecked.
void tst_Guidelines::examplesAreDocumentedAsTheyPromise_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QVariantMap>("file");
    QTest::addColumn<QVariantList>("procedures");

    QTest::newRow("Visual Basic") << "Visual Basic"
                                  << QVariantMap{{"desc",
                                                  "Reads and writes the order files of the shop."},
                                                 {"author", "Jo Baker"},
                                                 {"version", "1.2"},
                                                 {"params", QStringList()}}
                                  << QVariantList();
    QTest::newRow("ASP, three-line description")
        << "ASP"
        << QVariantMap{{"desc",
                        "Lists the open orders of the customer who is signed in, newest first, "
                        "each with a link to its order page and its total."},
                       {"author", "Jo Baker"},
                       {"version", "1.0"},
                       {"params", QStringList()}}
        << QVariantList();
    // The page's parameters, usage and address; the related pages are for the reader only and
    // must not run into the example.
    QTest::newRow("ASP with QueryString or Form Post Data")
        << "ASP with QueryString or Form Post Data"
        << QVariantMap{{"desc",
                        "Shows one order with its lines and lets the clerk change its state."},
                       {"author", "Jo Baker"},
                       {"version", "1.1"},
                       {"params", QStringList{"OrderID = Number of the order to show",
                                              "Mode = view to read the order, edit to change it"}},
                       {"usage", "Opened from the order list and from the search page."},
                       {"example", "http://shop.example.com/order.asp?OrderID=1042&Mode=edit"}}
        << QVariantList();
    // The expected name is the whole declaration with its continuation lines. It has bare LF
    // breaks although the test file is written with CR LF, so the scanner has to give the lines
    // without their CR.
    QTest::newRow("Example 1, a sub")
        << "Example 1" << QVariantMap()
        << QVariantList{QVariantMap{
               {"name",
                "Public Sub WriteLog(ByVal cText As String, _\n        ByVal iLevel As Integer, "
                "_\n        ByVal bFlush As Boolean)"},
               {"desc",
                "Writes one line to the order log, with the time and the name of the clerk."},
               {"params", QStringList{"cText = Text of the line",
                                      "iLevel = 1 for information, 2 for a warning, 3 for an error",
                                      "bFlush = True to write the log to disk at once"}},
               {"usage",
                "WriteLog cText, 1, False after every change; WriteLog cText, 3, True when a "
                "save fails"},
               {"return", ""}}};
    QTest::newRow("Example 2, a function")
        << "Example 2" << QVariantMap()
        << QVariantList{QVariantMap{
               {"name",
                "Public Function LinePrice(ByVal dUnitPrice As Double, _\n        ByVal iQuantity "
                "As Long, _\n        ByVal dDiscount As Double, _\n        ByVal cCountry As "
                "String) As Double"},
               {"desc",
                "Works out the price of one order line, with the discount of the customer and "
                "the tax of the country that the order is sent to."},
               {"params", QStringList{"dUnitPrice = Price of one item, without tax",
                                      "iQuantity = Number of items",
                                      "dDiscount = Discount in percent, 0 for none",
                                      "cCountry = Country code of the delivery address"}},
               {"return", "LinePrice: the price of the line, tax included"}}};
}

// Copies an example out of the shown document into a source file, scans that file and compares the
// result with the data. Changing the wording of an example in the guidelines therefore means
// changing its row as well.
void tst_Guidelines::examplesAreDocumentedAsTheyPromise() {
    QFETCH(QString, title);
    QFETCH(QVariantMap, file);
    QFETCH(QVariantList, procedures);

    const QStringList lines = ExampleLines(*document_, title);
    QVERIFY(lines.size() >= 4);
    // Written as a source file is: single-byte text with CR LF after every line.
    const QString text = lines.join("\r\n") + "\r\n";
    // Without the multiline option ^ and $ span the whole text, so one character outside tab, line
    // ends and printable ASCII fails the example.
    QVERIFY2(QRegularExpression("^[\\x{09}\\x{0a}\\x{0d}\\x{20}-\\x{7e}]*$").match(text).hasMatch(),
             "examples are plain ASCII, as a user can type them in");
    QTemporaryDir dir;
    // The file name comes from the title's first letters, "Vis.bas" or "Exa.bas". Examples 1 and 2
    // share a name without clashing, since each run has a temporary directory of its own, removed
    // at the end of the run.
    const QString path = dir.filePath(title.left(3).trimmed() + ".bas");
    QVERIFY(qm::test::WriteBytes(path, text.toStdString()));

    // Declared before the scanner that is given it, so it is destroyed after it. Messages raised
    // while scanning collect here and must be none at the end.
    qm::test::RecordingPrompts prompts;
    qm::Quillmark scanner(prompts);
    scanner.ReadFileIntoCollection(QFile::encodeName(path).toStdString());
    // One entry per line: the CR LF after the last line must not add an empty one.
    QCOMPARE(scanner.Count(), lines.size());
    qm::Methods found;
    scanner.GetFunctions(found);
    qm::Methods fileLevel;
    std::string name = QFile::encodeName(path).toStdString();
    scanner.getFileComments(name, fileLevel);
    QVERIFY(prompts.messages.empty());

    // Each example must yield exactly one file-level entry, even one that documents a procedure
    // only. Checking this first also makes it valid to read the first entry below.
    QCOMPARE(fileLevel.Count(), 1L);
    const QString fileMismatch = Mismatch(Fields(*fileLevel.begin()), file);
    QVERIFY2(fileMismatch.isEmpty(), qPrintable("file: " + fileMismatch));

    // Must come before the loop, which indexes procedures by the position of the found method and
    // would otherwise run past its end.
    QCOMPARE(found.Count(), procedures.size());
    qsizetype i = 0;
    for (const qm::Method& method : found) {
        const QString mismatch = Mismatch(Fields(method), procedures[i++].toMap());
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }
}

QM_UI_TEST_MAIN(tst_Guidelines)
#include "tst_Guidelines.moc"
