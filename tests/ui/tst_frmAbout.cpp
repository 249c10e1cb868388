// The about box: its texts, and Enter and Esc closing it from any control.
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "tests/ui/UiTest.h"
#include "ui/platform/Twips.h"
#include "ui/windows/frmAbout.h"

// Checks the about box by building it in the test and finding its controls by object name. Texts
// and places are read from a box that is not shown, so no window manager frame enters the sizes.
// The fitting of the layout is checked as plain arithmetic through the static Fitted, without a
// dialog. Just the closing cases show the box, since their keys need a control with focus.
Q_DECLARE_METATYPE(TwipsRect)

class tst_frmAbout : public QObject {
    Q_OBJECT

  private slots:
    void texts();
    void places();
    void licenceInsideTheFrame_data();
    void licenceInsideTheFrame();
    void closes_data();
    void closes();
};

void tst_frmAbout::texts() {
    frmAbout box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About Quillmark"));
    auto* title = box.findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Quillmark project"));
    QVERIFY(title->font().bold());
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
             QStringLiteral("Version 2.0.5"));
    const QString rights = box.findChild<QLabel*>(QStringLiteral("Label2"))->text();
    QVERIFY(rights.contains(QStringLiteral("Quillmark")));
    QVERIFY(!rights.contains(QLatin1Char('\n')));
    auto* licence = box.findChild<QPlainTextEdit*>(QStringLiteral("txtLicense"));
    QVERIFY(licence->isReadOnly());
    QVERIFY(licence->toPlainText().contains(QStringLiteral("without any warranty")));
    auto* ok = box.findChild<QPushButton*>(QStringLiteral("cmdOK"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    // Holds on a box that was not shown, so the modality comes from its construction and not from
    // the caller.
    QVERIFY(box.isModal());
    QVERIFY(!(box.windowFlags() & Qt::WindowMaximizeButtonHint));
}

void tst_frmAbout::places() {
    frmAbout box;
    QCOMPARE(box.size(), Twips::SizeToPixels(7005, 3900));
    const struct {
        const char* name;
        TwipsRect place;
    } controls[] = {
        {"Label1", {120, 240, 2775, 255}}, {"lblVersion", {120, 480, 2805, 225}},
        {"Label2", {120, 720, 4575, 255}}, {"txtLicense", {120, 1200, 5655, 2535}},
        {"cmdOK", {5880, 120, 1020, 345}},
    };
    for (const auto& c : controls) {
        auto* w = box.findChild<QWidget*>(QString::fromLatin1(c.name));
        QVERIFY2(w, c.name);
        QCOMPARE(w->geometry(), Twips::ToPixels(c.place));
    }
    // The etched rule: two lines at the same height, the grey one over the white one.
    const QList<QWidget*> rule = box.findChildren<QWidget*>(QStringLiteral("Line1"));
    // Both lines carry the name Line1, hence findChildren above; findChild would return just one
    // of them.
    QCOMPARE(rule.size(), 2);
    for (QWidget* line : rule) {
        QCOMPARE(line->y(), Twips::ToPixelsY(1080));
        QCOMPARE(line->x(), Twips::ToPixelsX(120));
    }
}

// The licence box and the button inside a frame that takes the design size's title bar and
// border: their design places where they fit, else the box shorter, ending 120 twips above the
// bottom edge, and the button left of the right edge with the box narrower beside it.
void tst_frmAbout::licenceInsideTheFrame_data() {
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("okLeft");
    QTest::newRow("no frame: the design") << QSize(7005, 3900) << 2535 << 5655 << 5880;
    // At 15 twips a pixel the frame takes 2 pixels of width and 21 of height: 7005 - 30 = 6975,
    // 3900 - 315 = 3585. The box height is then 3585 - 1200 - 120 = 2265. The button still has 75
    // twips to its right, so nothing moves sideways.
    QTest::newRow("openbox: 1 pixel border, 20 pixel title")
        << QSize(6975, 3585) << 2265 << 5655 << 5880;
    QTest::newRow("a title bar of 40 pixels") << QSize(6975, 3285) << 1965 << 5655 << 5880;
    // The button goes to 6705 - 60 - 1020 = 5625, which is 255 left of its design place. The box
    // loses the same 255, down to 5400, and so keeps the gap of 105 twips to the button.
    QTest::newRow("borders of 10 pixels") << QSize(6705, 3585) << 2265 << 5400 << 5625;
}

void tst_frmAbout::licenceInsideTheFrame() {
    QFETCH(QSize, inner);
    QFETCH(int, height);
    QFETCH(int, width);
    QFETCH(int, okLeft);
    const frmAbout::Layout l = frmAbout::Fitted(inner.width(), inner.height());
    QCOMPARE(l.txtLicense, (TwipsRect{120, 1200, width, height}));
    QCOMPARE(l.cmdOK, (TwipsRect{okLeft, 120, 1020, 345}));
}

void tst_frmAbout::closes_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    for (const char* focus : {"cmdOK", "txtLicense"}) {
        QTest::addRow("Enter on %s", focus) << focus << int(Qt::Key_Return);
        QTest::addRow("keypad Enter on %s", focus) << focus << int(Qt::Key_Enter);
        QTest::addRow("Esc on %s", focus) << focus << int(Qt::Key_Escape);
    }
}

void tst_frmAbout::closes() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    frmAbout box;
    box.show();
    // A control gets the focus only in an active window, so this wait comes before setFocus.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    auto* target = box.findChild<QWidget*>(focus);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    // The key goes to the focused control, not to the box: a control that kept the key for itself
    // would leave the box open and fail the case.
    QTest::keyClick(target, static_cast<Qt::Key>(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QVERIFY(!box.isVisible());
}

QM_UI_TEST_MAIN(tst_frmAbout)
#include "tst_frmAbout.moc"
