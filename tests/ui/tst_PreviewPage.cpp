// What the main window's pane shows for a report: the report itself up to the limit, and
// above it a short page that tells the size, that Save Report saves it whole, and the first
// lines as text.
#include <QTest>

#include <string>

#include "tests/ui/UiTest.h"
#include "ui/windows/PreviewPage.h"

// Checks PreviewPage::For at its size limit and just past it, then GroupedDigits by itself. A
// report whose size equals the limit comes back byte for byte; at one byte over, a page takes its
// place. The rows of the larger reports give a report, a file name and the exact text wanted
// inside the pre element. The size and limit on the page are looked up through GroupedDigits,
// whose own output the last table pins to literal strings.
class tst_PreviewPage : public QObject {
    Q_OBJECT

  private slots:
    void reportsUpToTheLimitAreShownAsTheyAre();
    void largerReportsGetAShortPage_data();
    void largerReportsGetAShortPage();
    void digitsAreGroupedByThree_data();
    void digitsAreGroupedByThree();
};

void tst_PreviewPage::reportsUpToTheLimitAreShownAsTheyAre() {
    const std::string report = "<html><h2>a.bas</h2></html>";
    // The limit is inclusive: a report of exactly that many bytes passes unchanged, and an empty
    // one passes even with a limit of 0.
    QCOMPARE(PreviewPage::For(report, "a.bas", report.size()), report);
    QCOMPARE(PreviewPage::For({}, "a.bas", 0), std::string());
    QVERIFY(PreviewPage::For(report, "a.bas", report.size() - 1) != report);
}

void tst_PreviewPage::largerReportsGetAShortPage_data() {
    QTest::addColumn<std::string>("report");
    QTest::addColumn<std::string>("name");
    QTest::addColumn<std::string>("lines");  // what the page shows between <pre> and </pre>

    // The 100 lines come to 890 bytes (10 of 8, 90 of 9), fewer than the "whole lines" row below
    // shows, so here the number of lines makes the cut and not the bytes.
    std::string many;
    std::string first40;
    for (int i = 0; i < 100; ++i) {
        const std::string line = "line " + std::to_string(i) + "\r\n";
        many += line;
        if (i < 40) {
            first40 += "line " + std::to_string(i) + "\n";
        }
    }
    QTest::newRow("forty lines, CR LF read as line breaks")
        << many << std::string("a.bas") << first40;
    QTest::newRow("markup as text")
        << std::string("<b>x</b> & y\r\nz\r\n") << std::string("<a&b>.bas")
        << std::string("&lt;b&gt;x&lt;/b&gt; &amp; y\nz\n");
    // With no line break to stop at, the cut falls inside the line, at kShownBytes exactly.
    const std::string longLine(20000, 'x');
    QTest::newRow("one long line, cut")
        << longLine << std::string("a.bas") << std::string(PreviewPage::kShownBytes, 'x');
    // Each line is 3,001 bytes with its break. The row needs kShownBytes to hold two of them and
    // not three; the third is then left out whole, not cut.
    const std::string wide(3000, 'y');
    QTest::newRow("whole lines within the bytes")
        << wide + "\n" + wide + "\n" + wide + "\n"
        << std::string("a.bas") << wide + "\n" + wide + "\n";
    QTest::newRow("bytes of other encodings stay")
        << std::string("caf\xe9\r\n") << std::string("caf\xe9.bas") << std::string("caf\xe9\n");
}

void tst_PreviewPage::largerReportsGetAShortPage() {
    QFETCH(std::string, report);
    QFETCH(std::string, name);
    QFETCH(std::string, lines);
    // One byte under the size puts every row over the limit. A row's report must not be empty: the
    // unsigned 0 - 1 would wrap to the largest value.
    const std::size_t limit = report.size() - 1;
    const std::string page = PreviewPage::For(report, name, limit);
    const std::size_t pre = page.find("<pre>");
    QVERIFY(pre != std::string::npos);
    // The 5 steps over the opening tag. The first closing tag can be taken as the end because
    // markup in the report is expected to be escaped.
    QCOMPARE(page.substr(pre + 5, page.find("</pre>") - pre - 5), lines);
    QVERIFY(page.find("is " + PreviewPage::GroupedDigits(report.size()) + " bytes") !=
            std::string::npos);
    QVERIFY(page.find("up to " + PreviewPage::GroupedDigits(limit) + " bytes") !=
            std::string::npos);
    QVERIFY(page.find("<strong>Save Report</strong> saves it whole") != std::string::npos);
    // An ampersand grows from one byte to five when escaped, so five times kShownBytes covers text
    // made of nothing else; 1024 is for the rest of the page.
    QVERIFY(page.size() < PreviewPage::kShownBytes * 5 + 1024);
}

void tst_PreviewPage::digitsAreGroupedByThree_data() {
    QTest::addColumn<qulonglong>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qulonglong(0) << QStringLiteral("0");
    QTest::newRow("999") << qulonglong(999) << QStringLiteral("999");
    QTest::newRow("1000") << qulonglong(1000) << QStringLiteral("1,000");
    QTest::newRow("16 MiB") << qulonglong(16777216) << QStringLiteral("16,777,216");
    QTest::newRow("139 MB") << qulonglong(139123456) << QStringLiteral("139,123,456");
}

void tst_PreviewPage::digitsAreGroupedByThree() {
    QFETCH(qulonglong, n);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(PreviewPage::GroupedDigits(n)), text);
}

QM_UI_TEST_MAIN(tst_PreviewPage)
#include "tst_PreviewPage.moc"
