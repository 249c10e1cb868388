// The main window: its controls and menus, and every command, driven as the user drives them,
// with the dialogs answered from a script and the browser pane read back.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

#include <memory>

#include "core/base/AppInfo.h"
#include "report/page/FileReport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/WindowFixtures.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/ByteText.h"
#include "ui/platform/Twips.h"
#include "ui/windows/MainWindowLayout.h"
#include "ui/windows/PreviewPage.h"
#include "ui/windows/SourceBox.h"
#include "ui/windows/frmAbout.h"
#include "ui/windows/frmHeaderFooter.h"
#include "ui/windows/frmQuillmark.h"

Q_DECLARE_METATYPE(TwipsRect)
Q_DECLARE_METATYPE(std::string)

using qm::test::PageText;
using qm::test::ReadBytes;
using qm::test::RecordingPrompts;
using qm::test::ScriptedFileDialogs;
using qm::test::WhenModalOpens;
using qm::test::WriteBytes;

namespace {

const QString kFixtures = QStringLiteral(QM_FIXTURES "/ui");

// The file whose page the window shows first, and that page, byte for byte.
const std::string kMaths = ReadBytes(kFixtures + QStringLiteral("/Maths.bas"));
const std::string kMathsPage = ReadBytes(kFixtures + QStringLiteral("/Maths.bas.htm"));

const std::string kApp = qm::app::ExecutableName();

// Also records the main window's pointer at the moment of each message.
class PointerPrompts : public RecordingPrompts {
  public:
    void ShowMessage(const std::string& text, qm::MessageIcon icon) override {
        pointers.push_back(window ? window->cursor().shape() : Qt::BlankCursor);
        RecordingPrompts::ShowMessage(text, icon);
    }
    QWidget* window = nullptr;
    std::vector<Qt::CursorShape> pointers;
};

QString PreviewFile() {
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("Quillmark") + QString::number(::getpid()) +
                  QStringLiteral(".htm"));
}

}  // namespace

class tst_frmQuillmark : public QObject, private qm::test::MainWindowFixture<PointerPrompts> {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void startsFresh();
    void startsWithAnEmptyBoxWhenTheSettingsFail();
    void controlsAtTheirDesignPlaces_data();
    void controlsAtTheirDesignPlaces();
    void menuBar();
    void resizeKeepsTheMargins();

    void parseShowsThePageInThePane();
    void parseAfterTheFileChangedShowsTheNewText();
    void parseOfAnLfSourceShowsThePageOfItsCrLfTwin();
    void parseOfAMissingFileChangesNothing_data();
    void parseOfAMissingFileChangesNothing();
    void failedParseKeepsThePreviousReport();
    void unreadableFileWarnsTwiceAndStillShowsAPage();
    void failureThatEscapesParseIsShown();
    void endOfThePanesRendererIsToldAndParseShowsThePageAgain();
    void hiddenSourceOfAMillionLinesHoldsTheWholeFile();
    void reportLargerThanThePreviewShowsIsShownAsAShortPage();

    void saveReport_data();
    void saveReport();
    void saveReportThatCannotBeWrittenIsReported();
    void extendedReadingParsesAgainAndIsStored();
    void openDialogIsSetUpAndRemembersTheEntry();
    void openCancelled();

    void enterInTheBoxReloadsTheSource();
    void settersStartNothing();
    void unloadSavesTheFileName_data();
    void unloadSavesTheFileName();
    void headerFooterAndAboutAreModal();

  private:
    void WindowMade() override { prompts_->window = window_.get(); }
    // Runs a menu command that loads the pane and waits until the page has loaded.
    void RunAndWaitForPage(QAction* action);
    QString SourcePath() const { return dir_->filePath(QStringLiteral("Maths.bas")); }
    QAction* Item(const char* name) const { return Find<QAction>(name); }
    QWebEngineView* Pane() const { return Find<QWebEngineView>("wbOutput"); }
    QLineEdit* Box() const { return Find<QLineEdit>("txtFileName"); }
    SourceBox* Source() const { return Find<SourceBox>("txtSource"); }

    std::unique_ptr<QTemporaryDir> dir_;
};

void tst_frmQuillmark::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(WriteBytes(SourcePath(), kMaths));
    MakeParts();
}

void tst_frmQuillmark::cleanup() {
    DropParts();
    dir_.reset();
}

void tst_frmQuillmark::RunAndWaitForPage(QAction* action) {
    QSignalSpy loaded(Pane(), &QWebEngineView::loadFinished);
    action->trigger();
    QVERIFY(loaded.count() > 0 || loaded.wait(30000));
    QCOMPARE(loaded.last().first().toBool(), true);
}

void tst_frmQuillmark::startsFresh() {
    // The restored name is shown, even though its file is gone; nothing is parsed at start.
    const std::string gone = dir_->filePath(QStringLiteral("Gone.bas")).toStdString();
    settings_->values[{kApp, "frmQuillmark", "FileName"}] = gone;
    QVERIFY(WriteBytes(PreviewFile(), "left over from an earlier run"));
    OpenWindow();

    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5"));
    QCOMPARE(Box()->text(), QString::fromStdString(gone));
    QVERIFY(prompts_->messages.empty());
    // The preview file is in the temporary folder, emptied, and is what the pane shows.
    QCOMPARE(ReadBytes(PreviewFile()), std::string());
    QCOMPARE(Pane()->url(), QUrl::fromLocalFile(PreviewFile()));
    QCOMPARE(PageText(Pane()), QString());
    QVERIFY(Source()->Text().isEmpty());
}

void tst_frmQuillmark::startsWithAnEmptyBoxWhenTheSettingsFail() {
    settings_->failing = true;
    OpenWindow();
    QVERIFY(Box()->text().isEmpty());
    QVERIFY(prompts_->messages.empty());
    QCOMPARE(ReadBytes(PreviewFile()), std::string());
}

void tst_frmQuillmark::controlsAtTheirDesignPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<TwipsRect>("place");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label1") << "Label1" << TwipsRect{120, 120, 735, 255} << true << "Source:";
    QTest::newRow("cmdLoadFile") << "cmdLoadFile" << TwipsRect{9000, 120, 255, 255} << false
                                 << "...";
    QTest::newRow("lblReport") << "lblReport" << TwipsRect{120, 480, 975, 255} << true << "Report:";
    QTest::newRow("txtSource") << "txtSource" << TwipsRect{120, 2760, 6735, 735} << false << "";
    // These two follow the window's size; their left and top stay.
    QTest::newRow("txtFileName") << "txtFileName" << TwipsRect{840, 120, -1, 285} << true << "";
    QTest::newRow("wbOutput") << "wbOutput" << TwipsRect{120, 720, -1, -1} << true << "";
}

void tst_frmQuillmark::controlsAtTheirDesignPlaces() {
    QFETCH(QString, name);
    QFETCH(TwipsRect, place);
    QFETCH(bool, visible);
    QFETCH(QString, text);
    OpenWindow();
    auto* control = window_->findChild<QWidget*>(name);
    QVERIFY(control);
    const QRect expected = Twips::ToPixels(place);
    QCOMPARE(control->x(), expected.x());
    QCOMPARE(control->y(), expected.y());
    if (place.width >= 0) {
        QCOMPARE(control->width(), expected.width());
    }
    if (place.height >= 0) {
        QCOMPARE(control->height(), expected.height());
    }
    QCOMPARE(control->isVisible(), visible);
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), text);
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
    }
    if (name == QLatin1String("txtFileName")) {
        QVERIFY(Box()->isReadOnly());
    }
    if (name == QLatin1String("txtSource")) {
        QVERIFY(Source()->isReadOnly());
        QCOMPARE(Source()->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(Source()->font().pointSizeF(), 8.25);
    }
}

void tst_frmQuillmark::menuBar() {
    OpenWindow();
    // Every menu and item in order: name, caption, shortcut, and whether it is shown and
    // enabled. Open Project and Guidelines are enabled once their windows are there.
    const auto Waits = [](QAction* item) {
        return item->objectName() == QLatin1String("mnuFileOpenProject") ||
               item->objectName() == QLatin1String("mnuHelpGuidelines");
    };
    QStringList got;
    for (QAction* menuAction : window_->menuBar()->actions()) {
        QMenu* menu = menuAction->menu();
        QVERIFY(menu);
        got << QStringLiteral("%1 \"%2\"%3%4")
                   .arg(menu->objectName(), menuAction->text(),
                        menuAction->isVisible() ? "" : " hidden",
                        menuAction->isEnabled() ? "" : " disabled");
        for (QAction* item : menu->actions()) {
            const QString line =
                QStringLiteral("%1 \"%2\" %3%4")
                    .arg(item->objectName(), item->isSeparator() ? "-" : item->text(),
                         item->shortcut().toString(QKeySequence::PortableText),
                         item->isEnabled() || Waits(item) ? "" : " disabled");
            got << QStringLiteral("  ") + line.trimmed();
        }
    }
    const QStringList expected{
        "mnuFile \"&File\"",
        "  mnuFileOpenSource \"&Open File...\" Ctrl+O",
        "  mnuFileOpenProject \"&Open Project...\" F7",
        "  sep3 \"-\"",
        "  mnuFileSaveReport \"&Save Report...\" Ctrl+S",
        "  sep1 \"-\"",
        "  mnuFileExit \"E&xit\"",
        "mnuEdit \"Edit\"",
        "  mnuEditParse \"Parse\" F6",
        "  mnuHeaderFooter \"Header/Footer...\"",
        "  mnuExtendedReading \"Extended Reading\"",
        "mnuView \"View\" hidden disabled",
        "  mnuFileList \"FileList...\"",
        "mnuHelp \"Help\"",
        "  mnuHelpGuidelines \"Guidelines...\" F1",
        "  mnuHelpAbout \"&About...\"",
    };
    QCOMPARE(got, expected);
}

void tst_frmQuillmark::resizeKeepsTheMargins() {
    OpenWindow();
    auto* client = window_->centralWidget();
    const int margin = Twips::ToPixelsX(120);
    const int bottom = Twips::ToPixelsY(240);
    // The design size first, as the window opens (its outer size, frame included), then sizes
    // the user drags it to.
    QTRY_COMPARE(window_->frameGeometry().size(), Twips::SizeToPixels(9360, 5490));
    for (const QSize size : {window_->size(), QSize(900, 700), QSize(500, 300), QSize(1200, 900)}) {
        window_->resize(size);
        QTRY_COMPARE(window_->size(), size);
        // One pixel of rounding either way between twips and pixels.
        QVERIFY(qAbs(client->width() - Box()->geometry().right() - 1 - margin) <= 1);
        QVERIFY(qAbs(client->width() - Pane()->geometry().right() - 1 - margin) <= 1);
        QVERIFY(qAbs(client->height() - Pane()->geometry().bottom() - 1 - bottom) <= 1);
    }
    // Too small for the pane's height: it keeps the height it had, the widths still follow.
    const int height = Pane()->height();
    window_->resize(QSize(300, 60));
    QTRY_COMPARE(window_->size(), QSize(300, 60));
    QCOMPARE(Pane()->height(), height);
    QVERIFY(qAbs(client->width() - Pane()->geometry().right() - 1 - margin) <= 1);
}

void tst_frmQuillmark::parseShowsThePageInThePane() {
    OpenWindow();
    window_->setFileNameText(SourcePath());
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QSignalSpy loaded(Pane(), &QWebEngineView::loadFinished);
    QTest::keyClick(window_.get(), Qt::Key_F6);  // the shortcut of Parse
    QVERIFY(loaded.wait(30000));
    QCOMPARE(loaded.last().first().toBool(), true);

    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5 - Maths.bas"));
    QCOMPARE(ReadBytes(PreviewFile()), kMathsPage);
    QCOMPARE(Pane()->url(), QUrl::fromLocalFile(PreviewFile()));
    QCOMPARE(Pane()->title(), QStringLiteral("Maths.bas"));
    const QString text = PageText(Pane());
    QVERIFY2(text.contains(QStringLiteral("Small arithmetic routines.")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Method: Public Function Add(a As Long, b As Long)")));
    QVERIFY(text.contains(QStringLiteral("Second number")));
    // The hidden copy holds the file's bytes, and the pointer is back to normal.
    QCOMPARE(Source()->Text().toLatin1().toStdString(),
             QString::fromLatin1(kMaths.data(), static_cast<qsizetype>(kMaths.size()))
                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                 .toLatin1()
                 .toStdString());
    QVERIFY(window_->cursor().shape() == Qt::ArrowCursor);
    QVERIFY(prompts_->messages.empty());
}

void tst_frmQuillmark::parseAfterTheFileChangedShowsTheNewText() {
    OpenWindow();
    window_->setFileNameText(SourcePath());
    RunAndWaitForPage(Item("mnuEditParse"));
    QVERIFY(PageText(Pane()).contains(QStringLiteral("Small arithmetic routines.")));

    // Same path, same preview file, new content: the pane must not keep the earlier copy.
    std::string changed = kMaths;
    changed.replace(changed.find("Small arithmetic"), 16, "Changed arithmetic");
    QVERIFY(WriteBytes(SourcePath(), changed));
    RunAndWaitForPage(Item("mnuEditParse"));
    const QString text = PageText(Pane());
    QVERIFY2(text.contains(QStringLiteral("Changed arithmetic routines.")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Small arithmetic")));

    // And a third time, back again.
    QVERIFY(WriteBytes(SourcePath(), kMaths));
    RunAndWaitForPage(Item("mnuEditParse"));
    QVERIFY(PageText(Pane()).contains(QStringLiteral("Small arithmetic routines.")));
    QCOMPARE(ReadBytes(PreviewFile()), kMathsPage);
}

void tst_frmQuillmark::parseOfAnLfSourceShowsThePageOfItsCrLfTwin() {
    // The same module as a checkout on Linux has it: every line ended by LF alone.
    std::string lf = kMaths;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) {
        lf.erase(at, 1);
    }
    QVERIFY(WriteBytes(SourcePath(), lf));
    OpenWindow();
    window_->setFileNameText(SourcePath());
    RunAndWaitForPage(Item("mnuEditParse"));
    QCOMPARE(ReadBytes(PreviewFile()), kMathsPage);
    QVERIFY(PageText(Pane()).contains(QStringLiteral("Method: Public Function Add(a As Long")));
    QCOMPARE(ReadBytes(SourcePath()), lf);
    QVERIFY(prompts_->messages.empty());
}

void tst_frmQuillmark::parseOfAMissingFileChangesNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("empty box") << QString();
    QTest::newRow("no such file") << QStringLiteral("/no/such/folder/Orders.asp");
    QTest::newRow("a folder") << QDir::tempPath();
    QTest::newRow("blanks") << QStringLiteral("   ");
}

void tst_frmQuillmark::parseOfAMissingFileChangesNothing() {
    QFETCH(QString, box);
    OpenWindow();
    window_->setFileNameText(box);
    window_->setSourceText(QStringLiteral("kept"));
    Item("mnuEditParse")->trigger();

    // With an empty box two blanks separate "file" and "does".
    const std::string expected = "The file " + box.toStdString() + " does not exists.";
    QCOMPARE(prompts_->messages.size(), size_t(1));
    QCOMPARE(prompts_->messages[0].text, expected);
    QCOMPARE(prompts_->messages[0].icon, qm::MessageIcon::Information);
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5"));
    QCOMPARE(Source()->Text(), QStringLiteral("kept"));
    QCOMPARE(ReadBytes(PreviewFile()), std::string());
    QVERIFY(window_->cursor().shape() == Qt::ArrowCursor);
}

void tst_frmQuillmark::failedParseKeepsThePreviousReport() {
    OpenWindow();
    window_->setFileNameText(SourcePath());
    RunAndWaitForPage(Item("mnuEditParse"));

    window_->setFileNameText(dir_->filePath(QStringLiteral("Missing.bas")));
    Item("mnuEditParse")->trigger();
    QCOMPARE(prompts_->messages.size(), size_t(1));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5 - Maths.bas"));
    QCOMPARE(ReadBytes(PreviewFile()), kMathsPage);

    // Save Report still writes the page of the last file parsed.
    const QString saved = dir_->filePath(QStringLiteral("saved.htm"));
    dialogs_->saveAnswers.push_back(saved);
    Item("mnuFileSaveReport")->trigger();
    QCOMPARE(ReadBytes(saved), kMathsPage);
}

void tst_frmQuillmark::unreadableFileWarnsTwiceAndStillShowsAPage() {
    // A regular file whose reading fails: once for the source copy, once for the page.
    const QString path = QStringLiteral("/proc/self/mem");
    OpenWindow();
    window_->setFileNameText(path);
    window_->setSourceText(QStringLiteral("earlier"));
    RunAndWaitForPage(Item("mnuEditParse"));

    QCOMPARE(prompts_->messages.size(), size_t(2));
    for (const auto& shown : prompts_->messages) {
        QVERIFY2(shown.text.rfind(path.toStdString() + "\r\n57 : ", 0) == 0, shown.text.c_str());
        QCOMPARE(shown.icon, qm::MessageIcon::Exclamation);
    }
    // The warnings came while the hourglass was up.
    QCOMPARE(prompts_->pointers, std::vector<Qt::CursorShape>(2, Qt::WaitCursor));
    QVERIFY(Source()->Text().isEmpty());
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5 - mem"));
    QCOMPARE(Pane()->title(), QStringLiteral("mem"));
    QVERIFY(ReadBytes(PreviewFile()).find("<h4>Parameters</h4> None") != std::string::npos);
    QCOMPARE(window_->cursor().shape(), Qt::ArrowCursor);
}

void tst_frmQuillmark::failureThatEscapesParseIsShown() {
    OpenWindow();
    window_->setFileNameText(SourcePath());
    settings_->failing = true;  // the page's header cannot be read
    Item("mnuEditParse")->trigger();
    QCOMPARE(prompts_->messages.size(), size_t(1));
    QCOMPARE(prompts_->messages[0].text, std::string("settings store unavailable"));
    QCOMPARE(prompts_->messages[0].icon, qm::MessageIcon::Exclamation);
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5"));
    QCOMPARE(ReadBytes(PreviewFile()), std::string());
    QVERIFY(window_->cursor().shape() == Qt::ArrowCursor);

    // The window is still usable.
    settings_->failing = false;
    RunAndWaitForPage(Item("mnuEditParse"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5 - Maths.bas"));
}

// The page process of the pane ends (here on purpose; in earnest when a page is too large for
// it): the window says so, with the report's size and that it can still be saved, and the next
// Parse shows the page again.
void tst_frmQuillmark::endOfThePanesRendererIsToldAndParseShowsThePageAgain() {
    OpenWindow();
    window_->setFileNameText(SourcePath());
    RunAndWaitForPage(Item("mnuEditParse"));
    QSignalSpy ended(Pane()->page(), &QWebEnginePage::renderProcessTerminated);
    Pane()->load(QUrl(QStringLiteral("chrome://crash")));
    QVERIFY(ended.wait(30000));
    QTRY_COMPARE_WITH_TIMEOUT(prompts_->messages.size(), size_t(1), 10000);
    std::string size = std::to_string(kMathsPage.size());
    QCOMPARE(prompts_->messages[0].text,
             "The report (" + (size.size() > 3 ? size.insert(size.size() - 3, ",") : size) +
                 " bytes) could not be shown: the browser pane's page process crashed (exit "
                 "code " +
                 std::to_string(ended.first().at(1).toInt()) +
                 "). Save Report still saves the whole report; Parse shows it again.");
    QCOMPARE(prompts_->messages[0].icon, qm::MessageIcon::Exclamation);

    // Save Report still has the whole report.
    const QString saved = dir_->filePath(QStringLiteral("saved.htm"));
    dialogs_->saveAnswers.push_back(saved);
    Item("mnuFileSaveReport")->trigger();
    QCOMPARE(ReadBytes(saved), kMathsPage);

    RunAndWaitForPage(Item("mnuEditParse"));
    const QString text = PageText(Pane());
    QVERIFY2(text.contains(QStringLiteral("Small arithmetic routines.")), qPrintable(text));
    QCOMPARE(prompts_->messages.size(), size_t(1));
}

// The hidden copy of a large source is not laid out line by line on Parse, yet holds exactly
// what it held when it was: the whole file, each line break one.
void tst_frmQuillmark::hiddenSourceOfAMillionLinesHoldsTheWholeFile() {
    std::string big;
    for (int i = 0; i < 1000000; ++i) {
        big += "x = " + std::to_string(i) + "\r\n";
    }
    QVERIFY(WriteBytes(SourcePath(), big));
    OpenWindow();
    window_->setFileNameText(SourcePath());
    RunAndWaitForPage(Item("mnuEditParse"));
    QVERIFY(Source()->document()->blockCount() <= 1);  // nothing laid out yet
    const QString held = Source()->Text();
    QCOMPARE(held.size(), static_cast<qsizetype>(big.size() - 1000000));
    QVERIFY(held.startsWith(QStringLiteral("x = 0\nx = 1\n")));
    QVERIFY(held.endsWith(QStringLiteral("x = 999999\n")));
    QCOMPARE(Source()->document()->blockCount(), 1000001);
}

// A report larger than the pane shows (a generated module of many documented procedures):
// the pane shows a short page with the report's size, that Save Report saves it whole, and its
// first lines as text, while Save Report writes the whole report.
void tst_frmQuillmark::reportLargerThanThePreviewShowsIsShownAsAShortPage() {
    std::string big =
        "Attribute VB_Name = \"Big\"\r\n'@desc A <generated> module & more\r\n"
        "Option Explicit\r\n\r\n";
    const std::string words(40, 'w');
    for (int i = 0; big.size() < 1024 * 1024; ++i) {
        const std::string n = std::to_string(i);
        big += "'@desc Step " + n + ": " + words + "\r\n'@param a The " + words +
               "\r\n'@return The " + words + "\r\nPublic Function Step" + n +
               "(a)\r\nEnd Function\r\n\r\n";
    }
    const QString path = dir_->filePath(QStringLiteral("Big.bas"));
    QVERIFY(WriteBytes(path, big));
    qm::test::RecordingPrompts quiet;
    const std::string report = qm::CreateFileReport(ByteText::ToBytes(path), *settings_, quiet);
    // A few megabytes: a page that would take the pane well over half a gigabyte.
    QVERIFY(report.size() > PreviewPage::kLimit);
    QVERIFY(report.size() < 4 * 1024 * 1024);

    OpenWindow();
    window_->setFileNameText(path);
    RunAndWaitForPage(Item("mnuEditParse"));
    const std::string shown = ReadBytes(PreviewFile());
    QCOMPARE(shown, PreviewPage::For(report, "Big.bas"));
    QVERIFY(shown.size() < 16 * 1024);
    const QString text = PageText(Pane());
    QVERIFY2(
        text.contains(QString::fromStdString(PreviewPage::GroupedDigits(report.size()) + " bytes")),
        qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Save Report saves it whole")), qPrintable(text));
    // The first lines of the report, as text: its markup is not read as markup.
    QVERIFY2(text.contains(QStringLiteral("<html><head><title>Big.bas</title>")), qPrintable(text));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5 - Big.bas"));
    QVERIFY(prompts_->messages.empty());

    const QString saved = dir_->filePath(QStringLiteral("saved.htm"));
    dialogs_->saveAnswers.push_back(saved);
    Item("mnuFileSaveReport")->trigger();
    QVERIFY(ReadBytes(saved) == report);
}

// From the menu, and from the pane's own context menu, whose "Save page" is Save Report.
void tst_frmQuillmark::saveReport_data() {
    QTest::addColumn<bool>("pane");
    QTest::addColumn<bool>("parseFirst");
    QTest::addColumn<int>("answer");  // 0 cancel, 1 empty name, 2 the file
    QTest::addColumn<std::string>("expected");
    QTest::newRow("before any parse: empty file") << false << false << 2 << std::string();
    QTest::newRow("after a parse: the page") << false << true << 2 << kMathsPage;
    QTest::newRow("cancelled: nothing written") << false << true << 0 << std::string("old content");
    QTest::newRow("empty name: nothing written")
        << false << true << 1 << std::string("old content");
    QTest::newRow("the pane's Save page: the page") << true << true << 2 << kMathsPage;
    QTest::newRow("the pane's Save page, cancelled")
        << true << true << 0 << std::string("old content");
}

void tst_frmQuillmark::saveReport() {
    QFETCH(bool, pane);
    QFETCH(bool, parseFirst);
    QFETCH(int, answer);
    QFETCH(std::string, expected);
    OpenWindow();
    if (parseFirst) {
        window_->setFileNameText(SourcePath());
        RunAndWaitForPage(Item("mnuEditParse"));
    }
    const QString target = dir_->filePath(QStringLiteral("report.htm"));
    QVERIFY(WriteBytes(target, "old content"));
    const std::optional<QString> answers[] = {std::nullopt, QString(), target};
    dialogs_->saveAnswers.push_back(answers[answer]);
    if (pane) {
        // The page's source is not offered: the pane has nowhere to show it.
        QVERIFY(!Pane()->pageAction(QWebEnginePage::ViewSource)->isVisible());
        QVERIFY(Pane()->pageAction(QWebEnginePage::SavePage)->isVisible());
        Pane()->pageAction(QWebEnginePage::SavePage)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs_->saveShown, 1, 20000);
    } else {
        Item("mnuFileSaveReport")->trigger();
    }
    QCOMPARE(dialogs_->saveShown, 1);
    QCOMPARE(ReadBytes(target), expected);
    QVERIFY(prompts_->messages.empty());
    // Nothing else was saved beside it: the pane's own download was not made.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files).size(), 2);
}

// The item shows the stored setting, stores what it is set to and parses the shown file again
// in that reading; Save Report saves the page of the reading stored when it starts.
void tst_frmQuillmark::extendedReadingParsesAgainAndIsStored() {
    const QString lead = dir_->filePath(QStringLiteral("Lead.bas"));
    QVERIFY(WriteBytes(lead, "Option Explicit\r\nDim x\r\n' Adds.\r\nSub Add()\r\n"));
    settings_->SetExtendedReading(true);
    OpenWindow();
    QAction* item = Item("mnuExtendedReading");
    QVERIFY(item->isCheckable());
    QVERIFY(item->isChecked());

    // Nothing shown yet: only stored.
    item->trigger();
    QVERIFY(!item->isChecked());
    QCOMPARE(settings_->Stored("Quillmark", "Config", "ExtendedReading").value_or(""),
             std::string("0"));

    window_->setFileNameText(lead);
    RunAndWaitForPage(Item("mnuEditParse"));
    QVERIFY(ReadBytes(PreviewFile()).find("Sub Add()") == std::string::npos);
    RunAndWaitForPage(item);
    QVERIFY(item->isChecked());
    QCOMPARE(settings_->Stored("Quillmark", "Config", "ExtendedReading").value_or(""),
             std::string("1"));
    QVERIFY(ReadBytes(PreviewFile()).find("<h3>Method: Sub Add()</h3><br>\r\nAdds.<br>") !=
            std::string::npos);
    // The shown file is parsed, not whatever the box names now.
    window_->setFileNameText(SourcePath());
    RunAndWaitForPage(item);
    QVERIFY(!item->isChecked());
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5 - Lead.bas"));
    QVERIFY(ReadBytes(PreviewFile()).find("Sub Add()") == std::string::npos);

    // Turned on elsewhere: Save Report saves the extended page.
    settings_->SetExtendedReading(true);
    const QString target = dir_->filePath(QStringLiteral("report.htm"));
    dialogs_->saveAnswers.push_back(target);
    Item("mnuFileSaveReport")->trigger();
    QVERIFY(ReadBytes(target).find("<h3>Method: Sub Add()</h3>") != std::string::npos);
    QVERIFY(prompts_->messages.empty());
}

// A target that cannot be created: the failure is shown with Retry and Cancel, Retry tries
// the same step again, Cancel gives the write up, and the window stays usable.
void tst_frmQuillmark::saveReportThatCannotBeWrittenIsReported() {
    OpenWindow();
    window_->setFileNameText(SourcePath());
    RunAndWaitForPage(Item("mnuEditParse"));
    const QString regular = dir_->filePath(QStringLiteral("regular"));
    QVERIFY(WriteBytes(regular, "not a folder"));
    const QString target = regular + QStringLiteral("/report.htm");
    dialogs_->saveAnswers.push_back(target);
    prompts_->answers = {true, false};  // Retry, then Cancel
    Item("mnuFileSaveReport")->trigger();
    QCOMPARE(prompts_->retries, (std::vector<std::string>{"Path not found", "Path not found"}));
    QCOMPARE(ReadBytes(regular), std::string("not a folder"));
    QVERIFY(prompts_->messages.empty());

    // A disk that fills half way through the report: asked about, and the report saved there
    // earlier stays whole.
    prompts_->retries.clear();
    const QString earlier = dir_->filePath(QStringLiteral("earlier.htm"));
    QVERIFY(WriteBytes(earlier, "earlier report"));
    dialogs_->saveAnswers.push_back(earlier);
    {
        const qm::test::FileSizeLimit limit(kMathsPage.size() / 2);
        Item("mnuFileSaveReport")->trigger();
    }
    QCOMPARE(prompts_->retries, (std::vector<std::string>{"Disk full"}));
    QCOMPARE(ReadBytes(earlier), std::string("earlier report"));
    QStringList names =
        QDir(dir_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    QCOMPARE(names, (QStringList{"Maths.bas", "earlier.htm", "regular"}));

    // A device is not a file to save a report in: refused with what it is, nothing asked.
    prompts_->retries.clear();
    dialogs_->saveAnswers.push_back(QStringLiteral("/dev/full"));
    Item("mnuFileSaveReport")->trigger();
    QVERIFY(prompts_->retries.empty());
    QCOMPARE(prompts_->messages.size(), size_t(1));
    QCOMPARE(prompts_->messages[0].text,
             std::string("/dev/full\r\nThis is a character device, not a regular file; it is not "
                         "written."));
    QVERIFY(window_->isVisible());
}

void tst_frmQuillmark::openDialogIsSetUpAndRemembersTheEntry() {
    OpenWindow();
    window_->setFileNameText(QStringLiteral("/somewhere/Start.bas"));
    dialogs_->openAnswers.push_back(ScriptedFileDialogs::OpenAnswer{SourcePath(), 3});
    RunAndWaitForPage(Item("mnuFileOpenSource"));

    QCOMPARE(dialogs_->openShown.size(), size_t(1));
    const OpenDialogState& first = dialogs_->openShown[0];
    const QList<FileFilter> filters{
        {"All Files (*.*)", "*.*"},
        {"Visual Basic (*.frm, *.bas, *.cls, *.ctl)", "*.frm; *.bas; *.cls; *.ctl"},
        {"Active Server Pages(*.asp, *.inc)", "*.asp; *.inc"},
        {"(*.bmp)", "*.bmp"},
    };
    QCOMPARE(first.filters, filters);
    QCOMPARE(first.filterIndex, 2);
    QCOMPARE(first.fileName, QStringLiteral("/somewhere/Start.bas"));
    QVERIFY(first.existingOnly);
    // The chosen file is in the box and parsed.
    QCOMPARE(Box()->text(), SourcePath());
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5 - Maths.bas"));
    QCOMPARE(ReadBytes(PreviewFile()), kMathsPage);

    // The next use starts on the entry chosen last, with the box's name; so does the hidden
    // button.
    Find<QPushButton>("cmdLoadFile")->click();
    QCOMPARE(dialogs_->openShown.size(), size_t(2));
    QCOMPARE(dialogs_->openShown[1].filterIndex, 3);
    QCOMPARE(dialogs_->openShown[1].fileName, SourcePath());
}

void tst_frmQuillmark::openCancelled() {
    OpenWindow();
    // Cancelled with an empty box: only the pointer is reset, nothing is parsed.
    Item("mnuFileOpenSource")->trigger();
    QCOMPARE(dialogs_->openShown.size(), size_t(1));
    QVERIFY(Box()->text().isEmpty());
    QVERIFY(prompts_->messages.empty());
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5"));
    QVERIFY(window_->cursor().shape() == Qt::ArrowCursor);

    // Cancelled with a name in the box: that file is parsed again.
    window_->setFileNameText(SourcePath());
    RunAndWaitForPage(Item("mnuFileOpenSource"));
    QCOMPARE(Box()->text(), SourcePath());
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5 - Maths.bas"));
    QCOMPARE(ReadBytes(PreviewFile()), kMathsPage);
    QCOMPARE(dialogs_->openShown[1].filterIndex, 2);  // a cancel chooses no entry
    QVERIFY(window_->cursor().shape() == Qt::ArrowCursor);
}

void tst_frmQuillmark::enterInTheBoxReloadsTheSource() {
    OpenWindow();
    window_->setFileNameText(SourcePath());
    QTest::keyClick(Box(), Qt::Key_A);  // locked: typing changes nothing
    QCOMPARE(Box()->text(), SourcePath());
    QVERIFY(Source()->Text().isEmpty());

    QTest::keyClick(Box(), Qt::Key_Return);
    QVERIFY(Source()->Text().startsWith(QStringLiteral("Option Explicit")));
    QVERIFY(Source()->Text().contains(QStringLiteral("End Function")));
    // Nothing else: no parse, no preview, no caption.
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5"));
    QCOMPARE(ReadBytes(PreviewFile()), std::string());

    // The keypad's Enter too; a file that cannot be read gives the read warning and no text.
    window_->setFileNameText(dir_->filePath(QStringLiteral("Missing.bas")));
    QTest::keyClick(Box(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(Source()->Text().isEmpty());
    QCOMPARE(prompts_->messages.size(), size_t(1));
    QCOMPARE(prompts_->messages[0].icon, qm::MessageIcon::Exclamation);
}

void tst_frmQuillmark::settersStartNothing() {
    OpenWindow();
    window_->setFileNameText(SourcePath());
    RunAndWaitForPage(Item("mnuEditParse"));

    // The project window puts another file in: caption, preview and report stay.
    window_->setFileNameText(QStringLiteral("/elsewhere/Other.asp"));
    window_->setSourceText(QStringLiteral("other source"));
    QCOMPARE(Box()->text(), QStringLiteral("/elsewhere/Other.asp"));
    QCOMPARE(Source()->Text(), QStringLiteral("other source"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5 - Maths.bas"));
    QCOMPARE(ReadBytes(PreviewFile()), kMathsPage);
    QVERIFY(prompts_->messages.empty());
    const QString saved = dir_->filePath(QStringLiteral("saved.htm"));
    dialogs_->saveAnswers.push_back(saved);
    Item("mnuFileSaveReport")->trigger();
    QCOMPARE(ReadBytes(saved), kMathsPage);
}

void tst_frmQuillmark::unloadSavesTheFileName_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("a path") << QStringLiteral("/src/Fran\u00e7ois/Orders.asp");
    QTest::newRow("empty box: the empty text is stored") << QString();
}

void tst_frmQuillmark::unloadSavesTheFileName() {
    QFETCH(QString, box);
    settings_->values[{kApp, "frmQuillmark", "FileName"}] = "/restored.bas";
    OpenWindow();
    window_->setFileNameText(box);
    QVERIFY(window_->close());
    QCOMPARE(settings_->Stored(kApp, "frmQuillmark", "FileName"),
             std::optional<std::string>(ByteText::ToBytes(box)));
    QCOMPARE(settings_->values.size(), size_t(1));
    // Nothing else: the preview file stays.
    QVERIFY(QFile::exists(PreviewFile()));
}

void tst_frmQuillmark::headerFooterAndAboutAreModal() {
    OpenWindow();
    settings_->SetHeader("<b>head</b>");
    QString seen;
    WhenModalOpens([&](QWidget* modal) {
        seen = modal->metaObject()->className();
        QCOMPARE(modal->findChild<QPlainTextEdit*>(QStringLiteral("txtHeader"))->toPlainText(),
                 QStringLiteral("<b>head</b>"));
        modal->close();
    });
    Item("mnuHeaderFooter")->trigger();
    QCOMPARE(seen, QStringLiteral("frmHeaderFooter"));

    WhenModalOpens([&](QWidget* modal) {
        seen = modal->metaObject()->className();
        modal->close();
    });
    Item("mnuHelpAbout")->trigger();
    QCOMPARE(seen, QStringLiteral("frmAbout"));
    QCOMPARE(settings_->Header(), std::string("<b>head</b>"));
}

QM_UI_TEST_MAIN(tst_frmQuillmark)
#include "tst_frmQuillmark.moc"
