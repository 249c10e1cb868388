// The windows under a real window manager, which frames a window only after it is shown: the
// design sizes are outer sizes, and F7 brings a minimized project window back. Run by
// under_window_manager.sh on Xvfb with openbox.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <memory>

#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/QtFileDialogs.h"
#include "ui/platform/QtPrompts.h"
#include "ui/platform/Twips.h"
#include "ui/windows/frmAbout.h"
#include "ui/windows/frmFileList.h"
#include "ui/windows/frmHeaderFooter.h"
#include "ui/windows/frmHelp.h"
#include "ui/windows/frmQuillmark.h"

namespace {

template <typename T>
T* TopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(w); found != nullptr && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

QSize Frame(const QWidget* w) {
    return w->frameGeometry().size() - w->size();
}

}  // namespace

class tst_WindowManager : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void designSizesAreOuterSizes_data();
    void designSizesAreOuterSizes();
    void dialogsShowEveryControlWhole_data();
    void dialogsShowEveryControlWhole();
    void openProjectBringsBackAMinimizedWindow();
    void fixedWindowsOfferNeitherMinimizeNorMaximize_data();
    void fixedWindowsOfferNeitherMinimizeNorMaximize();

  private:
    QWidget* Show(const QString& window);
    std::unique_ptr<QDialog> dialog_;
    qm::test::RecordingPrompts prompts_;
    qm::test::ScriptedFileDialogs dialogs_;
    std::unique_ptr<qm::test::MemorySettings> settings_;
    std::unique_ptr<frmQuillmark> main_;
};

void tst_WindowManager::init() {
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             "run by under_window_manager.sh");
    settings_ = std::make_unique<qm::test::MemorySettings>();
    main_ = std::make_unique<frmQuillmark>(prompts_, dialogs_, *settings_);
    main_->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_.get()));
}

void tst_WindowManager::cleanup() {
    QList<QPointer<QWidget>> closed;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != main_.get() && w->isWindow() && w->testAttribute(Qt::WA_DeleteOnClose)) {
            closed << w;
            w->close();
        }
    }
    dialog_.reset();
    main_.reset();
    // The closed windows go from the event loop; none may be left for the next case.
    QTRY_VERIFY(std::all_of(closed.begin(), closed.end(),
                            [](const QPointer<QWidget>& w) { return w.isNull(); }));
}

// Shows a window as its command shows it; a dialog without waiting in exec().
QWidget* tst_WindowManager::Show(const QString& window) {
    QWidget* w = main_.get();
    if (window == QLatin1String("frmHelp")) {
        main_->Guidelines();
        w = TopLevel<frmHelp>();
    } else if (window == QLatin1String("frmFileList")) {
        main_->OpenProject();
        w = TopLevel<frmFileList>();
    } else if (window == QLatin1String("frmFileList at start")) {
        // As a folder named on the command line opens it: at once, before the main window is
        // framed.
        main_ = std::make_unique<frmQuillmark>(prompts_, dialogs_, *settings_);
        main_->show();
        main_->OpenProjectWith({});
        w = TopLevel<frmFileList>();
    } else if (window == QLatin1String("frmHeaderFooter")) {
        dialog_ = std::make_unique<frmHeaderFooter>(*settings_, main_.get());
        w = dialog_.get();
    } else if (window == QLatin1String("frmAbout")) {
        dialog_ = std::make_unique<frmAbout>(main_.get());
        w = dialog_.get();
    }
    if (w != nullptr) {
        w->show();
    }
    return w;
}

void tst_WindowManager::designSizesAreOuterSizes_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("twips");
    QTest::newRow("main window") << "frmQuillmark" << QSize(9360, 5490);
    QTest::newRow("guidelines window") << "frmHelp" << QSize(8670, 6540);
    QTest::newRow("project window") << "frmFileList" << QSize(6840, 7200);
    QTest::newRow("project window, opened at start") << "frmFileList at start" << QSize(6840, 7200);
    QTest::newRow("header and footer dialog") << "frmHeaderFooter" << QSize(6135, 3405);
    QTest::newRow("about box") << "frmAbout" << QSize(7005, 3900);
}

void tst_WindowManager::designSizesAreOuterSizes() {
    QFETCH(QString, window);
    QFETCH(QSize, twips);
    QWidget* w = Show(window);
    QVERIFY(w != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Framed by the window manager: a title bar at least.
    QTRY_VERIFY(Frame(w).height() > 0);
    const QSize outer = Twips::SizeToPixels(twips.width(), twips.height());
    QTRY_COMPARE(w->frameGeometry().size(), outer);
    // And it stays so: nothing fights the size afterwards.
    QTest::qWait(500);
    QCOMPARE(w->frameGeometry().size(), outer);
}

// The two dialogs of fixed size have controls that reach to within 150 twips of the design
// size: inside a frame of that size (a title bar of 21 pixels under openbox) they move as
// their layout allows, and every control is shown whole, apart from the others, with a margin
// to the edges.
void tst_WindowManager::dialogsShowEveryControlWhole_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("header and footer dialog") << "frmHeaderFooter";
    QTest::newRow("about box") << "frmAbout";
}

void tst_WindowManager::dialogsShowEveryControlWhole() {
    QFETCH(QString, window);
    QWidget* dialog = Show(window);
    QVERIFY(dialog != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTRY_VERIFY(Frame(dialog).height() > 0);
    QTest::qWait(500);
    QVERIFY(dialog->size().height() < dialog->frameGeometry().height());
    // Still of fixed size.
    QCOMPARE(dialog->minimumSize(), dialog->size());
    QCOMPARE(dialog->maximumSize(), dialog->size());
    const QRect inside = dialog->rect().adjusted(4, 4, -4, -4);
    QList<const QWidget*> shown;
    for (const QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && child->objectName() != QLatin1String("Line1")) {
            QVERIFY2(inside.contains(child->geometry()), qPrintable(child->objectName()));
            // The boxes and buttons stay apart (a label may reach under its box, as designed).
            if (qobject_cast<const QLabel*>(child) == nullptr) {
                for (const QWidget* other : shown) {
                    QVERIFY2(qobject_cast<const QLabel*>(other) != nullptr ||
                                 !other->geometry().intersects(child->geometry()),
                             qPrintable(other->objectName() + " " + child->objectName()));
                }
            }
            shown << child;
        }
    }
    QVERIFY(shown.size() >= 5);
}

void tst_WindowManager::openProjectBringsBackAMinimizedWindow() {
    main_->OpenProject();
    frmFileList* project = TopLevel<frmFileList>();
    QVERIFY(project != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(project));
    project->showMinimized();
    QTRY_VERIFY(project->isMinimized());

    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    QTest::keyClick(main_.get(), Qt::Key_F7);

    QTRY_VERIFY(!project->isMinimized());
    QVERIFY(project->isVisible());
    QTRY_VERIFY(QApplication::activeWindow() == project);
    QCOMPARE(TopLevel<frmFileList>(), project);
}

// A property of a window as xprop reads it.
QString Property(const QWidget* w, const char* name) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(w->winId()), QString::fromLatin1(name)});
    xprop.waitForFinished(10000);
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

bool Hidden(const QWidget* w) {
    return Property(w, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_HIDDEN"));
}

// A dialog of fixed size or a message box offers no maximize. Openbox offers minimize on every
// dialog whatever it asks for, and minimizing a modal one took the main window with it and
// left nothing on the screen: the dialog comes back at once, with the main window.
void tst_WindowManager::fixedWindowsOfferNeitherMinimizeNorMaximize_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("header and footer dialog") << "frmHeaderFooter";
    QTest::newRow("about box") << "frmAbout";
    QTest::newRow("message box") << "message";
    QTest::newRow("retry box") << "retry";
    QTest::newRow("open dialog") << "open";
}

void tst_WindowManager::fixedWindowsOfferNeitherMinimizeNorMaximize() {
    QFETCH(QString, window);
    const auto check = [this, window](QWidget* w) {
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_VERIFY(Property(w, "_NET_WM_ALLOWED_ACTIONS").contains(QLatin1String("CLOSE")));
        const QString actions = Property(w, "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_MOVE")), qPrintable(actions));
        if (window != QLatin1String("open")) {  // a file dialog may grow
            QVERIFY2(!actions.contains(QLatin1String("MAXIMIZE")), qPrintable(actions));
        }
        // Minimized as the title bar's button does it: by the window manager, once it is done
        // placing the window (it drops a request that comes while it places it).
        QTest::qWait(1000);
        QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"),
                                                              QString::number(w->winId())}) == 0);
        QTRY_VERIFY(Hidden(w) || w->isMinimized());
        QTRY_VERIFY(!w->isMinimized() && !Hidden(w));
        QVERIFY(w->isVisible());
        QTRY_VERIFY(!main_->isMinimized() && !Hidden(main_.get()));
    };
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    bool checked = false;
    qm::test::WhenModalOpens([&](QWidget* box) {
        check(box);
        checked = true;
        box->close();
    });
    QtPrompts prompts;
    QtFileDialogs dialogs;
    if (window == QLatin1String("frmHeaderFooter")) {
        main_->findChild<QAction*>(QStringLiteral("mnuHeaderFooter"))->trigger();
    } else if (window == QLatin1String("frmAbout")) {
        main_->findChild<QAction*>(QStringLiteral("mnuHelpAbout"))->trigger();
    } else if (window == QLatin1String("message")) {
        prompts.ShowMessage("The file  does not exists.", qm::MessageIcon::Information);
    } else if (window == QLatin1String("retry")) {
        prompts.AskRetry("Permission denied");
    } else {
        dialogs.GetOpenFileNames(main_.get(), QStringLiteral("Add Files"), {}, 0, {});
    }
    QVERIFY(checked);
}

QM_UI_TEST_MAIN(tst_WindowManager)
#include "tst_WindowManager.moc"
