// The project window's size as the text the settings store keeps, and back.
#include <QTest>

#include <optional>
#include <string>

#include "tests/ui/UiTest.h"
#include "ui/platform/SizeText.h"

// Checks that a float written by SizeToText comes back equal from TextToSize, and that text which
// is not wholly a number comes back as nullopt.
class tst_SizeText : public QObject {
    Q_OBJECT

  private slots:
    void sizesRoundTripThroughText_data();
    void sizesRoundTripThroughText();
    void textThatIsNoNumberIsNoSize_data();
    void textThatIsNoNumberIsNoSize();
};

void tst_SizeText::sizesRoundTripThroughText_data() {
    QTest::addColumn<float>("twips");
    // 1234567 needs all seven digits: text cut to six would read back as 1234570. 6540.5 fails if
    // the fraction is lost.
    for (float twips : {0.0f, 120.0f, 4500.0f, 6540.5f, 123456.0f, 1234567.0f}) {
        QTest::addRow("%.1f", static_cast<double>(twips)) << twips;
    }
}

void tst_SizeText::sizesRoundTripThroughText() {
    QFETCH(float, twips);
    const std::string text = SizeToText(twips);
    QCOMPARE(TextToSize(text), std::optional<float>(twips));
}

void tst_SizeText::textThatIsNoNumberIsNoSize_data() {
    QTest::addColumn<QString>("text");
    // "12abc" begins with a number, so a parser that stops at the first bad character would give
    // 12.
    for (const char* text : {"", " ", "tall", "12abc", "abc12", "--5"}) {
        QTest::addRow("'%s'", text) << QString::fromLatin1(text);
    }
}

void tst_SizeText::textThatIsNoNumberIsNoSize() {
    QFETCH(QString, text);
    QCOMPARE(TextToSize(text.toStdString()), std::nullopt);
}

QM_UI_TEST_MAIN(tst_SizeText)
#include "tst_SizeText.moc"
