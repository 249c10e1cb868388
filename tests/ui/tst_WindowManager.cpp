// The windows under a real window manager, which frames a window only after it is shown: the
// design sizes are outer sizes, and F7 brings a minimized project window back. Run by
// under_window_manager.sh on Xvfb with openbox.
#include <QAction>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <memory>

#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/ui/UiTest.h"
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

  private:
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
    main_.reset();
    // The closed windows go from the event loop; none may be left for the next case.
    QTRY_VERIFY(std::all_of(closed.begin(), closed.end(),
                            [](const QPointer<QWidget>& w) { return w.isNull(); }));
}

void tst_WindowManager::designSizesAreOuterSizes_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("twips");
    QTest::newRow("main window") << "frmQuillmark" << QSize(9360, 5490);
    QTest::newRow("guidelines window") << "frmHelp" << QSize(8670, 6540);
    QTest::newRow("project window") << "frmFileList" << QSize(6840, 7200);
}

void tst_WindowManager::designSizesAreOuterSizes() {
    QFETCH(QString, window);
    QFETCH(QSize, twips);
    QWidget* w = main_.get();
    if (window == QLatin1String("frmHelp")) {
        main_->Guidelines();
        w = TopLevel<frmHelp>();
    } else if (window == QLatin1String("frmFileList")) {
        main_->OpenProject();
        w = TopLevel<frmFileList>();
    }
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

// The two dialogs of fixed size keep every control where the design puts it, and their
// controls reach to within 150 twips of the design's size: a frame of a title bar (21 pixels
// under openbox) taken out of that size would cut their buttons or their licence box. So
// their design size is the area inside the frame, and every control is shown whole.
void tst_WindowManager::dialogsShowEveryControlWhole_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("twips");
    QTest::newRow("header and footer dialog") << "frmHeaderFooter" << QSize(6135, 3405);
    QTest::newRow("about box") << "frmAbout" << QSize(7005, 3900);
}

void tst_WindowManager::dialogsShowEveryControlWhole() {
    QFETCH(QString, window);
    QFETCH(QSize, twips);
    // Shown as their commands show them, without waiting in exec().
    std::unique_ptr<QDialog> dialog;
    if (window == QLatin1String("frmHeaderFooter")) {
        dialog = std::make_unique<frmHeaderFooter>(*settings_, main_.get());
    } else {
        dialog = std::make_unique<frmAbout>(main_.get());
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTRY_VERIFY(Frame(dialog.get()).height() > 0);
    QTest::qWait(500);
    QCOMPARE(dialog->size(), Twips::SizeToPixels(twips.width(), twips.height()));
    int controls = 0;
    for (const QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) {
            ++controls;
            QVERIFY2(dialog->rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
    }
    QVERIFY(controls > 0);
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

QM_UI_TEST_MAIN(tst_WindowManager)
#include "tst_WindowManager.moc"
