// Every label and button of every window, in the program's face, shows its whole caption
// inside its design place, also when a desktop theme gives the application a larger face
// (qt6ct sets it once the application runs, so before or after a window is made).
#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <memory>

#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/AppLook.h"
#include "ui/windows/frmAbout.h"
#include "ui/windows/frmFileList.h"
#include "ui/windows/frmHeaderFooter.h"
#include "ui/windows/frmHelp.h"
#include "ui/windows/frmQuillmark.h"

// Each data row builds one window under one desktop setting, checks that the window kept the
// program's font size, then measures its captions in each control's own font against that
// control's width. The windows are locals of captionsFit(), while the prompts, dialogs and
// settings belong to the test object, so they outlive the windows and serve all rows.
class tst_Captions : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void captionsFit_data();
    void captionsFit();

  private:
    qm::test::RecordingPrompts prompts_;
    qm::test::ScriptedFileDialogs dialogs_;
    qm::test::MemorySettings settings_;
};

// Qt Test calls this before each data row, so the face a previous row gave the application does
// not carry over.
void tst_Captions::init() {
    QApplication::setFont(AppLook::ControlFont());
}

void tst_Captions::captionsFit_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("desktop");  // "", or when the desktop's face is set
    // Five windows in three desktop states give 15 rows.
    for (const char* name :
         {"frmQuillmark", "frmFileList", "frmHeaderFooter", "frmAbout", "frmHelp"}) {
        QTest::addRow("%s", name) << QString::fromLatin1(name) << QString();
        QTest::addRow("%s, DejaVu Sans 10 set before", name)
            << QString::fromLatin1(name) << QStringLiteral("before");
        QTest::addRow("%s, DejaVu Sans 10 set after", name)
            << QString::fromLatin1(name) << QStringLiteral("after");
    }
}

void tst_Captions::captionsFit() {
    QFETCH(QString, window);
    QFETCH(QString, desktop);
    const QFont desktopFont(QStringLiteral("DejaVu Sans"), 10);
    if (desktop == QLatin1String("before")) {
        QApplication::setFont(desktopFont);
    }
    frmQuillmark main(prompts_, dialogs_, settings_);
    // Declared after main, so it is destroyed first, while the main window handed to frmFileList
    // still exists.
    std::unique_ptr<QWidget> w;
    if (window == QLatin1String("frmQuillmark")) {
        w = std::make_unique<QWidget>();  // the main window itself is checked below
    } else if (window == QLatin1String("frmFileList")) {
        w = std::make_unique<frmFileList>(prompts_, settings_, &main);
    } else if (window == QLatin1String("frmHeaderFooter")) {
        w = std::make_unique<frmHeaderFooter>(settings_);
    } else if (window == QLatin1String("frmAbout")) {
        w = std::make_unique<frmAbout>();
    } else {
        w = std::make_unique<frmHelp>();
    }
    QWidget* checked = window == QLatin1String("frmQuillmark") ? &main : w.get();
    if (desktop == QLatin1String("after")) {
        QApplication::setFont(desktopFont);
        // The windows are told of the change from the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    if (!desktop.isEmpty()) {
        // Proves the larger face really took effect; otherwise the row would pass without testing
        // anything. The window itself must still have the program's size.
        QVERIFY(QFontInfo(QApplication::font()).pointSizeF() > 9.5);
        QCOMPARE(checked->font().pointSizeF(), AppLook::ControlFont().pointSizeF());
    }

    int seen = 0;
    for (QLabel* label : checked->findChildren<QLabel*>()) {
        // A wrapped label spreads over several lines, so its one-line width says nothing about the
        // fit.
        if (label->text().isEmpty() || label->wordWrap()) {
            continue;
        }
        ++seen;
        // The ampersand marks the shortcut letter and is not drawn: "E&xit" is measured as "Exit".
        const QString text = QString(label->text()).remove(QLatin1Char('&'));
        const int needed = QFontMetrics(label->font()).horizontalAdvance(text);
        QVERIFY2(needed <= label->width(), qPrintable(label->objectName() + ": " + text));
    }
    for (QAbstractButton* button : checked->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->objectName().startsWith(QLatin1String("cmd"))) {
            continue;
        }
        ++seen;
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        const int needed = QFontMetrics(button->font()).horizontalAdvance(text);
        // Stricter than for labels: a caption 80 pixels wide passes in a label of width 80 but
        // fails in a button of that width.
        QVERIFY2(needed < button->width(), qPrintable(button->objectName() + ": " + text));
    }
    // Guards against both loops skipping everything, which would otherwise count as a pass.
    QVERIFY(seen > 0);
}

QM_UI_TEST_MAIN(tst_Captions)
#include "tst_Captions.moc"
