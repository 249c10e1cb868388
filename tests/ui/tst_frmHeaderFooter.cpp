// The header and footer dialog: what it shows, what OK stores, and that nothing else stores.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "report/settings/SettingsStore.h"
#include "tests/support/MemorySettings.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/Twips.h"
#include "ui/windows/frmHeaderFooter.h"

// Drives the header and footer dialog against a settings store and compares what the store holds
// afterwards, byte for byte. The usual path is stored std::string, editor text with single line
// feeds, an edit or none, a way of closing, then the store read again. The dialog writes into the
// store it was given, so each case declares the store first and lets it outlive the dialog. The
// layout is checked apart from this, through the static Design and Fitted, which need no dialog.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(TwipsRect)

using qm::test::MemorySettings;

class tst_frmHeaderFooter : public QObject {
    Q_OBJECT

  private slots:
    void looksAsDesigned();
    void layoutInsideTheFrame_data();
    void layoutInsideTheFrame();
    void opensWithTheStoredTexts_data();
    void opensWithTheStoredTexts();
    void okStoresBoth();
    void closingOtherwiseStoresNothing_data();
    void closingOtherwiseStoresNothing();
    void enterAddsALineBreak();
    void multiLineTextsRoundTripThroughTheStore_data();
    void multiLineTextsRoundTripThroughTheStore();
    void storedLineBreaksStayAsTheyWere_data();
    void storedLineBreaksStayAsTheyWere();

  private:
    // Finds a text box by object name; the dialog keeps ownership. A name without a match gives
    // null, and the callers use the result at once, so a control renamed in the dialog needs its
    // new name here too.
    static QPlainTextEdit* Box(QDialog& d, const char* name) {
        return d.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
    }
    static QPushButton* Button(QDialog& d, const char* name) {
        return d.findChild<QPushButton*>(QString::fromLatin1(name));
    }
};

void tst_frmHeaderFooter::looksAsDesigned() {
    MemorySettings settings;
    frmHeaderFooter dialog(settings);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Header and Footer"));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.size(), Twips::SizeToPixels(6135, 3405));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());  // not resizable
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));

    const struct {
        const char* name;
        // Left, top, width and height in twips, inside the dialog; compared only after conversion
        // to pixels.
        TwipsRect place;
        // The caption with its access key mark. It is null for the two text boxes, which are
        // neither QLabel nor QPushButton, so the null does not get into a comparison.
        const char* text;
    } controls[] = {
        {"Label1", {120, 240, 855, 255}, "Header:"},
        {"txtHeader", {840, 240, 5175, 1125}, nullptr},
        {"Label2", {120, 1560, 855, 255}, "Footer:"},
        {"txtFooter", {840, 1560, 5175, 1125}, nullptr},
        {"cmdOK", {3960, 2880, 975, 375}, "&OK"},
        {"cmdCancel", {5040, 2880, 975, 375}, "&Cancel"},
    };
    for (const auto& c : controls) {
        auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(c.name));
        QVERIFY2(w, c.name);
        QCOMPARE(w->geometry(), Twips::ToPixels(c.place));
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QCOMPARE(label->text(), QString::fromLatin1(c.text));
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            QCOMPARE(button->text(), QString::fromLatin1(c.text));
            // No default button: Enter belongs to the text boxes.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }
        if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
            QCOMPARE(box->lineWrapMode(), QPlainTextEdit::NoWrap);
            QVERIFY(!box->isReadOnly());
        }
    }
}

// The controls inside a frame that takes the design size's title bar and border: the design
// places where they leave 120 twips under the buttons, else the buttons 120 twips above the
// bottom edge, the two boxes shorter alike, the footer and its label moved up with them.
void tst_frmHeaderFooter::layoutInsideTheFrame_data() {
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<int>("buttonsTop");
    QTest::addColumn<int>("boxHeight");
    QTest::addColumn<int>("footerTop");
    QTest::addColumn<int>("boxWidth");
    QTest::addColumn<int>("buttonsLeft");  // of OK
    QTest::newRow("no frame: the design")
        << QSize(6135, 3405) << 2880 << 1125 << 1560 << 5175 << 3960;
    // 2880 + 375 + 120 = 3375, the least inner height at which the buttons can stay at their
    // design place.
    QTest::newRow("just room for the design")
        << QSize(6135, 3375) << 2880 << 1125 << 1560 << 5175 << 3960;
    // The buttons go to 3090 - 120 - 375 = 2595, which is 285 higher. The gap above them gives way
    // first, from 195 to 120, and covers 75 of that. The other 210 are shared by the two boxes,
    // 105 each: the height becomes 1125 - 105 = 1020 and the footer starts at 1560 - 105 = 1455.
    QTest::newRow("openbox: 1 pixel border, 20 pixel title")
        << QSize(6105, 3090) << 2595 << 1020 << 1455 << 5175 << 3960;
    // The same steps with more to lose: the buttons rise by 585, the gap gives 75, and half of the
    // remaining 510 is 255. That makes 1125 - 255 = 870 and 1560 - 255 = 1305.
    QTest::newRow("a title bar of 40 pixels")
        << QSize(6105, 2790) << 2295 << 870 << 1305 << 5175 << 3960;
    // The heights are those of the openbox row. In width, Cancel has to end 60 twips before the
    // edge: 5835 - 60 - 975 = 4800, with OK 1080 to its left at 3720. The boxes end on the same
    // line, 840 + 4935 = 5775.
    QTest::newRow("borders of 10 pixels")
        << QSize(5835, 3090) << 2595 << 1020 << 1455 << 4935 << 3720;
}

void tst_frmHeaderFooter::layoutInsideTheFrame() {
    QFETCH(QSize, inner);
    QFETCH(int, buttonsTop);
    QFETCH(int, boxHeight);
    QFETCH(int, footerTop);
    QFETCH(int, boxWidth);
    QFETCH(int, buttonsLeft);
    const frmHeaderFooter::Layout d = frmHeaderFooter::Design();
    const frmHeaderFooter::Layout l = frmHeaderFooter::Fitted(inner.width(), inner.height());
    QCOMPARE(l.cmdOK, (TwipsRect{buttonsLeft, buttonsTop, 975, 375}));
    // 1080 is the design step between the buttons, 975 of width and 105 of gap; they shift as a
    // pair.
    QCOMPARE(l.cmdCancel, (TwipsRect{buttonsLeft + 1080, buttonsTop, 975, 375}));
    QCOMPARE(l.txtHeader, (TwipsRect{840, 240, boxWidth, boxHeight}));
    QCOMPARE(l.txtFooter, (TwipsRect{840, footerTop, boxWidth, boxHeight}));
    // The header's label stays put in every row; only the footer's label moves, level with the top
    // of its box.
    QCOMPARE(l.Label1, d.Label1);
    QCOMPARE(l.Label2, (TwipsRect{120, footerTop, 855, 255}));
    // Nothing overlaps, the buttons end 120 twips or more above the bottom edge, and nothing
    // comes nearer the right edge than 60 twips.
    QVERIFY(l.cmdCancel.left + l.cmdCancel.width + 60 <= inner.width());
    QVERIFY(l.txtFooter.left + l.txtFooter.width + 60 <= inner.width());
    QVERIFY(l.txtHeader.top + l.txtHeader.height < l.txtFooter.top);
    // Met exactly once the boxes shrink, as in the openbox row: 1455 + 1020 + 120 = 2595.
    QVERIFY(l.txtFooter.top + l.txtFooter.height + 120 <= l.cmdOK.top);
    QVERIFY(l.cmdOK.top + l.cmdOK.height + 120 <= inner.height());
}

void tst_frmHeaderFooter::opensWithTheStoredTexts_data() {
    QTest::addColumn<std::string>("header");
    QTest::addColumn<std::string>("footer");
    QTest::addColumn<QString>("shownHeader");
    QTest::addColumn<QString>("shownFooter");
    QTest::newRow("nothing stored") << std::string() << std::string() << QString() << QString();
    QTest::newRow("CR LF becomes the editor's line break")
        << std::string("<p>\r\n<b>Shop</b>\r\n") << std::string("<i>end</i>")
        << QStringLiteral("<p>\n<b>Shop</b>\n") << QStringLiteral("<i>end</i>");
}

void tst_frmHeaderFooter::opensWithTheStoredTexts() {
    QFETCH(std::string, header);
    QFETCH(std::string, footer);
    QFETCH(QString, shownHeader);
    QFETCH(QString, shownFooter);
    MemorySettings settings;
    // The first row writes neither entry, so its dialog opens on a store that has nothing to give.
    if (!header.empty()) {
        settings.SetHeader(header);
        settings.SetFooter(footer);
    }
    frmHeaderFooter dialog(settings);
    QCOMPARE(Box(dialog, "txtHeader")->toPlainText(), shownHeader);
    QCOMPARE(Box(dialog, "txtFooter")->toPlainText(), shownFooter);
}

void tst_frmHeaderFooter::okStoresBoth() {
    // Unchanged empty boxes still store two empty texts.
    MemorySettings settings;
    {
        frmHeaderFooter dialog(settings);
        dialog.show();
        Button(dialog, "cmdOK")->click();
        // click() runs the handler of the button before it returns, so the result can be read
        // without a wait.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }
    // Stored gives an optional: an entry that was not written would be nullopt and fail here,
    // while Header() alone could not show the difference.
    QCOMPARE(settings.Stored("Quillmark", "Config", "Header"), std::optional<std::string>(""));
    QCOMPARE(settings.Stored("Quillmark", "Config", "Footer"), std::optional<std::string>(""));

    frmHeaderFooter dialog(settings);
    dialog.show();
    // An access key is a shortcut and works only in the active window. The typed texts would not
    // need this wait, as keyClicks sends them straight to the box.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(Box(dialog, "txtHeader"), QStringLiteral("<h1>Top</h1>"));
    QTest::keyClicks(Box(dialog, "txtFooter"), QStringLiteral("<small>(c)</small>"));
    QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);  // the access key of "&OK"
    QTRY_VERIFY(!dialog.isVisible());  // an access key presses the button visibly first
    QCOMPARE(settings.Header(), std::string("<h1>Top</h1>"));
    QCOMPARE(settings.Footer(), std::string("<small>(c)</small>"));
    // The second OK wrote over the same two entries and added no others.
    QCOMPARE(settings.values.size(), size_t(2));
}

void tst_frmHeaderFooter::closingOtherwiseStoresNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Esc in a box") << "esc";
    QTest::newRow("close box") << "close";
}

void tst_frmHeaderFooter::closingOtherwiseStoresNothing() {
    QFETCH(QString, how);
    MemorySettings settings;
    // The footer is left unwritten on purpose: if closing stored anything, an entry would appear
    // where there was none.
    settings.SetHeader("old header");
    frmHeaderFooter dialog(settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(Box(dialog, "txtHeader"), QStringLiteral(" edited"));
    QTest::keyClicks(Box(dialog, "txtFooter"), QStringLiteral("edited"));
    if (how == QLatin1String("cancel")) {
        Button(dialog, "cmdCancel")->click();
    } else if (how == QLatin1String("esc")) {
        // Sent to the text box, as a user in the middle of typing would press it; the box has to
        // pass Esc on to the dialog.
        QTest::keyClick(Box(dialog, "txtFooter"), Qt::Key_Escape);
    } else {
        // QDialog turns the closing of a visible dialog into reject(), so the result is the same
        // as for Cancel.
        dialog.close();
    }
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(settings.Header(), std::string("old header"));
    QCOMPARE(settings.Stored("Quillmark", "Config", "Footer"), std::nullopt);

    // The next opening shows the stored text, not the edit.
    frmHeaderFooter next(settings);
    QCOMPARE(Box(next, "txtHeader")->toPlainText(), QStringLiteral("old header"));
}

void tst_frmHeaderFooter::enterAddsALineBreak() {
    MemorySettings settings;
    frmHeaderFooter dialog(settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const char* name : {"txtHeader", "txtFooter"}) {
        QPlainTextEdit* box = Box(dialog, name);
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("<p>"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, QStringLiteral("text"));
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        // A default button would have taken Return or Enter and closed the dialog. Still open, it
        // left both keys to the text.
        QVERIFY(dialog.isVisible());
    }
    Button(dialog, "cmdOK")->click();
    // The editor holds a typed break as a single line feed; the store gets it as CR LF.
    QCOMPARE(settings.Header(), std::string("<p>\r\ntext\r\n"));
    QCOMPARE(settings.Footer(), std::string("<p>\r\ntext\r\n"));
}

void tst_frmHeaderFooter::multiLineTextsRoundTripThroughTheStore_data() {
    QTest::addColumn<std::string>("text");
    QTest::newRow("lines") << std::string("<table>\r\n<tr><td>Shop</td></tr>\r\n</table>");
    QTest::newRow("blank lines and a final break") << std::string("\r\n\r\n<hr>\r\n");
    // A no-break space is at risk because toPlainText of the editor gives it back as an ordinary
    // space. The literal is split after \xa0 since the 2 that follows would otherwise be read as
    // part of the hex escape.
    QTest::newRow("tab, quotes, non-ASCII, no-break space") << std::string(
        "<p class=\"x\">\tCaf\xc3\xa9\xc2\xa0"
        "2.0.5</p>\r\n'single'");
}

void tst_frmHeaderFooter::multiLineTextsRoundTripThroughTheStore() {
    QFETCH(std::string, text);
    // The store of the desktop, in this test's own settings folder.
    qm::SettingsStore store;
    {
        frmHeaderFooter dialog(store);
        // Text in the editor's form no longer tells which kind of break it had, and new breaks are
        // stored as CR LF. The rows of this case can come back whole because they use CR LF
        // throughout.
        Box(dialog, "txtHeader")->setPlainText(frmHeaderFooter::ToEditor(text));
        Box(dialog, "txtFooter")->setPlainText(frmHeaderFooter::ToEditor(text));
        dialog.show();
        Button(dialog, "cmdOK")->click();
    }
    QCOMPARE(store.Header(), text);
    QCOMPARE(store.Footer(), text);

    // Opened again and confirmed unchanged, the texts stay byte for byte.
    frmHeaderFooter again(store);
    again.show();
    Button(again, "cmdOK")->click();
    QCOMPARE(store.Header(), text);
    QCOMPARE(store.Footer(), text);
}

void tst_frmHeaderFooter::storedLineBreaksStayAsTheyWere_data() {
    // std::string and not QString, since a row may hold bytes that are not valid UTF-8.
    QTest::addColumn<std::string>("stored");
    QTest::addColumn<QString>("edit");  // "" none; "end:X", "start:X" types X; "enter" / "join"
                                        // at the end of the first line
    QTest::addColumn<std::string>("expected");
    // In UTF-8 the byte E9 announces two more bytes, and the line feed breaks that off. Decoding
    // the text and encoding it again would put a replacement character here, so the stored bytes
    // themselves have to be kept.
    const std::string latin = "caf\xe9\nx";  // a Latin-1 byte, not UTF-8
    QTest::newRow("lone LF, unedited") << std::string("a\nb\n") << "" << std::string("a\nb\n");
    QTest::newRow("lone CR, unedited") << std::string("a\rb\r") << "" << std::string("a\rb\r");
    QTest::newRow("all three kinds, unedited")
        << std::string("x\r\ny\nz\rw") << "" << std::string("x\r\ny\nz\rw");
    // These are two breaks, a lone CR and then a CR LF; neither may be merged with or turned into
    // the other.
    QTest::newRow("CR before CR LF, unedited")
        << std::string("a\r\r\nb") << "" << std::string("a\r\r\nb");
    QTest::newRow("not UTF-8, unedited") << latin << "" << latin;
    QTest::newRow("lone LF, typed at the end")
        << std::string("a\nb") << "end:c" << std::string("a\nbc");
    // Typing in front moves every stored break along by one, so the kinds cannot be kept by
    // position in the text alone.
    QTest::newRow("lone CR, typed at the start")
        << std::string("a\rb") << "start:x" << std::string("xa\rb");
    // The editor now shows a, break, break, b, which does not tell the typed break from the stored
    // one. The first counts as the stored LF and the second as the new CR LF.
    QTest::newRow("Enter typed after lone LF lines")
        << std::string("a\nb") << "enter" << std::string("a\n\r\nb");
    // One of two stored breaks disappears; the one that remains, between b and c, is still a lone
    // LF.
    QTest::newRow("a lone LF joined away")
        << std::string("a\nb\nc") << "join" << std::string("ab\nc");
    QTest::newRow("not UTF-8, typed at the end") << latin << "end:y" << latin + "y";
}

void tst_frmHeaderFooter::storedLineBreaksStayAsTheyWere() {
    QFETCH(std::string, stored);
    QFETCH(QString, edit);
    QFETCH(std::string, expected);
    MemorySettings settings;
    settings.SetHeader(stored);
    settings.SetFooter(stored);
    frmHeaderFooter dialog(settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Only the header is edited, by keys as the user types them.
    QPlainTextEdit* header = Box(dialog, "txtHeader");
    header->setFocus();
    if (edit.startsWith(QLatin1String("end:"))) {
        header->moveCursor(QTextCursor::End);
        QTest::keyClicks(header, edit.mid(4));
    } else if (edit.startsWith(QLatin1String("start:"))) {
        header->moveCursor(QTextCursor::Start);
        QTest::keyClicks(header, edit.mid(6));
    } else if (!edit.isEmpty()) {
        header->moveCursor(QTextCursor::Start);
        // The boxes do not wrap, so this is the end of the first stored line, just before its
        // break. Return adds a break there, and Delete removes the stored one.
        header->moveCursor(QTextCursor::EndOfLine);
        QTest::keyClick(header, edit == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Delete);
    }
    Button(dialog, "cmdOK")->click();

    QCOMPARE(settings.Header(), expected);
    // OK stores both texts, so the untouched footer is written as well and has to come out
    // unchanged beside an edited header.
    QCOMPARE(settings.Footer(), stored);
}

QM_UI_TEST_MAIN(tst_frmHeaderFooter)
#include "tst_frmHeaderFooter.moc"
