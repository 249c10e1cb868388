// The reader of the guidelines document's rich text: formats, paragraphs, characters, and input
// that is broken in every way a damaged file can be.
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariantMap>

#include "tests/ui/UiTest.h"
#include "ui/rtf/RtfReader.h"

namespace {

// The document's text, blocks joined by "\n", every other character as it is stored.
QString Text(const QTextDocument& document) {
    // QTextDocument::toPlainText would turn U+2028 into a line feed and a no-break space into a
    // plain one, and the rows for \line and \~ could no longer tell them apart. Reading the blocks
    // directly keeps both.
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        blocks << block.text();
    }
    return blocks.join(QLatin1Char('\n'));
}

// The properties of the first character of `probe` that a row names.
QVariant Property(QTextDocument& document, const QString& probe, const QString& name) {
    // An index into the joined text is also a position in the document: each block takes one
    // position for its separator, just as the joined text has one "\n" there. Only the first
    // occurrence is found, so a row's probe must not appear earlier in its text.
    const int at = static_cast<int>(Text(document).indexOf(probe));
    if (at < 0) {
        // A text no row expects, so a wrong probe fails its row and shows up in the message.
        return QStringLiteral("<%1 not found>").arg(probe);
    }
    QTextCursor cursor(&document);
    cursor.setPosition(at + 1);  // the format of the character before the cursor
    const QTextCharFormat chars = cursor.charFormat();
    const QTextBlock block = document.findBlock(at);
    const QTextBlockFormat para = block.blockFormat();
    if (name == "bold") {
        return chars.fontWeight() >= QFont::Bold;
    }
    if (name == "italic") {
        return chars.fontItalic();
    }
    if (name == "pointSize") {
        return chars.fontPointSize();
    }
    if (name == "family") {
        const QStringList families = chars.fontFamilies().toStringList();
        return families.isEmpty() ? QString() : families.first();
    }
    if (name == "color") {
        // No brush gives a null string, which keeps the automatic colour apart from an explicit
        // black, "#000000".
        return chars.hasProperty(QTextFormat::ForegroundBrush) ? chars.foreground().color().name()
                                                               : QString();
    }
    if (name == "align") {
        // The mask drops the vertical flags, and the int matches the type the rows store.
        return int(para.alignment() & Qt::AlignHorizontal_Mask);
    }
    if (name == "leftMargin") {
        return para.leftMargin();
    }
    if (name == "textIndent") {
        return para.textIndent();
    }
    if (name == "x") {
        // Where the character starts on its line, margins included; needs a layout.
        document.setTextWidth(600);
        (void)document.size();
        // The block's layout counts from the start of the block, not of the document.
        const int inBlock = at - block.position();
        const QTextLine line = block.layout()->lineForTextPosition(inBlock);
        return line.isValid() ? line.cursorToX(inBlock) : -1.0;
    }
    // A misspelt property name fails its row instead of passing unnoticed.
    return QStringLiteral("<unknown property %1>").arg(name);
}

// Lets a row list its properties in braces. The map is sorted by name, so they are checked in that
// order and not as written; a name given twice keeps its last value.
QVariantMap Expect(std::initializer_list<std::pair<QString, QVariant>> values) {
    QVariantMap map;
    for (const auto& [key, value] : values) {
        map.insert(key, value);
    }
    return map;
}

// The rows rely on these numbers: \f0 is Times New Roman, \f1 Arial and \f2 Courier New.
const QByteArray kFonts =
    R"({\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fswiss Arial;}{\f2\fmodern Courier New;}})";
// The semicolon before the first colour is entry 0, the automatic colour. That makes \cf1 grey,
// \cf2 navy and \cf3 red.
const QByteArray kColours =
    R"({\colortbl ;\red128\green128\blue128;\red0\green0\blue128;\red255\green0\blue0;})";

}  // namespace

// Every test hands bytes to RtfReader::Read and looks at the QTextDocument it fills. The tables
// split the work: formats checks text and properties, characters the text alone, and the broken
// input has to leave a document that can still be laid out.
class tst_RtfReader : public QObject {
    Q_OBJECT

  private slots:
    void formats_data();
    void formats();
    void characters_data();
    void characters();
    void replacesTheDocument();
    void brokenInputIsReadToTheEnd_data();
    void brokenInputIsReadToTheEnd();
};

// In each row, text is what the whole document must hold, probe picks the character to look at,
// and expect names the properties that character or its paragraph must have.
void tst_RtfReader::formats_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QVariantMap>("expect");

    // Shared opening with both tables and \f0 as the default font. Rows that need another \deff or
    // a \deftab write their own.
    const QByteArray head = "{\\rtf1\\ansi\\deff0" + kFonts + kColours;
    QTest::newRow("bold group") << head + R"(a {\b strong} c})"
                                << "a strong c"
                                << "strong" << Expect({{"bold", true}});
    // The probe starts with the space right after the closing brace, the first character outside
    // the bold group.
    QTest::newRow("bold ends with its group") << head + R"(a {\b strong} c})"
                                              << "a strong c"
                                              << " c" << Expect({{"bold", false}});
    QTest::newRow("b0 ends bold") << head + R"(\b x\b0 y})"
                                  << "xy"
                                  << "y" << Expect({{"bold", false}});
    QTest::newRow("italic") << head + R"({\i slanted} upright})"
                            << "slanted upright"
                            << "slanted" << Expect({{"italic", true}, {"bold", false}});
    QTest::newRow("i0 ends italic") << head + R"(\i x\i0 y})"
                                    << "xy"
                                    << "y" << Expect({{"italic", false}});
    // \fs32 is 32 half points, so 16 pt. The space before \fs32 is text, the one after it only
    // ends the control word.
    QTest::newRow("size in half points") << head + R"(\fs18 small \fs32 big})"
                                         << "small big"
                                         << "big" << Expect({{"pointSize", 16.0}});
    QTest::newRow("default size is 12 pt") << head + R"(body})"
                                           << "body"
                                           << "body" << Expect({{"pointSize", 12.0}});
    QTest::newRow("font from the table") << head + R"(\f1 sans \f2 mono})"
                                         << "sans mono"
                                         << "mono" << Expect({{"family", "Courier New"}});
    QTest::newRow("default font from deff") << "{\\rtf1\\deff1" + kFonts + "text}"
                                            << "text"
                                            << "text" << Expect({{"family", "Arial"}});
    QTest::newRow("plain resets font, size, bold, colour") << head + R"(\f1\fs32\b\cf3 x\plain y})"
                                                           << "xy"
                                                           << "y"
                                                           << Expect({{"family", "Times New Roman"},
                                                                      {"pointSize", 12.0},
                                                                      {"bold", false},
                                                                      {"color", QString()}});
    QTest::newRow("colour from the table") << head + R"({\cf2 navy} {\cf3 red})"
                                           << "navy red"
                                           << "red" << Expect({{"color", "#ff0000"}});
    QTest::newRow("grey") << head + R"({\cf1 ' note})"
                          << "' note"
                          << "note" << Expect({{"color", "#808080"}});
    QTest::newRow("cf0 is the automatic colour") << head + R"(\cf2 a\cf0 b})"
                                                 << "ab"
                                                 << "b" << Expect({{"color", QString()}});
    // The table ends at entry 3, so \cf9 names no colour.
    QTest::newRow("colour past the table is automatic") << head + R"(\cf9 a})"
                                                        << "a"
                                                        << "a" << Expect({{"color", QString()}});
    QTest::newRow("centred paragraph") << head + R"(\pard\qc Title\par\pard Body\par})"
                                       << "Title\nBody"
                                       << "Title" << Expect({{"align", int(Qt::AlignHCenter)}});
    QTest::newRow("pard ends centring") << head + R"(\pard\qc Title\par\pard Body\par})"
                                        << "Title\nBody"
                                        << "Body" << Expect({{"align", int(Qt::AlignLeft)}});
    QTest::newRow("ql after qc") << head + R"(\pard\qc\ql Left\par})"
                                 << "Left"
                                 << "Left" << Expect({{"align", int(Qt::AlignLeft)}});
    // 720 twips are 48 pixels at 96 dpi; the number hangs 360 twips out and tabs to the indent.
    QTest::newRow("hanging indent")
        << head + R"(\pard\li720\fi-360 1.\tab Rule text\par})"
        << "1.\tRule text"
        << "Rule" << Expect({{"leftMargin", 48.0}, {"textIndent", -24.0}, {"x", 48.0}});
    // The left margin of 48 pixels and the first line's indent of -24 put the number at 24.
    QTest::newRow("hanging number starts 360 twips out")
        << head + R"(\pard\li720\fi-360 1.\tab Rule text\par})"
        << "1.\tRule text"
        << "1." << Expect({{"x", 24.0}});
    // \par starts the second paragraph without resetting anything, so it keeps the indents of the
    // first and its tab reaches 48 again.
    QTest::newRow("paragraph properties last until pard")
        << head + R"(\pard\li720\fi-360 1.\tab One\par 2.\tab Two\par})"
        << "1.\tOne\n2.\tTwo"
        << "Two" << Expect({{"leftMargin", 48.0}, {"x", 48.0}});
    // 1800 twips at 1440 to the inch are 1.25 inches, 120 pixels at 96 dpi.
    QTest::newRow("explicit tab stop") << head + R"(\pard\tx1800 ab\tab cd\par})"
                                       << "ab\tcd"
                                       << "cd" << Expect({{"x", 120.0}});
    // With no \tx the tab goes to the next multiple of \deftab: 1440 twips, 96 pixels, which "ab"
    // does not reach.
    QTest::newRow("default tab stops from deftab")
        << "{\\rtf1\\deftab1440" + kFonts + R"(ab\tab cd})"
        << "ab\tcd"
        << "cd" << Expect({{"x", 96.0}});
    // The star marks a destination that may be skipped when unknown. The skip has to cover the
    // nested group too, and its bold must not reach the "b" behind it.
    QTest::newRow("unknown destination skipped")
        << head + R"(a{\*\unknowndest hidden {\b deeper}}b})"
        << "ab"
        << "b" << Expect({{"bold", false}});
    // \stylesheet and \info carry no star, so the reader has to know them by name; otherwise
    // "heading;" and "T" would end up in the text.
    QTest::newRow("known destinations skipped")
        << head + R"({\stylesheet{\s1 heading;}}{\info{\title T}}{\*\generator G;}x})"
        << "x"
        << "x" << Expect({{"family", "Times New Roman"}});
    // The number belongs to the word and goes with it, a minus sign included: nothing of \bar-3
    // may stay in the text.
    QTest::newRow("unknown control words skipped")
        << head + R"(\viewkind4\foo12 a\bar-3 b\widowctrl c})"
        << "abc"
        << "c" << Expect({{"pointSize", 12.0}});
    QTest::newRow("escaped braces and backslash") << head + R"({\b \{x\}} a\\b})"
                                                  << "{x} a\\b"
                                                  << "{" << Expect({{"bold", true}});
}

void tst_RtfReader::formats() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, probe);
    QFETCH(QVariantMap, expect);

    QTextDocument document;
    qm::RtfReader::Read(rtf, document);
    // The text comes first, since the probes are found by their place in it; a mismatch ends the
    // row here.
    QCOMPARE(Text(document), text);
    for (auto it = expect.cbegin(); it != expect.cend(); ++it) {
        const QVariant actual = Property(document, probe, it.key());
        if (actual != it.value()) {
            QFAIL(qPrintable(QStringLiteral("%1 of \"%2\": got %3, want %4")
                                 .arg(it.key(), probe, actual.toString(), it.value().toString())));
        }
    }
}

void tst_RtfReader::characters_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // In Latin-1 the bytes 93, 94, 80 and 96 are control codes and only e9 means the same, so the
    // quotes, euro sign and dash are what tells the two encodings apart.
    QTest::newRow("hex is Windows-1252")
        << QByteArray(R"({\rtf1 caf\'e9 \'93q\'94 \'80\'96})") << QString::fromUtf8("café “q” €–");
    QTest::newRow("hex in upper case")
        << QByteArray(R"({\rtf1 \'C9t\'E9})") << QString::fromUtf8("Été");
    QTest::newRow("raw high bytes are Windows-1252")
        << QByteArray("{\\rtf1 \x93x\x94}") << QString::fromUtf8("“x”");
    // \line gives U+2028 inside the same block, where \par would start a new one.
    QTest::newRow("line break inside a paragraph")
        << QByteArray(R"({\rtf1 a\line b})") << QStringLiteral("a\u2028b");
    QTest::newRow("tab character and tab word")
        << QByteArray("{\\rtf1 a\tb\\tab c}") << QStringLiteral("a\tb\tc");
    QTest::newRow("line ends in the source are not text")
        << QByteArray("{\\rtf1 one\r\ntwo\ndone}") << QStringLiteral("onetwodone");
    QTest::newRow("backslash line end is a paragraph")
        << QByteArray("{\\rtf1 a\\\nb}") << QStringLiteral("a\nb");
    // The two \par in the middle leave an empty block, but the last one only ends its paragraph:
    // three blocks, not four.
    QTest::newRow("empty paragraphs stay")
        << QByteArray(R"({\rtf1 a\par\par b\par})") << QStringLiteral("a\n\nb");
    QTest::newRow("unicode with one fallback character")
        << QByteArray(R"({\rtf1 \u8364?x})") << QStringLiteral("\u20acx");
    // A hex escape counts as one fallback character although it is four bytes long.
    QTest::newRow("unicode with a hex fallback")
        << QByteArray(R"({\rtf1\uc1 \u8211\'96y})") << QStringLiteral("\u2013y");
    QTest::newRow("uc2 skips two")
        << QByteArray(R"({\rtf1\uc2 \u8364??x})") << QStringLiteral("\u20acx");
    QTest::newRow("uc0 skips none")
        << QByteArray(R"({\rtf1\uc0 \u8364 x})") << QStringLiteral("\u20acx");
    // Numbers over 32767 are written as negative 16-bit values: -3913 + 65536 = 61623, which is
    // 0xF0B7.
    QTest::newRow("negative unicode")
        << QByteArray(R"({\rtf1 \u-3913?})") << QString(QChar(0xF0B7));
    // The halves are -10179 + 65536 = 0xD83D and -8704 + 65536 = 0xDE00, together U+1F600. The
    // skipped "?" between them must not keep them from joining.
    QTest::newRow("surrogate pair")
        << QByteArray(R"({\rtf1 \u-10179?\u-8704?})") << QString::fromUtf8("\xF0\x9F\x98\x80");
    // Three characters are still to be skipped when the group closes; carried past the brace, the
    // skip would swallow "ab".
    QTest::newRow("group end stops the fallback skip")
        << QByteArray(R"({\rtf1\uc3 {\u8364}ab})") << QStringLiteral("\u20acab");
    // Of the two spaces after \rquote the first ends the word and the second is text.
    QTest::newRow("symbol words") << QByteArray(R"({\rtf1 \lquote a\rquote  \endash\~b})")
                                  << QStringLiteral("\u2018a\u2019 \u2013\u00a0b");
    QTest::newRow("word delimiter space is not text")
        << QByteArray(R"({\rtf1 \b  two})") << QStringLiteral(" two");
}

void tst_RtfReader::characters() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QTextDocument document;
    qm::RtfReader::Read(rtf, document);
    QCOMPARE(Text(document), text);
}

// The old text has two blocks, so the count shows that none is left over and that the closing \par
// adds none.
void tst_RtfReader::replacesTheDocument() {
    QTextDocument document;
    document.setPlainText(QStringLiteral("old text\nin two blocks"));
    qm::RtfReader::Read(R"({\rtf1 new\par})", document);
    QCOMPARE(Text(document), QStringLiteral("new"));
    QCOMPARE(document.blockCount(), 1);
}

// Whatever is wrong, the reader must come to the end and keep the text it can still make out; the
// rows fix how much that is.
void tst_RtfReader::brokenInputIsReadToTheEnd_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("not rich text at all") << QByteArray("plain words") << "plain words";
    QTest::newRow("unclosed groups") << QByteArray(R"({\rtf1 open {\b bold)") << "open bold";
    // Surplus closing braces are passed over, and text after the outermost group is still read.
    QTest::newRow("closing braces too many") << QByteArray(R"(}}{\rtf1 x}}}y)") << "xy";
    QTest::newRow("backslash at the end") << QByteArray(R"({\rtf1 x\)") << "x";
    QTest::newRow("hex cut short") << QByteArray(R"({\rtf1 x\'4)") << "x";
    // Only real hex digits are used up: of \'zz both letters stay as text, while in the next row
    // the 4 goes and the "g" stays.
    QTest::newRow("hex not hex") << QByteArray(R"({\rtf1 x\'zzy})") << "xzzy";
    QTest::newRow("hex with one digit") << QByteArray(R"({\rtf1 x\'4gy})") << "xgy";
    QTest::newRow("star at the end") << QByteArray(R"({\rtf1 x\*)") << "x";
    // Without a number no fallback is skipped either, or the "x" would be lost.
    QTest::newRow("u without a number") << QByteArray(R"({\rtf1 \u x})") << "x";
    // The number yields no character, yet its fallback "?" is still skipped.
    QTest::newRow("u out of range") << QByteArray(R"({\rtf1 \u99999999?x})") << "x";
    // 55357 is 0xD83D, the first half of a pair; without the second it becomes U+FFFD.
    QTest::newRow("lone surrogate")
        << QByteArray(R"({\rtf1 \u55357?x})") << QStringLiteral("\ufffdx");
    QTest::newRow("huge numbers")
        << QByteArray(
               R"({\rtf1 \fs99999999999999999999\li-99999999999\fi-999999999\tx99999999999\sa-5 x\par})")
        << "x";
    QTest::newRow("zero and negative sizes") << QByteArray(R"({\rtf1 \fs0 a\fs-8 b})") << "ab";
    // The three bytes after the delimiter space are an opening brace, a closing brace and a
    // backslash. Read as rich text they would end the group and turn the "b" into a control word.
    QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a\\bin3 {}\\b}") << "ab";
    QTest::newRow("binary length past the end") << QByteArray(R"({\rtf1 a\bin99999)") << "a";
    // \f1 has no name and \f7 is not in the table; both characters must arrive all the same.
    QTest::newRow("font table without semicolons")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial}{\f1}}\f0 a\f7 b})") << "ab";
    // The values 300 and -4 lie outside 0 to 255, and the entry is never closed by a semicolon.
    QTest::newRow("colour table without semicolons")
        << QByteArray(R"({\rtf1{\colortbl\red300\green-4}\cf1 a})") << "a";
    QTest::newRow("control word of 200 letters")
        << QByteArray("{\\rtf1 \\" + QByteArray(200, 'a') + " x}") << "x";
    // An array, because a pointer alone would end the text at the NUL; sizeof less 1 leaves out
    // only the literal's own terminator. The space after \x1f also keeps the "b" from being read
    // as a third hex digit.
    static const char kControlBytes[] = "{\\rtf1 a\0\x01\x1f b}";
    QTest::newRow("NUL and control bytes")
        << QByteArray(kControlBytes, sizeof kControlBytes - 1) << "a b";
    QTest::newRow("nested deeply")
        << QByteArray(300, '{') + "\\rtf1 x" + QByteArray(300, '}') << "x";
    // Text this deep is dropped, unlike at 300 levels, but the braces must still be matched so
    // that the group after them is read as usual.
    QTest::newRow("nested beyond reason")
        << QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "{\\rtf1 after}"
        << "after";
}

void tst_RtfReader::brokenInputIsReadToTheEnd() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QTextDocument document;
    qm::RtfReader::Read(rtf, document);
    QCOMPARE(Text(document), text);
    // Laid out and drawn without trouble.
    document.setTextWidth(400);
    QVERIFY(document.size().width() > 0);
}

QM_UI_TEST_MAIN(tst_RtfReader)
#include "tst_RtfReader.moc"
