// What the program sets up and shows of itself: the browser's flags, the application's facts,
// the text of a failure and the crossing of paths between bytes and Qt strings.
#include <QTest>

#include <stdexcept>

#include "core/base/AppInfo.h"
#include "core/fs/FsError.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/AppLook.h"
#include "ui/platform/ByteText.h"
#include "ui/platform/WebEngineSetup.h"

class tst_AppSetup : public QObject {
    Q_OBJECT

  private slots:
    void chromiumFlags_data();
    void chromiumFlags();
    void describeFailure();
    void applicationFacts();
};

void tst_AppSetup::chromiumFlags_data() {
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("root");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("user, none") << QByteArray() << false << QByteArray();
    QTest::newRow("user, others kept") << QByteArray("--foo") << false << QByteArray("--foo");
    QTest::newRow("root, none") << QByteArray() << true << QByteArray("--no-sandbox");
    QTest::newRow("root, others kept")
        << QByteArray("--foo") << true << QByteArray("--foo --no-sandbox");
    QTest::newRow("root, already there")
        << QByteArray("--no-sandbox --foo") << true << QByteArray("--no-sandbox --foo");
}

void tst_AppSetup::chromiumFlags() {
    QFETCH(QByteArray, flags);
    QFETCH(bool, root);
    QFETCH(QByteArray, expected);
    QCOMPARE(WebEngineSetup::ChromiumFlags(flags, root), expected);
}

void tst_AppSetup::describeFailure() {
    // The windows show what() of a failure that escapes a command: for a file-system error
    // that is its number and description.
    const auto shown = [](const std::exception& e) { return std::string(e.what()); };
    QCOMPARE(shown(qm::FsError(53, "File not found")), std::string("53 : File not found"));
    QCOMPARE(shown(std::runtime_error("out of cheese")), std::string("out of cheese"));
}

void tst_AppSetup::applicationFacts() {
    QCOMPARE(AppLook::ProductName(), QStringLiteral("Quillmark"));
    QCOMPARE(AppLook::VersionText(), QStringLiteral("2.0.5"));
    QCOMPARE(qm::app::ExecutableName(), std::string("ui_AppSetup"));
    // The icon comes from a resource of the static library, which must be registered.
    QVERIFY(!AppLook::ProgramIcon().isNull());
    // Paths cross between bytes and Qt strings unchanged.
    const std::string path = "/tmp/\xc3\xa9t\xc3\xa9 folder/Fran\xc3\xa7ois.bas";
    QCOMPARE(ByteText::ToBytes(ByteText::FromBytes(path)), path);
}

QM_UI_TEST_MAIN(tst_AppSetup)
#include "tst_AppSetup.moc"
