// Paths in the windows as their bytes: in a box, from a dropped URL, and from a name that Qt
// shows.
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include <optional>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/ByteText.h"
#include "ui/platform/PathText.h"

class tst_PathText : public QObject {
    Q_OBJECT

  private slots:
    void pathBoxesKeepTheBytes();
    void pathsOfUrls_data();
    void pathsOfUrls();
    void namesShownByQtAreFoundOnDisk();
};

void tst_PathText::pathBoxesKeepTheBytes() {
    QLineEdit box;
    const std::string latin = "/srv/caf\xe9.bas";
    PathText::Set(&box, latin);
    QCOMPARE(box.text(), ByteText::FromBytes(latin));
    QCOMPARE(PathText::Get(&box), latin);
    // Edited, the box holds what the user typed; typed back as it was shown, the bytes again.
    box.setText(QStringLiteral("/srv/other.bas"));
    QCOMPARE(PathText::Get(&box), std::string("/srv/other.bas"));
    box.setText(ByteText::FromBytes(latin));
    QCOMPARE(PathText::Get(&box), latin);
    // Put in as typed text: Undo takes it back.
    PathText::Type(&box, "/srv/\xc3\xa9t\xe9");
    QCOMPARE(PathText::Get(&box), std::string("/srv/\xc3\xa9t\xe9"));
    box.undo();
    QCOMPARE(PathText::Get(&box), latin);
}

void tst_PathText::pathsOfUrls_data() {
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("path");  // empty: no local file
    QTest::newRow("UTF-8") << QByteArray("file:///srv/%C3%A9t%C3%A9.bas")
                           << QByteArray("/srv/\xc3\xa9t\xc3\xa9.bas");
    QTest::newRow("Latin-1") << QByteArray("file:///srv/caf%E9.bas")
                             << QByteArray("/srv/caf\xe9.bas");
    QTest::newRow("blank and percent")
        << QByteArray("file:///a%20b/100%25.bas") << QByteArray("/a b/100%.bas");
    QTest::newRow("a share") << QByteArray("file://server/share/x.bas")
                             << QByteArray("//server/share/x.bas");
    QTest::newRow("no local file") << QByteArray("https://example.org/x.bas") << QByteArray();
}

void tst_PathText::pathsOfUrls() {
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, path);
    const std::optional<std::string> got = PathText::FromUrl(QUrl::fromEncoded(url));
    if (path.isEmpty()) {
        QCOMPARE(got, std::nullopt);
    } else {
        QCOMPARE(got, std::optional<std::string>(path.toStdString()));
    }
}

void tst_PathText::namesShownByQtAreFoundOnDisk() {
    qm::test::TempFolder tmp;
    const std::string file = tmp.Write("Alt\xe9/caf\xe9.bas", "");
    const std::string plain = tmp.Write("plain.bas", "");
    QCOMPARE(PathText::Locate(ByteText::FromBytes(file)), file);
    QCOMPARE(PathText::Locate(ByteText::FromBytes(plain)), plain);
    // A text that names nothing, or no absolute path, is taken as it is.
    const QString missing = ByteText::FromBytes(tmp.At("Alt\xe9/gone.bas"));
    QCOMPARE(PathText::Locate(missing), QFile::encodeName(missing).toStdString());
    QCOMPARE(PathText::Locate(QStringLiteral("relative.bas")), std::string("relative.bas"));
}

QM_UI_TEST_MAIN(tst_PathText)
#include "tst_PathText.moc"
