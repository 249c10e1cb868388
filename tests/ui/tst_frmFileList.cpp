// The project window: its controls and layout, its stored size, drops, clicks, Clear and
// Generate, and how the main window opens it.
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <memory>

#include "core/base/AppInfo.h"
#include "report/settings/Settings.h"
#include "tests/support/GenerateChecks.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WindowFixtures.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/SizeText.h"
#include "ui/platform/Twips.h"
#include "ui/windows/FileListLayout.h"
#include "ui/windows/SourceBox.h"
#include "ui/windows/frmFileList.h"
#include "ui/windows/frmQuillmark.h"

// Drives the project window through synthetic drops, clicks and keys, and reads the outcome from
// its controls, from a settings store kept in memory and from the files Generate writes. Messages
// go to recording prompts, so none blocks a test, and derived recorders note what the window shows
// at the moment of a message. The layout arithmetic is tested without a window first, then against
// the placed controls. Where a file is handed over, a main window is built too and passed to the
// project window. Files live in a temporary folder made by each test that needs them.
Q_DECLARE_METATYPE(TwipsRectF)
Q_DECLARE_METATYPE(std::string)

namespace {

using qm::test::DropPaths;
using qm::test::DropUrls;
using qm::test::FileUrl;
using qm::test::Find;
using qm::test::Q;
using qm::test::RecordingPrompts;

// The description after @desc is the text that later tests look for, both in the main window's
// source box and in the index row of this file.
const char* const kBas =
    "Attribute VB_Name = \"Main\"\r\n'@desc Entry module\r\nOption Explicit\r\n";

// Records each message together with the pointer the window shows at that moment.
class PointerPrompts : public RecordingPrompts {
  public:
    // The pointer is noted before the message is passed on, so hourglass and the inherited
    // messages list stay in step: entry i of one belongs to entry i of the other.
    void ShowMessage(const std::string& text, qm::MessageIcon icon) override {
        hourglass.push_back(window != nullptr && window->cursor().shape() == Qt::WaitCursor);
        RecordingPrompts::ShowMessage(text, icon);
    }
    // Set after construction, because the window itself needs the prompts object first. While it
    // is null, a message is recorded as shown without the hourglass.
    QWidget* window = nullptr;
    std::vector<bool> hourglass;
};

// Keeps the order in which values are written.
class OrderedSettings : public qm::test::MemorySettings {
  public:
    void Write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override {
        // Just the key is noted, so the order of Height and Width can be compared without the
        // application and section names.
        written.push_back(key);
        MemorySettings::Write(application, section, key, value);
    }
    std::vector<std::string> written;
};

// Collects the entry texts from top to bottom, so one comparison checks content, order and count
// together.
QStringList Texts(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

// Records each message with the texts the path boxes show at that moment.
class BoxPrompts : public RecordingPrompts {
  public:
    // Both boxes are dereferenced without a check, so root and output must be set before anything
    // can bring up a message. The tests assign them right after the window is built.
    void ShowMessage(const std::string& text, qm::MessageIcon icon) override {
        shown.push_back({root->text(), output->text()});
        RecordingPrompts::ShowMessage(text, icon);
    }
    QLineEdit* root = nullptr;
    QLineEdit* output = nullptr;
    // First is the root box, second the output box. Entry i belongs to message i of the base
    // class.
    std::vector<std::pair<QString, QString>> shown;
};

// The point is in viewport coordinates, so the mouse events must be sent to the viewport and not
// to the list itself. The row must exist.
QPoint CenterOf(QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

// A double-click as the desktop delivers it: a click, then the second press as a double-click,
// then its release. A row of -1 is the empty area below the entries.
void DoubleClick(QListWidget* list, int row) {
    // For a negative row the point lies 5 pixels above the lower edge of the viewport. That is
    // empty only while the entries do not fill the list.
    const QPoint at = row < 0 ? QPoint(20, list->viewport()->height() - 5) : CenterOf(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

std::string Stored(const qm::test::MemorySettings& settings, const char* key) {
    return settings.Stored(qm::app::ExecutableName(), "frmFileList", key).value_or("<none>");
}

}  // namespace

// Qt Test runs the private slots in the order declared, and calls a slot ending in _data first to
// fill the rows for the slot of the same name. A test that stops at a failed check does not keep
// the following ones from running.
class tst_frmFileList : public QObject {
    Q_OBJECT

  private slots:
    void layoutRules_data();
    void layoutRules();
    void layoutRestoresAfterTooSmall();
    void controls();
    void windowAppliesTheLayout();
    void sizeIsStoredAtCloseAndRestoredAtLoad();
    void unusableStoredSizeKeepsTheDesignSize_data();
    void unusableStoredSizeKeepsTheDesignSize();
    void brokenSettingsStore();
    void dropsFillTheList();
    void dragEnterAcceptsOnlyFiles();
    void clickFillsAnEmptyRootBox();
    void isAFrameToAScreenReader();
    void doubleClickHandsTheFileToTheMainWindow_data();
    void doubleClickHandsTheFileToTheMainWindow();
    void doubleClickOnUnreadableFile();
    void clearThenGenerate();
    void generateShortensTheBoxesWithTheHourglass();
    void generateReadsInTheStoredReading();
    void generateFocus_data();
    void generateFocus();
    void generateShowsTheShortenedTextBeforeItsMessage_data();
    void generateShowsTheShortenedTextBeforeItsMessage();
    void pathsThatAreNotUtf8PassAsTheirBytes();
    void openProjectGivesOneWindow();

  private:
    // Lives as long as the test object, so a value written by one test is still there for the
    // next. Tests that store a window size or make the store fail use a store of their own.
    qm::test::MemorySettings settings_;
};

// The rows follow from offsets to the inner size. The list is SW - 240 wide and SH - 1665 high,
// the path boxes are SW - 1440 wide, the rows of controls start at SH - 1305, SH - 900 and SH -
// 495, and the buttons at SW - 2190 and SW - 1095. A negative width or height is refused while a
// negative position is kept: at 900 the boxes would be -540 wide and stay at 5415, but Clear moves
// to -1290.
void tst_frmFileList::layoutRules_data() {
    QTest::addColumn<float>("SW");
    QTest::addColumn<float>("SH");
    QTest::addColumn<QList<TwipsRectF>>("expected");  // in the order of the struct
    const FileListLayout d = FileListLayout::Design();
    // Worked through: the list gets 6720 - 240 = 6480 by 6780 - 1665 = 5115, the root row starts
    // at 6780 - 1305 = 5475, the boxes become 6720 - 1440 = 5280 wide, and Generate moves to 6720
    // - 1095 = 5625. Label1 is expected to stay where the design has it.
    QTest::newRow("inner 6720 by 6780") << 6720.f << 6780.f
                                        << QList<TwipsRectF>{d.Label1,
                                                             {120, 240, 6480, 5115},
                                                             {120, 5475, 975, 255},
                                                             {1320, 5475, 5280, 285},
                                                             {120, 5880, 975, 255},
                                                             {1320, 5880, 5280, 285},
                                                             {120, 6285, 855, 255},
                                                             {960, 6285, 3255, 315},
                                                             {4530, 6285, 975, 375},
                                                             {5625, 6285, 975, 375}};
    // Narrower than the boxes' left edge and lower than the list's top: the boxes' widths and
    // the list's height are refused and keep the design values; every position still moves.
    QTest::newRow("inner 900 by 600") << 900.f << 600.f
                                      << QList<TwipsRectF>{d.Label1,
                                                           {120, 240, 660, 5130},
                                                           {120, -705, 975, 255},
                                                           {1320, -705, 5415, 285},
                                                           {120, -300, 975, 255},
                                                           {1320, -300, 5415, 285},
                                                           {120, 105, 855, 255},
                                                           {960, 105, 3255, 315},
                                                           {-1290, 105, 975, 375},
                                                           {-195, 105, 975, 375}};
    // Wide enough for the list but not for the boxes: only the boxes keep their width.
    QTest::newRow("inner 1400 by 6780") << 1400.f << 6780.f
                                        << QList<TwipsRectF>{d.Label1,
                                                             {120, 240, 1160, 5115},
                                                             {120, 5475, 975, 255},
                                                             {1320, 5475, 5415, 285},
                                                             {120, 5880, 975, 255},
                                                             {1320, 5880, 5415, 285},
                                                             {120, 6285, 855, 255},
                                                             {960, 6285, 3255, 315},
                                                             {-790, 6285, 975, 375},
                                                             {305, 6285, 975, 375}};
    // A width or height of exactly zero is taken.
    QTest::newRow("inner 1440 by 1665") << 1440.f << 1665.f
                                        << QList<TwipsRectF>{d.Label1,
                                                             {120, 240, 1200, 0},
                                                             {120, 360, 975, 255},
                                                             {1320, 360, 0, 285},
                                                             {120, 765, 975, 255},
                                                             {1320, 765, 0, 285},
                                                             {120, 1170, 855, 255},
                                                             {960, 1170, 3255, 315},
                                                             {-750, 1170, 975, 375},
                                                             {345, 1170, 975, 375}};
}

void tst_frmFileList::layoutRules() {
    QFETCH(float, SW);
    QFETCH(float, SH);
    QFETCH(QList<TwipsRectF>, expected);
    // Resized returns a new layout and is applied to the design values here, so a refused width or
    // height shows up as the design's own number.
    const FileListLayout r = FileListLayout::Design().Resized(SW, SH);
    // This list, the names below and the expected rows are matched by index, so a control added to
    // one of them must be added at the same place in the others.
    const QList<TwipsRectF> got{r.Label1,        r.lstFiles,      r.lblRootPath,   r.txtRootPath,
                                r.lblOutputPath, r.txtOutputPath, r.lblFileFilter, r.cboFileFilter,
                                r.cmdClear,      r.cmdGenerate};
    const char* names[] = {"Label1",        "lstFiles",      "lblRootPath",   "txtRootPath",
                           "lblOutputPath", "txtOutputPath", "lblFileFilter", "cboFileFilter",
                           "cmdClear",      "cmdGenerate"};
    for (int i = 0; i < got.size(); ++i) {
        const TwipsRectF& g = got[i];
        const TwipsRectF& e = expected[i];
        // The floats are compared exactly. That works because the expected twips are whole numbers
        // small enough for a float to hold without rounding.
        QVERIFY2(g == e, qPrintable(QStringLiteral("%1: %2,%3 %4x%5, expected %6,%7 %8x%9")
                                        .arg(QString::fromLatin1(names[i]))
                                        .arg(g.left)
                                        .arg(g.top)
                                        .arg(g.width)
                                        .arg(g.height)
                                        .arg(e.left)
                                        .arg(e.top)
                                        .arg(e.width)
                                        .arg(e.height)));
    }
}

void tst_frmFileList::layoutRestoresAfterTooSmall() {
    const FileListLayout example = FileListLayout::Design().Resized(6720, 6780);
    // Shrunk until every width and height is refused: the controls keep what they had.
    const FileListLayout tiny = FileListLayout::Design().Resized(0, 0);
    // With an inner size of 0 the list would be -240 wide and -1665 high and the boxes -1440 wide,
    // so these three keep the design values. The positions below are still computed: 0 - 1095 and
    // 0 - 495.
    QCOMPARE(tiny.lstFiles.width, 6615.f);
    QCOMPARE(tiny.lstFiles.height, 5130.f);
    QCOMPARE(tiny.txtRootPath.width, 5415.f);
    QCOMPARE(tiny.cmdGenerate.left, -1095.f);
    QCOMPARE(tiny.cmdGenerate.top, -495.f);
    // Growing back from the refused state gives the same layout as going there directly, so no
    // trace of the small size may remain in the result.
    QVERIFY(tiny.Resized(6720, 6780) == example);
    // Partly refused, then grown back: the list's new width and the kept height both give way.
    const FileListLayout narrow = example.Resized(900, 600);
    // The width fits, 900 - 240 = 660, and is taken even though the height is refused: the two are
    // judged separately.
    QCOMPARE(narrow.lstFiles.width, 660.f);
    // 600 - 1665 is negative, so the height stays at the 5115 of the layout that was resized, not
    // at the 5130 of the design. The 5280 of the output box is kept in the same way.
    QCOMPARE(narrow.lstFiles.height, 5115.f);
    QCOMPARE(narrow.txtOutputPath.width, 5280.f);
    QVERIFY(narrow.Resized(6720, 6780) == example);
}

void tst_frmFileList::controls() {
    RecordingPrompts prompts;
    frmFileList w(prompts, settings_, nullptr);

    QCOMPARE(w.windowTitle(), QStringLiteral("Project"));
    QVERIFY(w.isWindow());
    // No parent widget even though the constructor takes a main window; here that argument is
    // null. The test that opens the project window from the main window checks the same with a
    // real one.
    QVERIFY(w.parentWidget() == nullptr);

    struct Expect {
        const char* name;
        const char* kind;
        QString text;
        QString tip;
    };
    const QString drop = QStringLiteral("Drag and Drop the 'root' of your source code tree here.");
    const QString root = QStringLiteral("Set this to the root of source code.");
    const QString out = QStringLiteral("This where the docs will be generated.");
    const std::vector<Expect> expected = {
        {"Label1", "QLabel", drop, {}},
        {"lstFiles", "QListWidget", {}, drop},
        {"lblRootPath", "QLabel", QStringLiteral("Root Path:"), root},
        {"txtRootPath", "QLineEdit", {}, root},
        {"lblOutputPath", "QLabel", QStringLiteral("Output Path:"), out},
        {"txtOutputPath", "QLineEdit", {}, out},
        {"lblFileFilter", "QLabel", QStringLiteral("File Filter:"), {}},
        {"cboFileFilter",
         "QComboBox",
         QStringLiteral("Visual Basic (*.frm, *.bas, *.cls, *.ctl)"),
         {}},
        {"cmdClear", "QPushButton", QStringLiteral("&Clear"), {}},
        {"cmdGenerate", "QPushButton", QStringLiteral("&Generate"), {}},
    };
    for (const Expect& e : expected) {
        QWidget* c = Find<QWidget>(&w, e.name);
        // The class name is compared exactly, so replacing a control by a subclass with its own
        // Q_OBJECT fails here, where a qobject_cast would still succeed.
        QCOMPARE(QString::fromLatin1(c->metaObject()->className()), QString::fromLatin1(e.kind));
        QCOMPARE(c->toolTip(), e.tip);
        // Stays empty for a kind of control that none of the casts matches. The list takes this
        // path, and its expected text is empty as well.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(c)) {
            text = label->text();
        } else if (auto* button = qobject_cast<QPushButton*>(c)) {
            text = button->text();
        } else if (auto* box = qobject_cast<QLineEdit*>(c)) {
            text = box->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            text = combo->currentText();
        }
        QCOMPARE(text, e.text);
    }

    auto* filter = Find<QComboBox>(&w, "cboFileFilter");
    // A fixed choice of two: text typed by the user cannot become a filter, and the index alone
    // tells which one is in force.
    QVERIFY(!filter->isEditable());
    QCOMPARE(filter->count(), 2);
    QCOMPARE(filter->itemText(1), QStringLiteral("ASP (*.asp, *.inc)"));
    QCOMPARE(filter->currentIndex(), 0);
    auto* list = Find<QListWidget>(&w, "lstFiles");
    // Entries have to stay in the order they were dropped, which the drop test relies on.
    QVERIFY(!list->isSortingEnabled());
    QCOMPARE(list->count(), 0);
}

void tst_frmFileList::windowAppliesTheLayout() {
    RecordingPrompts prompts;
    frmFileList w(prompts, settings_, nullptr);
    // Returns a bool and prints the mismatch itself, because QVERIFY leaves its function with a
    // plain return and so cannot be used in a lambda that gives back a value.
    const auto placed = [&](const FileListLayout& l) {
        const std::vector<std::pair<const char*, TwipsRectF>> places = {
            {"Label1", l.Label1},
            {"lstFiles", l.lstFiles},
            {"lblRootPath", l.lblRootPath},
            {"txtRootPath", l.txtRootPath},
            {"lblOutputPath", l.lblOutputPath},
            {"txtOutputPath", l.txtOutputPath},
            {"lblFileFilter", l.lblFileFilter},
            {"cboFileFilter", l.cboFileFilter},
            {"cmdClear", l.cmdClear},
            {"cmdGenerate", l.cmdGenerate},
        };
        for (const auto& [name, rect] : places) {
            // The float rectangle is rounded to whole twips before it is turned into pixels. Doing
            // the steps in another order could move an edge by a pixel.
            const QRect want = Twips::ToPixels(rect.Rounded());
            const QRect got = Find<QWidget>(&w, name)->geometry();
            if (got != want) {
                qWarning("%s at %d,%d %dx%d, expected %d,%d %dx%d", name, got.x(), got.y(),
                         got.width(), got.height(), want.x(), want.y(), want.width(),
                         want.height());
                return false;
            }
        }
        return true;
    };
    // Works out the expected layout from the size the window really has, in twips, so the first
    // check does not depend on how much of the outer size the frame takes.
    const auto inner = [&] {
        return FileListLayout::Design().Resized(static_cast<float>(Twips::FromPixelsX(w.width())),
                                                static_cast<float>(Twips::FromPixelsY(w.height())));
    };

    // Loaded: the layout already ran once for the design size.
    QVERIFY(placed(inner()));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // At 15 twips a pixel this is 448 by 452 pixels, without a remainder, so the window's way back
    // to twips arrives at exactly 6720 by 6780.
    w.resize(Twips::SizeToPixels(6720, 6780));
    QVERIFY(placed(FileListLayout::Design().Resized(6720, 6780)));
    // Too small, then grown again: the full layout returns.
    w.resize(10, 10);
    // 10 pixels are 150 twips, and 150 - 240 is negative, so the list keeps the 6480 it had from
    // the size before, not the 6615 of the design.
    QCOMPARE(Find<QWidget>(&w, "lstFiles")->width(), Twips::ToPixelsX(6480));
    // The button follows the window even out of view: 150 - 1095 = -945 twips, which is 63 pixels
    // left of the inner edge.
    QCOMPARE(Find<QWidget>(&w, "cmdGenerate")->x(), Twips::ToPixelsX(150 - 1095));
    w.resize(Twips::SizeToPixels(6720, 6780));
    QVERIFY(placed(FileListLayout::Design().Resized(6720, 6780)));
}

void tst_frmFileList::sizeIsStoredAtCloseAndRestoredAtLoad() {
    RecordingPrompts prompts;
    OrderedSettings settings;
    const QSize design = Twips::SizeToPixels(6840, 7200);
    // Declared outside the block because it is compared again after the first window has been
    // destroyed.
    QSize closedAt;
    {
        frmFileList w(prompts, settings, nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The design size is that of the whole window with its frame, hence frameGeometry and not
        // size.
        QCOMPARE(w.frameGeometry().size(), design);
        // resize sets the inner size, but the frame stays the same, so the outer size changes by
        // the same 60 and -45 pixels.
        w.resize(w.width() + 60, w.height() - 45);
        closedAt = w.frameGeometry().size();
        w.close();
    }
    // Exactly two writes are expected, the height first. A further value stored at closing would
    // fail here too.
    QCOMPARE(settings.written, (std::vector<std::string>{"Height", "Width"}));
    QCOMPARE(Stored(settings, "Height"),
             SizeToText(static_cast<float>(Twips::FromPixelsY(closedAt.height()))));
    QCOMPARE(Stored(settings, "Width"),
             SizeToText(static_cast<float>(Twips::FromPixelsX(closedAt.width()))));
    // The same width as a plain number: 6840 + 900 gives the text "7740". This pins the unit and
    // the format without going through the conversion functions that the checks above share with
    // the window.
    QCOMPARE(Stored(settings, "Width"), std::to_string(6840 + 60 * 15));

    // The second window reads the store that the first one wrote to at closing. It must be built
    // after that, as the size is restored when a window loads.
    frmFileList again(prompts, settings, nullptr);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.frameGeometry().size(), closedAt);
    QVERIFY(prompts.messages.empty());
}

void tst_frmFileList::unusableStoredSizeKeepsTheDesignSize_data() {
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    // The expected outer size in twips. QSize takes the width first, while the text columns start
    // with the height.
    QTest::addColumn<QSize>("twips");
    QTest::newRow("not numbers") << "tall"
                                 << "12x" << QSize(6840, 7200);
    QTest::newRow("empty texts") << ""
                                 << "" << QSize(6840, 7200);
    // Height and width are judged on their own: the 7500 is used although no width is stored, and
    // the width falls back to the design's 6840.
    QTest::newRow("only a height") << "7500"
                                   << "<none>" << QSize(6840, 7500);
    QTest::newRow("only a width") << "<none>"
                                  << "9000" << QSize(9000, 7200);
    // Both texts are numbers, but a size must be greater than zero to be used.
    QTest::newRow("zero and negative") << "0"
                                       << "-600" << QSize(6840, 7200);
}

void tst_frmFileList::unusableStoredSizeKeepsTheDesignSize() {
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QSize, twips);
    qm::test::MemorySettings settings;
    const std::string app = qm::app::ExecutableName();
    if (height != QStringLiteral("<none>")) {
        settings.Write(app, "frmFileList", "Height", height.toStdString());
    }
    if (width != QStringLiteral("<none>")) {
        settings.Write(app, "frmFileList", "Width", width.toStdString());
    }
    RecordingPrompts prompts;
    frmFileList w(prompts, settings, nullptr);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.frameGeometry().size(), Twips::SizeToPixels(twips.width(), twips.height()));
}

void tst_frmFileList::brokenSettingsStore() {
    qm::test::MemorySettings settings;
    // Set before the window is built, so that reading the size at load fails as well as writing it
    // at closing.
    settings.failing = true;
    RecordingPrompts prompts;
    {
        // Opens at the design size; closing tells the user the size was not stored, and still
        // closes.
        frmFileList w(prompts, settings, nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.frameGeometry().size(), Twips::SizeToPixels(6840, 7200));
        // A failed read is passed over in silence; the user hears of the store only when a size
        // could not be written.
        QVERIFY(prompts.messages.empty());
        // close returns true only if the window accepted the close event, so the failed write must
        // not veto it.
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
    }
    // One message for the whole closing, although two values were to be stored. Its wording is
    // left open; only the icon is compared.
    QCOMPARE(prompts.messages.size(), 1u);
    QCOMPARE(prompts.messages[0].icon, qm::MessageIcon::Exclamation);
}

void tst_frmFileList::dropsFillTheList() {
    qm::test::TempFolder tmp;
    const std::string form = tmp.Write("P/Form1.frm", "");
    const std::string mod = tmp.Write("P/Module1.bas", "");
    const std::string cls = tmp.Write("P/Sub/Class1.cls", "");
    const std::string page = tmp.Write("page.asp", "");
    // The extension in capitals checks that the filter does not depend on letter case. This file
    // and the page lie outside P, so the folder drop does not bring them in.
    const std::string single = tmp.Write("MAIN.BAS", "");

    RecordingPrompts prompts;
    frmFileList w(prompts, settings_, nullptr);
    auto* list = Find<QListWidget>(&w, "lstFiles");

    // A folder, a file, a page the filter refuses, something that is not a local file, and a
    // path that names nothing: in the order dropped, each on its own.
    DropUrls(list->viewport(),
             {QUrl::fromLocalFile(Q(tmp.At("P"))), QUrl::fromLocalFile(Q(page)),
              QUrl(QStringLiteral("https://example.org/x.bas")),
              QUrl::fromLocalFile(Q(tmp.At("gone.bas"))), QUrl::fromLocalFile(Q(single))});
    // Five things dropped give four entries. The folder yields three files, including the one in
    // its subfolder, the last file adds the fourth, and the three refused items neither stop the
    // drop nor bring up a message.
    QCOMPARE(Texts(list), (QStringList{Q(form), Q(mod), Q(cls), Q(single)}));

    // The filter is read at the drop: after switching, the same page is taken; the list keeps
    // what it had. A drop on the list itself counts as one on its inside.
    Find<QComboBox>(&w, "cboFileFilter")->setCurrentIndex(1);
    // Under the ASP filter the page is added and the .BAS file is refused this time. Its entry
    // from the first drop remains, so the list grows from four to five.
    DropPaths(list, {page, single});
    QCOMPARE(Texts(list), (QStringList{Q(form), Q(mod), Q(cls), Q(single), Q(page)}));
    // Entries gives the paths as byte strings, which must match the paths as they were written to
    // disk and not just the text on show.
    QCOMPARE(w.Entries(), (std::vector{form, mod, cls, single, page}));
    QVERIFY(prompts.messages.empty());
    // The hourglass must not be left behind once a drop has been handled.
    QVERIFY(w.cursor().shape() != Qt::WaitCursor);
}

void tst_frmFileList::dragEnterAcceptsOnlyFiles() {
    RecordingPrompts prompts;
    frmFileList w(prompts, settings_, nullptr);
    // In a Qt item view the drag and drop events arrive at the viewport, so the events are sent
    // there.
    QWidget* target = Find<QListWidget>(&w, "lstFiles")->viewport();

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp"))});
    QDragEnterEvent withFiles(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton,
                              Qt::NoModifier);
    QCoreApplication::sendEvent(target, &withFiles);
    QVERIFY(withFiles.isAccepted());
    // The source offers copying and moving, and the window must settle on copying: after a move,
    // the program that the files were dragged from may delete its originals.
    QCOMPARE(withFiles.dropAction(), Qt::CopyAction);

    QMimeData text;
    text.setText(QStringLiteral("some text"));
    QDragEnterEvent withText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &withText);
    QVERIFY(!withText.isAccepted());

    // Dropped anyway, text adds nothing.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Sent without an accepted drag before it, so the drop handler has to check the data itself
    // and cannot lean on the check at entry.
    QCoreApplication::sendEvent(target, &drop);
    QCOMPARE(Find<QListWidget>(&w, "lstFiles")->count(), 0);
}

void tst_frmFileList::clickFillsAnEmptyRootBox() {
    qm::test::TempFolder tmp;
    const std::string frm = tmp.Write("Src/Forms/frmMain.frm", "");
    const std::string bas = tmp.Write("Src/Main.bas", "");
    const std::string gone = tmp.Write("Src/gone.bas", "");

    RecordingPrompts prompts;
    frmFileList w(prompts, settings_, nullptr);
    auto* list = Find<QListWidget>(&w, "lstFiles");
    auto* root = Find<QLineEdit>(&w, "txtRootPath");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // On the empty area of an empty list: nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // Covers the double-click without an entry under it, which must neither fill the box nor fail
    // for want of a main window.
    DoubleClick(list, -1);
    QCOMPARE(root->text(), QString());

    DropPaths(list->viewport(), {gone, frm, bas});
    // Removed only after the drop, since a path that names nothing would not have been listed in
    // the first place.
    std::filesystem::remove(gone);

    // A file that vanished since it was listed leaves the box alone.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CenterOf(list, 0));
    // Shows that the click did arrive at the entry, so the box staying empty is due to the missing
    // file.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(root->text(), QString());

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CenterOf(list, 1));
    // The box receives the folder that holds the file itself, here Src/Forms, not the top of the
    // tree.
    QCOMPARE(root->text(), Q(tmp.At("Src/Forms")));

    // The box holds text now: a click on another entry leaves it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CenterOf(list, 2));
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(root->text(), Q(tmp.At("Src/Forms")));

    // Emptied by the user, the box is filled by the next click again, even on the same entry.
    root->clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CenterOf(list, 2));
    // The current row did not change between these two clicks, so the filling must hang on the
    // click and not on a change of the selection.
    QCOMPARE(root->text(), Q(tmp.At("Src")));
    QVERIFY(prompts.messages.empty());
}

// Enter on a selected entry does what a double-click on it does.
// A frame to a screen reader, as the main window is, not a client area.
void tst_frmFileList::isAFrameToAScreenReader() {
    RecordingPrompts prompts;
    qm::test::MemorySettings settings;
    frmFileList w(prompts, settings, nullptr);
    // The role is asked for through Qt's accessibility interface, the same way a screen reader
    // bridge obtains it.
    QCOMPARE(QAccessible::queryAccessibleInterface(&w)->role(), QAccessible::Window);
    QCOMPARE(QAccessible::queryAccessibleInterface(Find<QListWidget>(&w, "lstFiles"))->role(),
             QAccessible::List);
}

void tst_frmFileList::doubleClickHandsTheFileToTheMainWindow_data() {
    QTest::addColumn<bool>("byKeyboard");
    // Both rows run the same test body, so the keyboard way has to have every effect that is
    // checked for the mouse.
    QTest::newRow("double-click") << false;
    QTest::newRow("Enter") << true;
}

void tst_frmFileList::doubleClickHandsTheFileToTheMainWindow() {
    QFETCH(bool, byKeyboard);
    qm::test::TempFolder tmp;
    const std::string bas = tmp.Write("Src/Main.bas", kBas);
    const std::string frm = tmp.Write("Src/frmMain.frm", "VERSION 5.00\r\n");

    RecordingPrompts prompts;
    qm::test::ScriptedFileDialogs dialogs;
    qm::test::MemorySettings settings;
    frmQuillmark main(prompts, dialogs, settings);
    main.show();
    // Taken before anything is opened, to prove later that handing over a file leaves the caption
    // as it was.
    const QString caption = main.windowTitle();
    frmFileList w(prompts, settings, &main);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* list = Find<QListWidget>(&w, "lstFiles");
    // The order matters below: row 0 is the form and row 1 the module.
    DropPaths(list->viewport(), {frm, bas});
    auto* fileName = Find<QLineEdit>(&main, "txtFileName");
    auto* source = Find<SourceBox>(&main, "txtSource");
    // The keyboard way sets the current row without a click, so whatever follows comes from Enter
    // alone.
    const auto open = [&](int row) {
        if (byKeyboard) {
            list->setFocus();
            list->setCurrentRow(row);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            DoubleClick(list, row);
        }
    };

    open(1);

    QCOMPARE(fileName->text(), Q(bas));
    // Kept so that it can be compared with what the main window loads on its own for the same file
    // name.
    const QString handed = source->Text();
    QVERIFY2(handed.contains(QStringLiteral("'@desc Entry module")), qPrintable(handed));
    // The same text the main window takes itself when Enter is pressed in its file-name box.
    QTest::keyClick(fileName, Qt::Key_Return);
    QCOMPARE(source->Text(), handed);
    // Nothing parsed: the caption names no file. The first click ran Click.
    QCOMPARE(main.windowTitle(), caption);
    // Holds for both rows, so Enter fills the empty root box just as the click in a double-click
    // does.
    QCOMPARE(Find<QLineEdit>(&w, "txtRootPath")->text(), Q(tmp.At("Src")));

    // A main window closed by its close box is shown again with the file.
    main.close();
    // Closing only hides this main window, as the object is a local of the test. The project
    // window can therefore go on handing files to it.
    QVERIFY(!main.isVisible());
    open(0);
    QCOMPARE(fileName->text(), Q(frm));
    QVERIFY(source->Text().startsWith(QStringLiteral("VERSION 5.00")));
    QVERIFY(main.isVisible());
    QVERIFY(prompts.messages.empty());
}

void tst_frmFileList::doubleClickOnUnreadableFile() {
    qm::test::TempFolder tmp;
    // As root every permission lets a read through; this file opens but fails to read.
    const std::string broken = tmp.At("broken.bas");
    std::filesystem::create_symlink("/proc/self/mem", broken);
    const std::string bas = tmp.Write("Main.bas", kBas);

    RecordingPrompts prompts;
    qm::test::ScriptedFileDialogs dialogs;
    qm::test::MemorySettings settings;
    // Held by a pointer so that it can be destroyed while the project window lives on.
    auto main = std::make_unique<frmQuillmark>(prompts, dialogs, settings);
    main->show();
    frmFileList w(prompts, settings, main.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* list = Find<QListWidget>(&w, "lstFiles");
    DropPaths(list->viewport(), {bas, broken});
    auto* source = Find<SourceBox>(main.get(), "txtSource");

    DoubleClick(list, 0);
    // The box must hold text at this point; otherwise finding it empty after the failed read would
    // prove nothing.
    QVERIFY(!source->Text().isEmpty());
    DoubleClick(list, 1);

    // The name of the file that failed is still put into the box, and the old source is removed,
    // so name and text cannot belong to different files.
    QCOMPARE(Find<QLineEdit>(main.get(), "txtFileName")->text(), Q(broken));
    QCOMPARE(source->Text(), QString());
    // Exactly one message: the full path, a line break, then the number and text of the error.
    QCOMPARE(prompts.messages,
             (std::vector<RecordingPrompts::Shown>{
                 {broken + "\r\n57 : Device I/O error", qm::MessageIcon::Exclamation}}));

    // With the main window gone, a double-click does nothing.
    main.reset();
    DoubleClick(list, 0);
    // Still just the message from before, so a double-click without a main window is silent as
    // well as harmless.
    QCOMPARE(prompts.messages.size(), 1u);
}

void tst_frmFileList::clearThenGenerate() {
    qm::test::TempFolder tmp;
    const std::string bas = tmp.Write("Src/Main.bas", kBas);
    std::filesystem::create_directories(tmp.At("Docs"));

    RecordingPrompts prompts;
    frmFileList w(prompts, settings_, nullptr);
    auto* list = Find<QListWidget>(&w, "lstFiles");
    DropPaths(list->viewport(), {bas, bas});
    // Both folders are valid, so the empty list is the only thing left for Generate to object to.
    Find<QLineEdit>(&w, "txtRootPath")->setText(Q(tmp.At("Src")));
    Find<QLineEdit>(&w, "txtOutputPath")->setText(Q(tmp.At("Docs")));
    Find<QComboBox>(&w, "cboFileFilter")->setCurrentIndex(1);

    QTest::mouseClick(Find<QPushButton>(&w, "cmdClear"), Qt::LeftButton);
    QCOMPARE(list->count(), 0);
    // Only the list is emptied.
    QCOMPARE(Find<QLineEdit>(&w, "txtRootPath")->text(), Q(tmp.At("Src")));
    QCOMPARE(Find<QComboBox>(&w, "cboFileFilter")->currentIndex(), 1);

    QTest::mouseClick(Find<QPushButton>(&w, "cmdGenerate"), Qt::LeftButton);
    QCOMPARE(prompts.messages, (std::vector<RecordingPrompts::Shown>{
                                   {"Please choose some files.", qm::MessageIcon::Information}}));
    // The check for files comes before any writing: no page and no index may appear.
    QVERIFY(std::filesystem::is_empty(tmp.At("Docs")));
}

void tst_frmFileList::generateShortensTheBoxesWithTheHourglass() {
    qm::test::TempFolder tmp;
    const std::string bas = tmp.Write("Src/Main.bas", kBas);
    const std::string broken = tmp.At("Src/broken.bas");
    std::filesystem::create_symlink("/proc/self/mem", broken);
    std::filesystem::create_directories(tmp.At("Docs"));

    PointerPrompts prompts;
    frmFileList w(prompts, settings_, nullptr);
    // The recorder can be given its window only now, as the window was built with the recorder.
    prompts.window = &w;
    DropPaths(Find<QListWidget>(&w, "lstFiles"), {bas, broken});
    auto* root = Find<QLineEdit>(&w, "txtRootPath");
    auto* output = Find<QLineEdit>(&w, "txtOutputPath");
    // One box ends in a single slash and the other in two, to show that Generate takes off one
    // slash and not the whole run.
    root->setText(Q(tmp.At("Src/")));
    output->setText(Q(tmp.At("Docs//")));

    QTest::mouseClick(Find<QPushButton>(&w, "cmdGenerate"), Qt::LeftButton);

    QCOMPARE(root->text(), Q(tmp.At("Src")));
    QCOMPARE(output->text(), Q(tmp.At("Docs/")));
    const std::string warning = broken + "\r\n57 : Device I/O error";
    // The file that cannot be read brings its warning twice in one run and still does not end it:
    // "Done!" follows.
    QCOMPARE(prompts.messages,
             (std::vector<RecordingPrompts::Shown>{{warning, qm::MessageIcon::Exclamation},
                                                   {warning, qm::MessageIcon::Exclamation},
                                                   {"Done!", qm::MessageIcon::Information}}));
    // The hourglass while the files are read, the default pointer again for "Done!".
    QCOMPARE(prompts.hourglass, (std::vector<bool>{true, true, false}));
    QVERIFY(w.cursor().shape() != Qt::WaitCursor);
    const std::string index = qm::test::TempFolder::Read(tmp.At("Docs/index.htm"));
    // The link holds two slashes because the output text kept one, "Docs/", and another is put
    // before the page name. The visible name is the file's path with the root "Src" cut off, which
    // leaves the leading slash.
    QVERIFY(index.find("<a href=\"" + tmp.At("Docs//Main.bas.htm") +
                       "\">/Main.bas</a></td><td>Entry module&nbsp;") != std::string::npos);
    // A page is written even for the file whose contents could not be read.
    QVERIFY(std::filesystem::exists(tmp.At("Docs/broken.bas.htm")));
}

// Generate reads the ExtendedReading setting as it starts: the pages and the index rows are
// read in it.
void tst_frmFileList::generateReadsInTheStoredReading() {
    qm::test::TempFolder tmp;
    // The comments here carry no @desc mark. One stands below Option Explicit and one above a Sub,
    // and whether they count as descriptions depends on the reading chosen.
    const std::string bas = tmp.Write(
        "Src/Lead.bas", "Option Explicit\r\n' Lead module\r\nDim x\r\n' Adds.\r\nSub Add()\r\n");
    std::filesystem::create_directories(tmp.At("Docs"));
    // Both passes write to the same folder, so the second has to replace the page and the index of
    // the first for its checks to hold.
    for (const bool on : {false, true}) {
        settings_.SetExtendedReading(on);
        RecordingPrompts prompts;
        frmFileList w(prompts, settings_, nullptr);
        DropPaths(Find<QListWidget>(&w, "lstFiles"), {bas});
        Find<QLineEdit>(&w, "txtRootPath")->setText(Q(tmp.At("Src")));
        Find<QLineEdit>(&w, "txtOutputPath")->setText(Q(tmp.At("Docs")));
        QTest::mouseClick(Find<QPushButton>(&w, "cmdGenerate"), Qt::LeftButton);
        const std::string page = qm::test::TempFolder::Read(tmp.At("Docs/Lead.bas.htm"));
        const std::string index = qm::test::TempFolder::Read(tmp.At("Docs/index.htm"));
        // Compares whether the text was found with the setting itself, so the same line demands
        // the description when it is on and its absence when it is off.
        QCOMPARE(page.find("<h3>Method: Sub Add()</h3><br>\r\nAdds.<br>") != std::string::npos, on);
        QCOMPARE(index.find("</a></td><td>Lead module&nbsp;") != std::string::npos, on);
    }
    // The store is shared with the tests that follow, which expect the plain reading.
    settings_.SetExtendedReading(false);
}

// Every check of Generate, as the project generator's test runs them, and one run that passes
// them all.
void tst_frmFileList::generateFocus_data() {
    // An index is passed and not the check itself, so its type need not be registered with Qt's
    // meta-type system.
    QTest::addColumn<int>("check");  // the case of GenerateChecks(); -1 for the run that passes
    const std::vector<qm::test::GenerateCheck>& checks = qm::test::GenerateChecks();
    for (std::size_t i = 0; i < checks.size(); ++i) {
        QTest::newRow(checks[i].name) << static_cast<int>(i);
    }
    QTest::newRow("valid") << -1;
}

// The one message, the box texts when it is shown and after, and where the focus is.
void tst_frmFileList::generateFocus() {
    QFETCH(int, check);
    // Read below as: whether files are listed, the two box texts, the message, the focus, and the
    // box texts afterwards. The "@" is replaced by the temporary folder once that exists.
    const qm::test::GenerateCheck passing = {
        "valid", true, "@/Src", "@/Docs", "Done!", qm::GenerateFocus::Unchanged, "@/Src", "@/Docs"};
    // Both branches are objects that outlive the test body, so the reference stays valid and
    // nothing is copied.
    const qm::test::GenerateCheck& c =
        check < 0 ? passing : qm::test::GenerateChecks()[static_cast<std::size_t>(check)];
    qm::test::TempFolder tmp;
    const std::string bas = tmp.Write("Src/Main.bas", kBas);
    std::filesystem::create_directories(tmp.At("Docs"));

    BoxPrompts prompts;
    frmFileList w(prompts, settings_, nullptr);
    prompts.root = Find<QLineEdit>(&w, "txtRootPath");
    prompts.output = Find<QLineEdit>(&w, "txtOutputPath");
    if (c.entries) {
        DropPaths(Find<QListWidget>(&w, "lstFiles"), {bas});
    }
    prompts.root->setText(Q(tmp.Expand(c.root)));
    prompts.output->setText(Q(tmp.Expand(c.output)));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The focus starts elsewhere; a run that passes the checks leaves it there.
    Find<QComboBox>(&w, "cboFileFilter")->setFocus();

    // click() presses the button without giving it the focus, as a mouse click could. Otherwise
    // the unchanged case could not be told from a moved focus.
    Find<QPushButton>(&w, "cmdGenerate")->click();

    QCOMPARE(prompts.messages.size(), 1u);
    QCOMPARE(prompts.messages[0].text, c.message);
    const std::pair<QString, QString> after = {Q(tmp.Expand(c.rootAfter)),
                                               Q(tmp.Expand(c.outputAfter))};
    // The boxes must have their final text when the message appears, and the next comparison makes
    // sure that nothing alters them afterwards.
    QCOMPARE(prompts.shown[0], after);
    QCOMPARE(std::make_pair(prompts.root->text(), prompts.output->text()), after);
    const char* focus = c.focus == qm::GenerateFocus::RootPath     ? "txtRootPath"
                        : c.focus == qm::GenerateFocus::OutputPath ? "txtOutputPath"
                                                                   : "cboFileFilter";
    // This asks for the focus within the window, which holds even if the window is not the active
    // one.
    QVERIFY(w.focusWidget() != nullptr);
    QCOMPARE(w.focusWidget()->objectName(), QString::fromLatin1(focus));
    // A refused run must leave the folder empty. The valid run is left out because it does write
    // there.
    if (check >= 0) {
        QVERIFY(std::filesystem::is_empty(tmp.At("Docs")));
    }
}

void tst_frmFileList::generateShowsTheShortenedTextBeforeItsMessage_data() {
    QTest::addColumn<std::string>("root");  // "@" stands for the temporary folder
    QTest::addColumn<std::string>("output");
    QTest::addColumn<std::string>("rootShown");
    QTest::addColumn<std::string>("outputShown");
    // The root is what fails, yet the output text is expected shortened as well: both boxes are
    // treated before either folder is checked.
    QTest::newRow("missing root") << std::string("/nonexistent//") << std::string("@/Docs//")
                                  << std::string("/nonexistent/") << std::string("@/Docs/");
    QTest::newRow("missing output") << std::string("@/Src/") << std::string("@/nonexistent//")
                                    << std::string("@/Src") << std::string("@/nonexistent/");
}

void tst_frmFileList::generateShowsTheShortenedTextBeforeItsMessage() {
    QFETCH(std::string, root);
    QFETCH(std::string, output);
    QFETCH(std::string, rootShown);
    QFETCH(std::string, outputShown);
    qm::test::TempFolder tmp;
    const std::string bas = tmp.Write("Src/Main.bas", kBas);
    std::filesystem::create_directories(tmp.At("Docs"));

    BoxPrompts prompts;
    frmFileList w(prompts, settings_, nullptr);
    prompts.root = Find<QLineEdit>(&w, "txtRootPath");
    prompts.output = Find<QLineEdit>(&w, "txtOutputPath");
    DropPaths(Find<QListWidget>(&w, "lstFiles"), {bas});
    prompts.root->setText(Q(tmp.Expand(root)));
    prompts.output->setText(Q(tmp.Expand(output)));

    Find<QPushButton>(&w, "cmdGenerate")->click();

    QCOMPARE(prompts.messages.size(), 1u);
    // The same wording is used for both folders, so the message alone does not tell which one is
    // missing.
    QCOMPARE(prompts.messages[0].text,
             std::string("This folder does not exist. Please choose a valid folder."));
    QCOMPARE(prompts.shown[0].first, Q(tmp.Expand(rootShown)));
    QCOMPARE(prompts.shown[0].second, Q(tmp.Expand(outputShown)));
}

void tst_frmFileList::pathsThatAreNotUtf8PassAsTheirBytes() {
    qm::test::TempFolder tmp;
    // Latin-1 names, as old shares hold them: neither is valid UTF-8.
    const std::string direct = tmp.Write("caf\xe9.bas", kBas);
    const std::string folder = tmp.At("Alt\xe9");
    // Written as two literals because a hex escape takes in every hex digit that follows: "\xf6d"
    // would be read as one escape that includes the d.
    const std::string mod = std::string("M\xf6") + "d.bas";
    const std::string inFolder = tmp.Write("Alt\xe9/" + mod, kBas);
    std::filesystem::create_directories(tmp.At("Docs"));

    RecordingPrompts prompts;
    qm::test::ScriptedFileDialogs dialogs;
    qm::test::MemorySettings settings;
    auto main = std::make_unique<frmQuillmark>(prompts, dialogs, settings);
    main->show();
    frmFileList w(prompts, settings, main.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* list = Find<QListWidget>(&w, "lstFiles");

    // Dropped directly and found in a dropped folder: both listed with their own bytes.
    DropUrls(list->viewport(), {FileUrl(direct), FileUrl(folder)});
    // Comparing bytes is the point here. A path turned into a QString as UTF-8 and back would have
    // lost the single byte for the accented letter.
    QCOMPARE(w.Entries(), (std::vector{direct, inFolder}));

    // A double-click hands the file to the main window, whose Parse finds it; the click put
    // its folder into the root box.
    DoubleClick(list, 1);
    QVERIFY(Find<SourceBox>(main.get(), "txtSource")
                ->Text()
                .contains(QStringLiteral("'@desc Entry module")));
    Find<QAction>(main.get(), "mnuEditParse")->trigger();
    // No message means that Parse could open the file by the name in the box, although that name
    // went through a text control on its way.
    QCOMPARE(prompts.messages, std::vector<RecordingPrompts::Shown>{});
    QCOMPARE(main->windowTitle(), QStringLiteral("Quillmark 2.0.5 - ") + Q(mod));

    // Generate with that root: the page is written and the index links it under its name
    // without the root.
    Find<QLineEdit>(&w, "txtOutputPath")->setText(Q(tmp.At("Docs")));
    Find<QPushButton>(&w, "cmdGenerate")->click();
    QCOMPARE(prompts.messages,
             (std::vector<RecordingPrompts::Shown>{{"Done!", qm::MessageIcon::Information}}));
    const std::string index = qm::test::TempFolder::Read(tmp.At("Docs/index.htm"));
    // This file lies outside the root, so the index shows its full path, while the one below the
    // root is shown as "/" and its name. The pages of both still go straight into the output
    // folder.
    QVERIFY(index.find("\">" + direct + "</a>") != std::string::npos);
    QVERIFY(index.find("\">/" + mod + "</a>") != std::string::npos);
    QVERIFY(std::filesystem::exists(tmp.At("Docs/" + mod + ".htm")));
    QVERIFY(std::filesystem::exists(tmp.At("Docs/caf\xe9.bas.htm")));

    // Closed, the main window stores the path byte for byte; the next one parses it again.
    main->close();
    QCOMPARE(settings.Stored(qm::app::ExecutableName(), "frmQuillmark", "FileName"),
             std::optional<std::string>(inFolder));
    // The new main window is built before the old one is destroyed, and takes the file name from
    // the store alone.
    main = std::make_unique<frmQuillmark>(prompts, dialogs, settings);
    Find<QAction>(main.get(), "mnuEditParse")->trigger();
    // Still the single "Done!" from Generate, so parsing the restored path brought up no error.
    QCOMPARE(prompts.messages.size(), 1u);
    QCOMPARE(main->windowTitle(), QStringLiteral("Quillmark 2.0.5 - ") + Q(mod));
}

void tst_frmFileList::openProjectGivesOneWindow() {
    RecordingPrompts prompts;
    qm::test::ScriptedFileDialogs dialogs;
    qm::test::MemorySettings settings;
    frmQuillmark main(prompts, dialogs, settings);
    main.show();
    // The shortcut reaches its action only while the main window is active, so F7 must not be sent
    // earlier.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    auto* open = Find<QAction>(&main, "mnuFileOpenProject");
    QVERIFY(open->isEnabled());
    QCOMPARE(open->shortcut(), QKeySequence(Qt::Key_F7));

    // Goes through the application's top-level widgets, which include hidden ones, so a second
    // window would be found even if it were not on show.
    const auto projectWindows = [] {
        QList<frmFileList*> found;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<frmFileList*>(w)) {
                found << p;
            }
        }
        return found;
    };
    QVERIFY(projectWindows().isEmpty());

    QTest::keyClick(&main, Qt::Key_F7);
    QCOMPARE(projectWindows().size(), 1);
    // A QPointer turns null when its window is deleted, which is how the test notices later that
    // closing destroyed it.
    QPointer<frmFileList> first = projectWindows().first();
    QVERIFY(first->isVisible());
    QVERIFY(first->parentWidget() == nullptr);
    QVERIFY(!first->isModal());

    // Again while it is open, also after it was hidden behind: the same window, shown.
    first->hide();
    // The main window has to be the active one again before each F7, since opening the project
    // window may have taken that from it.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_F7);
    QCOMPARE(projectWindows().size(), 1);
    QVERIFY(projectWindows().first() == first);
    QVERIFY(first->isVisible());

    // Minimized, it comes back.
    first->showMinimized();
    // Minimizing may pass through the window system and take effect later, so the state is polled
    // and not read once.
    QTRY_VERIFY(first->isMinimized());
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_F7);
    QCOMPARE(projectWindows().size(), 1);
    QVERIFY(!first->isMinimized());
    QVERIFY(first->isVisible());

    // Closed, it stores its size and goes; the next opening is a new window with an empty list.
    qm::test::TempFolder tmp;
    // Gives the first window an entry, so that the empty list further down proves a fresh window
    // and not the old one reopened.
    DropPaths(Find<QListWidget>(first, "lstFiles"), {tmp.Write("a.bas", "")});
    first->close();
    // The deletion may wait for the event loop, so the pointer is polled until it is null.
    QTRY_VERIFY(first.isNull());
    QVERIFY(settings.Stored(qm::app::ExecutableName(), "frmFileList", "Height").has_value());
    open->trigger();
    QCOMPARE(projectWindows().size(), 1);
    QCOMPARE(Find<QListWidget>(projectWindows().first(), "lstFiles")->count(), 0);
    // Deleted by hand while the main window, the prompts and the settings still exist, as these
    // locals are destroyed when the test returns.
    delete projectWindows().first();
}

QM_UI_TEST_MAIN(tst_frmFileList)
#include "tst_frmFileList.moc"
