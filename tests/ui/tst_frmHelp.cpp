// The guidelines window: the window itself, its resize steps, Close and Esc, and the main
// window's Guidelines command (F1), which keeps one guidelines window at most.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/Twips.h"
#include "ui/windows/frmHelp.h"
#include "ui/windows/frmQuillmark.h"

Q_DECLARE_METATYPE(frmHelp::Layout)

namespace {

using Step = frmHelp::Layout (*)(frmHelp::Layout, int, int);

QList<frmHelp*> HelpWindows() {
    QList<frmHelp*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<frmHelp*>(widget)) {
            windows << help;
        }
    }
    return windows;
}

// Lets deferred deletions run, so a closed window is really gone.
void SettleDeletions() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

const frmHelp::Layout kDesign = frmHelp::Design();

}  // namespace

class tst_frmHelp : public QObject {
    Q_OBJECT

  private slots:
    void cleanup();

    void window();
    void viewKeepsItsPaperUnderADarkPalette();
    void steps_data();
    void steps();
    void resize_data();
    void resize();
    void tooSmallThenLargeRestoresTheLayout();
    void windowFollowsItsSize();
    void closeButtonAndEscapeDestroyTheWindow_data();
    void closeButtonAndEscapeDestroyTheWindow();
    void guidelinesCommandKeepsOneWindow();
};

void tst_frmHelp::cleanup() {
    for (frmHelp* help : HelpWindows()) {
        delete help;
    }
}

void tst_frmHelp::window() {
    frmHelp help;
    QCOMPARE(help.objectName(), QStringLiteral("frmHelp"));
    QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
    QVERIFY(!help.windowIcon().isNull());
    QVERIFY(help.isWindow());
    QVERIFY(help.parentWidget() == nullptr);
    QVERIFY(help.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(help.windowModality(), Qt::NonModal);
    // Sizable: nothing fixes its size.
    QCOMPARE(help.minimumSize(), QSize(0, 0));
    QCOMPARE(help.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    auto* view = help.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    QVERIFY(view);
    QVERIFY(view->isReadOnly());
    QVERIFY(view->toPlainText().startsWith(QStringLiteral("Introduction\n")));
    QCOMPARE(view->geometry(), Twips::ToPixels(kDesign.RichTextBox1));

    auto* close = help.findChild<QPushButton*>(QStringLiteral("cmdClose"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QCOMPARE(close->geometry(), Twips::ToPixels(kDesign.cmdClose));

    // The design's outer size, before the desktop has put a frame around it.
    QCOMPARE(help.size(), Twips::SizeToPixels(frmHelp::kOuterWidth, frmHelp::kOuterHeight));

    // A frame to a screen reader, as the main window is.
    QCOMPARE(QAccessible::queryAccessibleInterface(&help)->role(), QAccessible::Window);
}

// Under a dark palette the view keeps the document's white paper and black ink, so the navy
// and grey examples stay readable.
void tst_frmHelp::viewKeepsItsPaperUnderADarkPalette() {
    const QPalette before = QApplication::palette();
    QPalette dark;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        dark.setColor(role, QColor(0x24, 0x24, 0x24));
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(role, QColor(0xee, 0xee, 0xee));
    }
    QApplication::setPalette(dark);
    {
        frmHelp help;
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        auto* view = help.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            QCOMPARE(view->palette().color(group, QPalette::Base), QColor(Qt::white));
            QCOMPARE(view->palette().color(group, QPalette::Text), QColor(Qt::black));
        }
        // What the view draws: white paper in its top right corner, where no text stands.
        const QImage shot = view->viewport()->grab().toImage();
        QCOMPARE(QColor(shot.pixel(shot.width() - 4, 4)), QColor(Qt::white));
        // The window around it follows the desktop.
        QCOMPARE(help.palette().color(QPalette::Window), QColor(0x24, 0x24, 0x24));
    }
    QApplication::setPalette(before);
}

void tst_frmHelp::steps_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("innerWidth");
    QTest::addColumn<int>("innerHeight");
    QTest::addColumn<frmHelp::Layout>("expected");

    const auto With = [](TwipsRect view, TwipsRect close) { return frmHelp::Layout{view, close}; };
    const TwipsRect view = kDesign.RichTextBox1;
    const TwipsRect close = kDesign.cmdClose;
    // Each step from the design places, alone.
    QTest::newRow("1 button top") << 1 << 8550 << 6030 << With(view, {7560, 5535, 975, 375});
    QTest::newRow("1 button top may go above the window")
        << 1 << 100 << 300 << With(view, {7560, -195, 975, 375});
    QTest::newRow("2 view height follows the button's top, not the window")
        << 2 << 8550 << 100 << With({120, 120, 8415, 5760}, close);
    QTest::newRow("3 button left") << 3 << 8550 << 6030 << With(view, {7455, 6000, 975, 375});
    QTest::newRow("3 button left may go past the left edge")
        << 3 << 600 << 6030 << With(view, {-495, 6000, 975, 375});
    QTest::newRow("4 view width") << 4 << 8550 << 6030 << With({120, 120, 8310, 5775}, close);
    QTest::newRow("4 view width zero") << 4 << 240 << 6030 << With({120, 120, 0, 5775}, close);
    QTest::newRow("4 negative view width skipped") << 4 << 239 << 6030 << kDesign;
}

void tst_frmHelp::steps() {
    QFETCH(int, step);
    QFETCH(int, innerWidth);
    QFETCH(int, innerHeight);
    QFETCH(frmHelp::Layout, expected);

    const Step steps[] = {frmHelp::CloseTopStep, frmHelp::ViewHeightStep, frmHelp::CloseLeftStep,
                          frmHelp::ViewWidthStep};
    QCOMPARE(steps[step - 1](kDesign, innerWidth, innerHeight), expected);
}

void tst_frmHelp::resize_data() {
    QTest::addColumn<int>("innerWidth");
    QTest::addColumn<int>("innerHeight");
    QTest::addColumn<frmHelp::Layout>("expected");

    // 120 twips from the right and bottom edges for the button, 120 above it and from the right
    // edge for the view.
    QTest::newRow("the design's client area")
        << 8550 << 6030 << frmHelp::Layout{{120, 120, 8310, 5295}, {7455, 5535, 975, 375}};
    QTest::newRow("larger") << 12000 << 9000
                            << frmHelp::Layout{{120, 120, 11760, 8265}, {10905, 8505, 975, 375}};
    QTest::newRow("view just vanishes")
        << 240 << 735 << frmHelp::Layout{{120, 120, 0, 0}, {-855, 240, 975, 375}};
    // Too low for the view: its height stays, the width and the button still follow.
    QTest::newRow("too low") << 600 << 500
                             << frmHelp::Layout{{120, 120, 360, 5775}, {-495, 5, 975, 375}};
    QTest::newRow("too small both ways")
        << 200 << 300 << frmHelp::Layout{{120, 120, 8415, 5775}, {-895, -195, 975, 375}};
    QTest::newRow("minimized") << 0 << 0
                               << frmHelp::Layout{{120, 120, 8415, 5775}, {-1095, -495, 975, 375}};
}

void tst_frmHelp::resize() {
    QFETCH(int, innerWidth);
    QFETCH(int, innerHeight);
    QFETCH(frmHelp::Layout, expected);
    QCOMPARE(frmHelp::Resized(kDesign, innerWidth, innerHeight), expected);
}

void tst_frmHelp::tooSmallThenLargeRestoresTheLayout() {
    const frmHelp::Layout small = frmHelp::Resized(kDesign, 200, 300);
    QCOMPARE(frmHelp::Resized(small, 8550, 6030), frmHelp::Resized(kDesign, 8550, 6030));
    // A size where only the height fails keeps the width it was given before.
    const frmHelp::Layout wide = frmHelp::Resized(kDesign, 12000, 9000);
    QCOMPARE(frmHelp::Resized(wide, 12000, 500).RichTextBox1.height, 8265);
}

void tst_frmHelp::windowFollowsItsSize() {
    frmHelp help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    auto* view = help.findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    auto* close = help.findChild<QPushButton*>(QStringLiteral("cmdClose"));

    // The document from its start, longer than the view.
    QCOMPARE(view->textCursor().position(), 0);
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QVERIFY(view->verticalScrollBar()->maximum() > 0);

    const auto Expect = [&](int widthPx, int heightPx) {
        return frmHelp::Resized(help.CurrentLayout(), Twips::FromPixelsX(widthPx),
                                Twips::FromPixelsY(heightPx));
    };
    // First shown: already laid out for its own client area.
    QCOMPARE(help.CurrentLayout(), Expect(help.width(), help.height()));
    QCOMPARE(close->geometry(), Twips::ToPixels(help.CurrentLayout().cmdClose));

    const frmHelp::Layout big = Expect(800, 600);
    help.resize(800, 600);
    QTRY_COMPARE(help.CurrentLayout(), big);
    QCOMPARE(view->geometry(), Twips::ToPixels(big.RichTextBox1));
    QCOMPARE(close->geometry(), Twips::ToPixels(big.cmdClose));
    // In pixels at any resolution: the button's right and bottom edges 120 twips inside.
    QCOMPARE(close->geometry().right() + 1 + Twips::ToPixelsX(120), 800);

    const frmHelp::Layout tiny = Expect(10, 10);
    help.resize(10, 10);
    QTRY_COMPARE(help.CurrentLayout(), tiny);
    QCOMPARE(tiny.RichTextBox1.width, big.RichTextBox1.width);  // kept, not negative
    QCOMPARE(view->geometry(), Twips::ToPixels(tiny.RichTextBox1));

    help.resize(800, 600);
    QTRY_COMPARE(help.CurrentLayout(), big);
    QCOMPARE(view->geometry(), Twips::ToPixels(big.RichTextBox1));
}

void tst_frmHelp::closeButtonAndEscapeDestroyTheWindow_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Close") << false;
    QTest::newRow("Esc in the document") << true;
}

void tst_frmHelp::closeButtonAndEscapeDestroyTheWindow() {
    QFETCH(bool, escape);
    QPointer<frmHelp> help = new frmHelp;
    help->show();
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help));
    auto* view = help->findChild<QTextEdit*>(QStringLiteral("RichTextBox1"));
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());

    if (escape) {
        QTest::keyClick(view, Qt::Key_Escape);
    } else {
        QTest::mouseClick(help->findChild<QPushButton*>(QStringLiteral("cmdClose")),
                          Qt::LeftButton);
    }
    QTRY_VERIFY(help.isNull());
}

void tst_frmHelp::guidelinesCommandKeepsOneWindow() {
    qm::test::RecordingPrompts prompts;
    qm::test::ScriptedFileDialogs dialogs;
    qm::test::MemorySettings settings;
    auto main = std::make_unique<frmQuillmark>(prompts, dialogs, settings);
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));

    auto* item = main->findChild<QAction*>(QStringLiteral("mnuHelpGuidelines"));
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    QCOMPARE(item->shortcut(), QKeySequence(Qt::Key_F1));

    QTest::keyClick(main.get(), Qt::Key_F1);
    QTRY_COMPARE(HelpWindows().size(), 1);
    QPointer<frmHelp> first = HelpWindows().first();
    QVERIFY(first->isVisible());
    QVERIFY(first->parentWidget() == nullptr);  // no owner: it stays beside the main window
    QVERIFY(!first->isModal());
    QTRY_COMPARE(QApplication::activeWindow(), first.data());

    // F1 again from the main window: the open window comes forward, no second one.
    main->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), main.get());
    QTest::keyClick(main.get(), Qt::Key_F1);
    QTRY_COMPARE(QApplication::activeWindow(), first.data());
    QCOMPARE(HelpWindows().size(), 1);
    QCOMPARE(HelpWindows().first(), first.data());

    // A minimized window comes back too.
    first->showMinimized();
    item->trigger();
    QVERIFY(!first->isMinimized());
    QCOMPARE(HelpWindows().size(), 1);

    // Closed, it is gone; the next F1 creates it afresh, showing the document from its start.
    first->close();
    SettleDeletions();
    QVERIFY(first.isNull());
    QVERIFY(HelpWindows().isEmpty());
    item->trigger();
    QCOMPARE(HelpWindows().size(), 1);
    auto* view = HelpWindows().first()->findChild<QTextEdit*>();
    QVERIFY(view->toPlainText().startsWith(QStringLiteral("Introduction")));

    // Closing the main window leaves the guidelines open.
    QPointer<frmHelp> second = HelpWindows().first();
    main->close();
    QVERIFY(!second.isNull());
    QVERIFY(second->isVisible());
}

QM_UI_TEST_MAIN(tst_frmHelp)
#include "tst_frmHelp.moc"
