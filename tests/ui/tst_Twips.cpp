// Geometry in twips: the conversion to pixels and the main window's layout rules.
#include <QTest>

#include "tests/ui/UiTest.h"
#include "ui/platform/Twips.h"
#include "ui/windows/MainWindowLayout.h"

// Checks the twips arithmetic and the rules by which MainWindowLayout::Resized sizes the box and
// the pane, without showing a window. Rows from the _data slots reach the test slots through
// QFETCH, so the layout type has to be known to Qt's meta-type system. Each resize rule stands
// alone: a dimension that would turn negative keeps its earlier value.
Q_DECLARE_METATYPE(TwipsRect)
Q_DECLARE_METATYPE(MainWindowLayout)

class tst_Twips : public QObject {
    Q_OBJECT

  private slots:
    void twipsAndPixels_data();
    void twipsAndPixels();
    void resizeRules_data();
    void resizeRules();
    void resizeRulesStartFromTheCurrentPlaces();
};

void tst_Twips::twipsAndPixels_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    // 15 twips are one pixel at 96 dots per inch, 10 at 144.
    QTest::newRow("96 dpi, margin") << 96.0 << 120 << 8;
    QTest::newRow("96 dpi, window width") << 96.0 << 9360 << 624;
    QTest::newRow("96 dpi, one inch") << 96.0 << 1440 << 96;
    QTest::newRow("96 dpi, zero") << 96.0 << 0 << 0;
    QTest::newRow("144 dpi, margin") << 144.0 << 120 << 12;
    QTest::newRow("144 dpi, one inch") << 144.0 << 1440 << 144;
}

void tst_Twips::twipsAndPixels() {
    QFETCH(double, dpi);
    QFETCH(int, twips);
    QFETCH(int, pixels);
    // Pixels are twips * dpi / 1440, so 120 twips at 144 dpi give 12. The rows come out at whole
    // pixels, which is why the way back can be exact; a rounded value need not return.
    QCOMPARE(Twips::ToPixels(twips, dpi), pixels);
    QCOMPARE(Twips::FromPixels(pixels, dpi), twips);
}

void tst_Twips::resizeRules_data() {
    QTest::addColumn<int>("innerWidth");
    QTest::addColumn<int>("innerHeight");
    QTest::addColumn<MainWindowLayout>("expected");
    const TwipsRect box{840, 120, 8055, 285};
    const TwipsRect pane{120, 720, 6735, 1935};
    // The box is 960 twips narrower than the inner width (9240 - 960 = 8280); the pane is 240
    // narrower (9000) and 960 less than the inner height (5100 - 960 = 4140).
    QTest::newRow("design size") << 9240 << 5100
                                 << MainWindowLayout{{840, 120, 8280, 285}, {120, 720, 9000, 4140}};
    QTest::newRow("large") << 15000 << 12000
                           << MainWindowLayout{{840, 120, 14040, 285}, {120, 720, 14760, 11040}};
    QTest::newRow("every rule exactly at zero")
        << 960 << 960 << MainWindowLayout{{840, 120, 0, 285}, {120, 720, 720, 0}};
    // Too narrow for the box but not for the pane: the box keeps its width, the pane follows.
    QTest::newRow("box rule skipped")
        << 900 << 3000 << MainWindowLayout{{840, 120, 8055, 285}, {120, 720, 660, 2040}};
    // 500 - 240 leaves 260 for the pane's width; 500 - 960 is negative, so the other two sizes
    // stay.
    QTest::newRow("only the pane width fits")
        << 500 << 500 << MainWindowLayout{box, {120, 720, 260, 1935}};
    QTest::newRow("minimized") << 0 << 0 << MainWindowLayout{box, pane};
}

void tst_Twips::resizeRules() {
    QFETCH(int, innerWidth);
    QFETCH(int, innerHeight);
    QFETCH(MainWindowLayout, expected);
    const MainWindowLayout got = MainWindowLayout::Design().Resized(innerWidth, innerHeight);
    QCOMPARE(got.txtFileName, expected.txtFileName);
    QCOMPARE(got.wbOutput, expected.wbOutput);
}

void tst_Twips::resizeRulesStartFromTheCurrentPlaces() {
    // A skipped rule leaves the size of the last resize, not the design size.
    const MainWindowLayout big = MainWindowLayout::Design().Resized(15000, 12000);
    // 100 is below both 240 and 960, so no rule applies.
    const MainWindowLayout tiny = big.Resized(100, 100);
    QCOMPARE(tiny.txtFileName, big.txtFileName);
    QCOMPARE(tiny.wbOutput, big.wbOutput);
}

QM_UI_TEST_MAIN(tst_Twips)
#include "tst_Twips.moc"
