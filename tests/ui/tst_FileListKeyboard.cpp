// The project window without a mouse: Add Files..., Add Folder..., Remove and Clear on the
// list, the folder buttons in the path boxes, and Generate from a list filled by keys alone.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WindowFixtures.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/FileDialogs.h"
#include "ui/windows/frmFileList.h"

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

using qm::test::DropPaths;
using qm::test::Find;
using qm::test::Q;
using qm::test::RecordingPrompts;
using qm::test::ScriptedFileDialogs;
using qm::test::TempFolder;

const char* const kBas =
    "Attribute VB_Name = \"Main\"\r\n'@desc Entry module\r\nOption Explicit\r\n";
const char* const kCls = "'@desc A class\r\n'@author Ann\r\nPublic Sub Go()\r\nEnd Sub\r\n";

// Every file below a folder with its bytes, by its name relative to the folder.
std::map<std::string, std::string> Files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) {
            files[e.path().lexically_relative(folder).native()] = TempFolder::Read(e.path());
        }
    }
    return files;
}

// The entries with each run of files straight in `folder` sorted: the platform lists a
// folder's files in an order of its own.
std::vector<std::string> InFolderOrder(std::vector<std::string> entries,
                                       const std::string& folder) {
    const auto inFolder = [&](const std::string& p) {
        return std::filesystem::path(p).parent_path() == folder;
    };
    for (auto run = entries.begin(); run != entries.end();) {
        auto end = std::find_if_not(run, entries.end(), inFolder);
        std::sort(run, end);
        run = end == run ? end + 1 : end;
    }
    return entries;
}

// The project's sources: a folder with a subfolder, a page of the other kind, and a Latin-1
// name that is not valid UTF-8.
struct Sources {
    TempFolder tmp;
    std::string mod = tmp.Write("Src/P/Module1.bas", kBas);
    std::string form = tmp.Write("Src/P/Form1.frm", "VERSION 5.00\r\n'@desc The form\r\n");
    std::string cls = tmp.Write("Src/P/Sub/Class1.cls", kCls);
    std::string page = tmp.Write("Src/page.asp", "<%\r\n'@desc A page\r\n%>\r\n");
    std::string latin = tmp.Write("Src/caf\xe9.bas", kBas);
    std::string folder = tmp.At("Src/P");

    std::string Named(const QString& name) const {
        if (name == QLatin1String("file")) {
            return mod;
        }
        if (name == QLatin1String("folder")) {
            return folder;
        }
        if (name == QLatin1String("other kind")) {
            return page;
        }
        return latin;
    }
};

class Window {
  public:
    Window() : w(prompts, dialogs, settings, nullptr) {
        w.show();
        if (!QTest::qWaitForWindowActive(&w)) {
            qWarning("the project window did not become active");
        }
        list()->setFocus();
    }
    QListWidget* list() { return Find<QListWidget>(&w, "lstFiles"); }
    QLineEdit* box(const char* name) { return Find<QLineEdit>(&w, name); }
    void press(QWidget* at, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        at->setFocus();
        QTest::keyClick(at, key, mods);
    }

    RecordingPrompts prompts;
    ScriptedFileDialogs dialogs;
    qm::test::MemorySettings settings;
    frmFileList w;
};

}  // namespace

class tst_FileListKeyboard : public QObject {
    Q_OBJECT

  private slots:
    void contextMenu();
    void shiftF10OpensTheContextMenu();
    void dialogsCollectAsADrop_data();
    void dialogsCollectAsADrop();
    void dialogsAreShownForTheWindow();
    void listKeysWorkOnlyInTheList();
    void deleteRemovesTheSelection();
    void keysWorkFromTheFirstFocus_data();
    void keysWorkFromTheFirstFocus();
    void folderButtonsFillTheBoxes();
    void generateFromKeysEqualsGenerateFromADrop();
};

void tst_FileListKeyboard::contextMenu() {
    Window win;
    QCOMPARE(win.list()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList items;
    for (const QAction* a : win.list()->actions()) {
        QString item = a->isSeparator() ? QStringLiteral("-") : a->text();
        if (!a->shortcut().isEmpty()) {
            item += QLatin1Char(' ') + a->shortcut().toString();
        }
        items << item;
    }
    QCOMPARE(items, (QStringList{"Add Files... Ins", "Add Folder... Shift+Ins", "-", "Remove Del",
                                 "Clear"}));
}

// Shift+F10 opens the list's context menu, with its entries, as the Menu key does (whose menu
// the window system's key handling makes, out of a test's reach).
void tst_FileListKeyboard::shiftF10OpensTheContextMenu() {
    Sources src;
    Window win;
    DropPaths(win.list()->viewport(), {src.mod, src.cls});
    win.list()->setCurrentRow(1);
    QStringList shown;
    // The menu runs its own loop: it is read and closed from there.
    QTimer::singleShot(0, [&shown] {
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (const QAction* a : menu->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        menu->close();
    });
    win.press(win.list(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_COMPARE(shown, (QStringList{"Add Files...", "Add Folder...", "-", "Remove", "Clear"}));
}

void tst_FileListKeyboard::dialogsCollectAsADrop_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QStringList>("expected");  // the folder's own files in the platform's order
    const QStringList walked{"Module1", "Form1", "Class1"};
    for (const char* command : {"Add Files", "Add Folder"}) {
        const QString c = QString::fromLatin1(command);
        QTest::addRow("%s: a file", command) << c << QStringList{"file"} << QStringList{"Module1"};
        QTest::addRow("%s: a folder", command) << c << QStringList{"folder"} << walked;
        QTest::addRow("%s: a file of the other kind", command)
            << c << QStringList{"other kind"} << QStringList{};
        QTest::addRow("%s: a name that is not UTF-8", command)
            << c << QStringList{"not UTF-8"} << QStringList{"not UTF-8"};
        QTest::addRow("%s: cancelled", command) << c << QStringList{} << QStringList{};
    }
    QTest::newRow("Add Files: all four at once")
        << "Add Files" << QStringList{"file", "folder", "other kind", "not UTF-8"}
        << QStringList{"Module1", "Module1", "Form1", "Class1", "not UTF-8"};
}

void tst_FileListKeyboard::dialogsCollectAsADrop() {
    QFETCH(QString, command);
    QFETCH(QStringList, answer);
    QFETCH(QStringList, expected);
    Sources src;
    std::vector<std::string> paths;
    for (const QString& name : answer) {
        paths.push_back(src.Named(name));
    }

    Window keys;
    if (command == QLatin1String("Add Files")) {
        keys.dialogs.filesAnswers.push_back(paths);
        keys.press(keys.list(), Qt::Key_Insert);
        QCOMPARE(keys.dialogs.filesShown.size(), 1u);
    } else {
        if (!paths.empty()) {
            keys.dialogs.folderAnswers.push_back(paths.front());
        }
        keys.press(keys.list(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(keys.dialogs.folderShown.size(), 1u);
    }

    Window dropped;
    DropPaths(dropped.list()->viewport(), paths);
    QCOMPARE(keys.w.Entries(), dropped.w.Entries());

    // What a drop of these collects, spelled out: the folder walked, the other kind left out.
    std::vector<std::string> want;
    for (const QString& name : expected) {
        want.push_back(name == QLatin1String("Module1")  ? src.mod
                       : name == QLatin1String("Form1")  ? src.form
                       : name == QLatin1String("Class1") ? src.cls
                                                         : src.Named(name));
    }
    QCOMPARE(InFolderOrder(keys.w.Entries(), src.folder), InFolderOrder(want, src.folder));
    QVERIFY(keys.prompts.messages.empty());
    QVERIFY(keys.w.cursor().shape() != Qt::WaitCursor);
}

void tst_FileListKeyboard::dialogsAreShownForTheWindow() {
    Sources src;
    Window win;
    const QList<FileFilter> filters{
        {"Visual Basic (*.frm, *.bas, *.cls, *.ctl)", "*.frm; *.bas; *.cls; *.ctl"},
        {"ASP (*.asp, *.inc)", "*.asp; *.inc"},
        {"All Files (*.*)", "*.*"}};

    // The entry of the filter box chosen, no start folder the first time.
    win.press(win.list(), Qt::Key_Insert);
    QCOMPARE(win.dialogs.filesShown.back().caption, QStringLiteral("Add Files"));
    QCOMPARE(win.dialogs.filesShown.back().filters, filters);
    QCOMPARE(win.dialogs.filesShown.back().filterIndex, 1);
    QCOMPARE(win.dialogs.filesShown.back().folder, std::string());

    // Then the root path box's folder, until a choice was made; then the folder chosen from.
    Find<QComboBox>(&win.w, "cboFileFilter")->setCurrentIndex(1);
    win.box("txtRootPath")->setText(Q(src.tmp.At("Src")));
    win.dialogs.filesAnswers.push_back({src.page});
    win.press(win.list(), Qt::Key_Insert);
    QCOMPARE(win.dialogs.filesShown.back().filterIndex, 2);
    QCOMPARE(win.dialogs.filesShown.back().folder, src.tmp.At("Src"));
    QCOMPARE(win.w.Entries(), std::vector<std::string>{src.page});

    win.dialogs.folderAnswers.push_back(src.tmp.At("Src/P/Sub"));
    win.press(win.list(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(win.dialogs.folderShown.back().caption, QStringLiteral("Add Folder"));
    QCOMPARE(win.dialogs.folderShown.back().folder, src.tmp.At("Src"));
    win.press(win.list(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(win.dialogs.folderShown.back().folder, src.tmp.At("Src/P"));
}

void tst_FileListKeyboard::listKeysWorkOnlyInTheList() {
    Window win;
    // In a path box these keys edit the text: Shift+Insert pastes, Delete deletes.
    QLineEdit* root = win.box("txtRootPath");
    root->setText(QStringLiteral("/src"));
    root->setCursorPosition(0);
    win.press(root, Qt::Key_Insert);
    win.press(root, Qt::Key_Insert, Qt::ShiftModifier);
    win.press(root, Qt::Key_Delete);
    QVERIFY(win.dialogs.filesShown.empty());
    QVERIFY(win.dialogs.folderShown.empty());
    QCOMPARE(root->text(), QStringLiteral("src"));
}

void tst_FileListKeyboard::deleteRemovesTheSelection() {
    Sources src;
    Window win;
    DropPaths(win.list()->viewport(),
              {src.mod, src.page, src.latin, src.cls});  // the page is refused
    QListWidget* list = win.list();
    QCOMPARE(list->count(), 3);

    // Nothing selected: nothing goes.
    list->clearSelection();
    win.press(list, Qt::Key_Delete);
    QCOMPARE(win.w.Entries(), (std::vector{src.mod, src.latin, src.cls}));

    // The selected entry goes and the one after it is selected, so Delete goes on down.
    list->setCurrentRow(1);
    QVERIFY(list->item(1)->isSelected());
    win.press(list, Qt::Key_Delete);
    QCOMPARE(win.w.Entries(), (std::vector{src.mod, src.cls}));
    win.press(list, Qt::Key_Delete);
    QCOMPARE(win.w.Entries(), (std::vector{src.mod}));

    // Clear from the menu empties the list, as the button does; the boxes stay.
    win.box("txtRootPath")->setText(QStringLiteral("/keep"));
    Find<QAction>(&win.w, "mnuListClear")->trigger();
    QCOMPARE(list->count(), 0);
    QCOMPARE(win.box("txtRootPath")->text(), QStringLiteral("/keep"));
}

// The list, reached by the keyboard, selects the entry it shows the focus frame on, so Enter
// and Delete work without an arrow key first; reached by a click, the entry clicked.
void tst_FileListKeyboard::keysWorkFromTheFirstFocus_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("removed");  // the entry Delete then removes
    QTest::newRow("Tab") << "tab" << 0;
    QTest::newRow("Shift+Tab") << "backtab" << 0;
    QTest::newRow("its label's access key") << "buddy" << 0;
    QTest::newRow("a click on the second entry") << "click" << 1;
}

void tst_FileListKeyboard::keysWorkFromTheFirstFocus() {
    QFETCH(QString, how);
    QFETCH(int, removed);
    Sources src;
    Window win;
    QListWidget* list = win.list();
    DropPaths(list->viewport(), {src.mod, src.latin, src.cls});
    QCOMPARE(list->count(), 3);
    list->clearSelection();
    QLineEdit* root = win.box("txtRootPath");
    root->setFocus();
    QVERIFY(root->hasFocus());
    if (how == QLatin1String("tab")) {
        // From the last control round to the first.
        Find<QPushButton>(&win.w, "cmdGenerate")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else if (how == QLatin1String("backtab")) {
        QTest::keyClick(root, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (how == QLatin1String("buddy")) {
        list->clearFocus();
        list->setFocus(Qt::ShortcutFocusReason);
    } else {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
    }
    QTRY_VERIFY(list->hasFocus());
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->currentRow(), removed);
    // Only a click is a click: the focus alone leaves the Root Path box empty.
    QCOMPARE(root->text().isEmpty(), how != QLatin1String("click"));
    const std::vector<std::string> before = win.w.Entries();
    QTest::keyClick(list, Qt::Key_Delete);
    std::vector<std::string> after = before;
    after.erase(after.begin() + removed);
    QCOMPARE(win.w.Entries(), after);
}

void tst_FileListKeyboard::folderButtonsFillTheBoxes() {
    Sources src;
    Window win;
    std::filesystem::create_directories(src.tmp.At("Docs\xe9"));
    const std::string docs = src.tmp.At("Docs\xe9");
    for (const char* name : {"txtRootPath", "txtOutputPath"}) {
        QLineEdit* box = win.box(name);
        // The button sits inside the box; the box keeps its design place.
        const QRect place = box->geometry();
        const QList<QToolButton*> buttons = box->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 1);
        QVERIFY(buttons.front()->isVisible());
        QVERIFY(box->geometry().contains(buttons.front()->geometry().translated(box->pos())));
        QCOMPARE(box->geometry(), place);
    }

    // F4 in the root box: the dialog starts at the box's folder; the choice replaces the text
    // as typing would, so Undo brings the old text back.
    QLineEdit* root = win.box("txtRootPath");
    root->setText(Q(src.tmp.At("Src")));
    win.dialogs.folderAnswers.push_back(src.folder);
    win.press(root, Qt::Key_F4);
    QCOMPARE(win.dialogs.folderShown.back().caption, QStringLiteral("Root Path"));
    QCOMPARE(win.dialogs.folderShown.back().folder, src.tmp.At("Src"));
    QCOMPARE(root->text(), Q(src.folder));
    QTest::keyClick(root, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(root->text(), Q(src.tmp.At("Src")));

    // The output box's button, clicked, with a folder whose name is not UTF-8; a cancel
    // leaves the box alone.
    QLineEdit* output = win.box("txtOutputPath");
    win.dialogs.folderAnswers.push_back(docs);
    QTest::mouseClick(output->findChildren<QToolButton*>().front(), Qt::LeftButton);
    QCOMPARE(win.dialogs.folderShown.back().caption, QStringLiteral("Output Path"));
    QCOMPARE(output->text(), Q(docs));
    win.press(output, Qt::Key_F4);
    QCOMPARE(output->text(), Q(docs));

    // Generate writes into that very folder.
    DropPaths(win.list()->viewport(), {src.mod});
    Find<QPushButton>(&win.w, "cmdGenerate")->click();
    QCOMPARE(win.prompts.messages,
             (std::vector<RecordingPrompts::Shown>{{"Done!", qm::MessageIcon::Information}}));
    QVERIFY(std::filesystem::exists(docs + "/index.htm"));
    QVERIFY(std::filesystem::exists(docs + "/Module1.bas.htm"));
}

void tst_FileListKeyboard::generateFromKeysEqualsGenerateFromADrop() {
    Sources src;
    const std::string docs = src.tmp.At("Docs");
    std::filesystem::create_directories(docs);
    const std::vector<std::string> chosen{src.latin, src.page, src.mod};

    // By keys alone: files, a folder, both path boxes, then Tab to Generate and Enter.
    std::map<std::string, std::string> byKeys;
    {
        Window win;
        win.dialogs.filesAnswers.push_back(chosen);
        win.press(win.list(), Qt::Key_Insert);
        win.dialogs.folderAnswers.push_back(src.folder);
        win.press(win.list(), Qt::Key_Insert, Qt::ShiftModifier);
        win.dialogs.folderAnswers.push_back(src.tmp.At("Src/"));
        win.press(win.box("txtRootPath"), Qt::Key_F4);
        win.dialogs.folderAnswers.push_back(docs);
        win.press(win.box("txtOutputPath"), Qt::Key_F4);
        QWidget* at = win.box("txtOutputPath");
        while (at->objectName() != QLatin1String("cmdGenerate")) {
            QTest::keyClick(at, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != at);
            at = QApplication::focusWidget();
        }
        QTest::keyClick(at, Qt::Key_Return);
        QCOMPARE(win.prompts.messages,
                 (std::vector<RecordingPrompts::Shown>{{"Done!", qm::MessageIcon::Information}}));
        byKeys = Files(docs);
    }
    std::filesystem::remove_all(docs);
    std::filesystem::create_directories(docs);

    // The same paths dropped, in one drop and then another, and the boxes typed.
    {
        Window win;
        DropPaths(win.list()->viewport(), chosen);
        DropPaths(win.list()->viewport(), {src.folder});
        QTest::keyClicks(win.box("txtRootPath"), Q(src.tmp.At("Src/")));
        QTest::keyClicks(win.box("txtOutputPath"), Q(docs));
        Find<QPushButton>(&win.w, "cmdGenerate")->click();
        QCOMPARE(win.prompts.messages,
                 (std::vector<RecordingPrompts::Shown>{{"Done!", qm::MessageIcon::Information}}));
    }
    QCOMPARE(Files(docs), byKeys);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : byKeys) {
        names.push_back(name);
    }
    QCOMPARE(names, (std::vector<std::string>{"Class1.cls.htm", "Form1.frm.htm", "Module1.bas.htm",
                                              "caf\xe9.bas.htm", "index.htm"}));
}

QM_UI_TEST_MAIN(tst_FileListKeyboard)
#include "tst_FileListKeyboard.moc"
