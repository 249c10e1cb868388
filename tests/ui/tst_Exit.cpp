// Exit leaves the program's event loop at once: no window is closed, so the main window does
// not save its file name. This runs the real event loop, so it has an executable of its own.
#include <QAction>
#include <QTest>
#include <QTimer>

#include "core/base/AppInfo.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/ui/UiTest.h"
#include "ui/windows/frmQuillmark.h"

class tst_Exit : public QObject {
    Q_OBJECT

  private slots:
    void exitEndsTheLoopWithoutUnload();
};

void tst_Exit::exitEndsTheLoopWithoutUnload() {
    const std::string app = qm::app::ExecutableName();
    qm::test::MemorySettings settings;
    settings.values[{app, "frmQuillmark", "FileName"}] = "/saved/at/the/last/close.bas";
    qm::test::RecordingPrompts prompts;
    qm::test::ScriptedFileDialogs dialogs;
    frmQuillmark window(prompts, dialogs, settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setFileNameText(QStringLiteral("/shown/at/exit.bas"));

    bool closed = false;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&] { closed = true; });
    auto* exit = window.findChild<QAction*>(QStringLiteral("mnuFileExit"));
    QVERIFY(exit);
    QTimer::singleShot(0, exit, &QAction::trigger);
    // Should Exit not end the loop, this ends it with another code and the test fails.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);

    QVERIFY(!closed);
    QVERIFY(window.isVisible());
    QCOMPARE(settings.Stored(app, "frmQuillmark", "FileName"),
             std::optional<std::string>("/saved/at/the/last/close.bas"));
    QVERIFY(prompts.messages.empty());
}

QM_UI_TEST_MAIN(tst_Exit)
#include "tst_Exit.moc"
