// The Qt prompts and file dialogs.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/ByteFileDialog.h"
#include "ui/platform/ByteText.h"
#include "ui/platform/FileDialogs.h"
#include "ui/platform/PathText.h"
#include "ui/platform/QtFileDialogs.h"
#include "ui/platform/QtPrompts.h"
#include "ui/windows/FileListActions.h"

using qm::test::WhenModalOpens;

// Exercises the message boxes and file dialogs in two ways. Some tests build a dialog without
// showing it, set it up through the same configuring calls the program uses, and read it back
// through child widgets found by object name. The others arm WhenModalOpens first and then make
// the blocking call, so the callback answers the dialog while that call waits, and the results are
// compared once it returns. Slots ending in _data supply the rows for the slot of the same name.
// The process's current folder is changed by the last test, which puts it back.
class tst_Dialogs : public QObject {
    Q_OBJECT

  private slots:
    void messageBoxes_data();
    void messageBoxes();
    void askRetry_data();
    void askRetry();
    void parseFilter();
    void openDialogSetUp();
    void saveDialogSetUp();
    void dialogsListEveryName_data();
    void dialogsListEveryName();
    void choiceDialogsTakeNamesThatAreNotUtf8();
    void dialogsStartAtHomeWithoutAFolder();
};

void tst_Dialogs::messageBoxes_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("expectedIcon");
    QTest::newRow("information") << int(qm::MessageIcon::Information)
                                 << int(QMessageBox::Information);
    QTest::newRow("exclamation") << int(qm::MessageIcon::Exclamation) << int(QMessageBox::Warning);
    QTest::newRow("none") << int(qm::MessageIcon::None) << int(QMessageBox::NoIcon);
}

void tst_Dialogs::messageBoxes() {
    QFETCH(int, icon);
    QFETCH(int, expectedIcon);
    QString title, text;
    // -1 is no QMessageBox icon, so the comparison below fails if the callback never got as far as
    // reading the box.
    int shownIcon = -1;
    QStringList buttons;
    // Armed before ShowMessage, which does not return while the box is open. The box can only be
    // read in here, so its values are copied out and compared afterwards.
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        shownIcon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            buttons << b->text();
        }
        box->accept();
    });
    QtPrompts prompts;
    // A path that looks like markup is still shown as typed, and CR LF breaks the line once.
    prompts.ShowMessage("<b>C:/x.bas</b>\r\n53 : File not found",
                        static_cast<qm::MessageIcon>(icon));
    QCOMPARE(title, QStringLiteral("Quillmark"));
    QCOMPARE(text, QStringLiteral("<b>C:/x.bas</b>\n53 : File not found"));
    QCOMPARE(shownIcon, expectedIcon);
    QCOMPARE(buttons.size(), 1);
}

void tst_Dialogs::askRetry_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("retry");
    QTest::newRow("Retry") << int(QMessageBox::Retry) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    // -1 stands for no button: it makes the callback press Escape instead, which has to give the
    // same answer as Cancel.
    QTest::newRow("Esc") << -1 << false;
}

void tst_Dialogs::askRetry() {
    QFETCH(int, answer);
    QFETCH(bool, retry);
    QString title;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        // button() gives null for a button the box does not have, so these two checks also guard
        // the click below.
        QVERIFY(box->button(QMessageBox::Retry));
        QVERIFY(box->button(QMessageBox::Cancel));
        if (answer < 0) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            box->button(static_cast<QMessageBox::StandardButton>(answer))->click();
        }
    });
    QtPrompts prompts;
    QCOMPARE(prompts.AskRetry("Permission denied"), retry);
    QCOMPARE(title, QStringLiteral("Quillmark"));
}

// The text alternates label and patterns between bars. Four parts make two entries, and "*.bas;
// *.cls" stays one string inside its entry; three parts make one entry and the last is dropped; an
// empty text gives an empty list.
void tst_Dialogs::parseFilter() {
    const QList<FileFilter> expected{{"All Files (*.*)", "*.*"}, {"Basic (*.bas)", "*.bas; *.cls"}};
    QCOMPARE(FileDialogs::ParseFilter("All Files (*.*)|*.*|Basic (*.bas)|*.bas; *.cls"), expected);
    // A label without its patterns is no entry.
    QCOMPARE(FileDialogs::ParseFilter("All Files (*.*)|*.*|dangling"),
             QList<FileFilter>({{"All Files (*.*)", "*.*"}}));
    QVERIFY(FileDialogs::ParseFilter(QString()).isEmpty());
}

// A round trip without showing the dialog: ConfigureOpen carries the state into the widgets, the
// test changes them as a user would, and ReadOpenResult carries them back into the same state.
void tst_Dialogs::openDialogSetUp() {
    qm::test::TempFolder tmp;
    const std::string orders = tmp.Write("Orders.bas", "");
    tmp.Write("logo.bmp", "");
    OpenDialogState state;
    state.filters = {{"All Files (*.*)", "*.*"},
                     {"Visual Basic (*.frm, *.bas, *.cls, *.ctl)", "*.frm; *.bas; *.cls; *.ctl"},
                     {"(*.bmp)", "*.bmp"}};
    // Counted from 1, unlike the list and the combo box: 2 selects filters[1], the Visual Basic
    // entry.
    state.filterIndex = 2;
    state.fileName = ByteText::FromBytes(orders);
    state.existingOnly = true;

    ByteFileDialog dialog(nullptr, "Open", ByteFileDialog::Mode::ExistingFile);
    QtFileDialogs::ConfigureOpen(dialog, state);
    // The labels are shown as the window gives them, the entry kept, the file's folder listed
    // with the file chosen.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->count(), 3);
    QCOMPARE(types->itemText(0), QStringLiteral("All Files (*.*)"));
    QCOMPARE(types->itemText(2), QStringLiteral("(*.bmp)"));
    QCOMPARE(types->currentText(), state.filters[1].label);
    QCOMPARE(dialog.Folder(), tmp.Path());
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The box holds the bare name; the folder part of the path went to Folder().
    QCOMPARE(name->text(), QStringLiteral("Orders.bas"));

    // Choosing another entry and a file is what the next use starts with.
    types->setCurrentIndex(2);
    name->setText(QStringLiteral("logo.bmp"));
    // The name typed is relative, so it is taken from the folder listed. logo.bmp was written
    // there above, which lets a dialog for existing files accept it.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QtFileDialogs::ReadOpenResult(dialog, state);
    // Combo index 2 comes back as 3, since the state counts from 1.
    QCOMPARE(state.filterIndex, 3);
    QCOMPARE(PathText::Locate(state.fileName), tmp.At("logo.bmp"));
}

void tst_Dialogs::saveDialogSetUp() {
    QFileDialog first;
    QtFileDialogs::ConfigureSave(first, QString());
    QCOMPARE(first.acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(first.nameFilters().size() <= 1);  // no filter of our own
    // Replacing a file is confirmed before the dialog accepts.
    QVERIFY(!first.testOption(QFileDialog::DontConfirmOverwrite));

    // The file need not exist: a save dialog may propose a name that is still to be written.
    const QString last = QDir::temp().filePath(QStringLiteral("report.htm"));
    QFileDialog next;
    QtFileDialogs::ConfigureSave(next, last);
    // value(0) gives an empty string when nothing is selected, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(next.selectedFiles().value(0), last);
}

// What the dialogs list of a folder: every name the file system has, UTF-8 or not, folders
// first, files by the type chosen (ASCII letters in either case), hidden ones left out.
void tst_Dialogs::dialogsListEveryName_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QStringList>("listed");
    const int files = int(ByteFileDialog::Mode::ExistingFiles);
    QTest::newRow("Visual Basic files")
        << files << 1
        << QStringList{"Alt\u00e9", "Sub", "caf\u00e9.bas", "Form1.FRM", "Module1.bas"};
    QTest::newRow("ASP files") << files << 2 << QStringList{"Alt\u00e9", "Sub", "page.asp"};
    QTest::newRow("all files") << files << 3
                               << QStringList{"Alt\u00e9", "Sub",          "caf\u00e9.bas",
                                              "Form1.FRM", "Module1.bas",  "notes",
                                              "page.asp",  "\u00fcber.txt"};
    QTest::newRow("one file") << int(ByteFileDialog::Mode::ExistingFile) << 1
                              << QStringList{"Alt\u00e9", "Sub", "caf\u00e9.bas", "Form1.FRM",
                                             "Module1.bas"};
    // Filter index 0 means that no filters are set at all; the test skips SetFilters for it.
    QTest::newRow("folders") << int(ByteFileDialog::Mode::Folder) << 0
                             << QStringList{"Alt\u00e9", "Sub"};
}

void tst_Dialogs::dialogsListEveryName() {
    QFETCH(int, mode);
    QFETCH(int, filterIndex);
    QFETCH(QStringList, listed);
    qm::test::TempFolder tmp;
    tmp.Write("Module1.bas", "");
    tmp.Write("Form1.FRM", "");
    tmp.Write("caf\xe9.bas", "");  // Latin-1
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the b
    // and e of "ber" would be read as part of \xbc.
    tmp.Write(
        "\xc3\xbc"
        "ber.txt",
        "");  // UTF-8
    tmp.Write("page.asp", "");
    tmp.Write("notes", "");
    // Its ending matches the Visual Basic patterns, so only the leading dot can keep it out of the
    // list.
    tmp.Write(".hidden.bas", "");
    // Writing a file inside is what creates the folder. x.bas itself is in no expected list, as
    // only the folder's direct contents are shown.
    tmp.Write("Alt\xe9/x.bas", "");
    tmp.Write("Sub/y.bas", "");
    ByteFileDialog dialog(nullptr, "Add Files", static_cast<ByteFileDialog::Mode>(mode));
    if (filterIndex > 0) {
        dialog.SetFilters(FileListActions::FileFilters(), filterIndex);
    }
    // The list is read straight after this call with no event loop in between, so it must be
    // filled by the time SetFolder returns.
    dialog.SetFolder(tmp.Path());
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listView"));
    QVERIFY(list);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        shown << list->item(i)->text();
    }
    QCOMPARE(shown, listed);
}

// Through the desktop's dialogs as a user goes: into a folder whose name is not UTF-8, a file
// there chosen, and the bytes given back as the file system names them.
void tst_Dialogs::choiceDialogsTakeNamesThatAreNotUtf8() {
    qm::test::TempFolder tmp;
    const std::string file = tmp.Write("Alt\xe9/caf\xe9.bas", "");
    const std::string folder = tmp.At("Alt\xe9");
    // Double-clicks the folder, then selects `pick` there (the folder itself when empty) and
    // presses Open.
    const auto choose = [](const QString& pick) {
        // `pick` is captured by value: the callback runs after choose() has returned, when the
        // caller's temporary string is gone. Each choose() therefore comes just before the one
        // dialog call it answers.
        WhenModalOpens([pick](QWidget* modal) {
            auto* dialog = qobject_cast<ByteFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("listView"));
            // The byte E9 is not valid UTF-8 here and is shown as its Latin-1 letter, so the
            // folder is looked up by that text.
            const QList<QListWidgetItem*> alt = list->findItems("Alt\u00e9", Qt::MatchExactly);
            QCOMPARE(alt.size(), 1);
            if (pick.isEmpty()) {
                list->setCurrentItem(alt.front());
            } else {
                // Going into the folder refills the list, so the file can be searched for only
                // after this.
                emit list->itemDoubleClicked(alt.front());
                const QList<QListWidgetItem*> files = list->findItems(pick, Qt::MatchExactly);
                QCOMPARE(files.size(), 1);
                list->setCurrentItem(files.front());
            }
            QTest::keyClick(list, Qt::Key_Return);
            // If Return did not close the dialog, rejecting it lets the waiting call return, and
            // the comparison after it fails instead of the test hanging.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
    };
    QtFileDialogs dialogs;
    const QList<FileFilter> filters = FileListActions::FileFilters();

    choose(QStringLiteral("caf\u00e9.bas"));
    QCOMPARE(dialogs.GetOpenFileNames(nullptr, "Add Files", filters, 1, tmp.Path()),
             std::vector<std::string>{file});
    choose(QString());
    QCOMPARE(dialogs.GetExistingFolder(nullptr, "Add Folder", tmp.Path()),
             std::optional<std::string>(folder));
    // The main window's open dialog too: the name it gives is found on disk.
    OpenDialogState open;
    open.filters = filters;
    open.filterIndex = 1;
    // The closing slash makes this a folder with no file name, so the dialog starts in the
    // temporary folder, where the callback expects to find the subfolder.
    open.fileName = ByteText::FromBytes(tmp.Path() + "/");
    open.existingOnly = true;
    choose(QStringLiteral("caf\u00e9.bas"));
    QVERIFY(dialogs.GetOpenFileName(nullptr, open));
    // The state holds text, not bytes; Locate has to lead from it back to the path with the E9
    // bytes that is on disk.
    QCOMPARE(PathText::Locate(open.fileName), file);
}

// A dialog given no folder starts in the home folder, never in the folder the program was
// started from.
void tst_Dialogs::dialogsStartAtHomeWithoutAFolder() {
    qm::test::TempFolder tmp;
    const QString cwd = QDir::currentPath();
    // Makes the current folder differ from home, so a dialog that fell back to it would be
    // noticed.
    QDir::setCurrent(QString::fromStdString(tmp.Path()));
    // Folder() gives bytes, so the home path is encoded as a file name before the two are
    // compared.
    const std::string home = QFile::encodeName(QDir::homePath()).toStdString();
    for (const auto mode : {ByteFileDialog::Mode::ExistingFile, ByteFileDialog::Mode::ExistingFiles,
                            ByteFileDialog::Mode::Folder}) {
        ByteFileDialog dialog(nullptr, "Add Files", mode);
        dialog.SetFolder({});
        QCOMPARE(dialog.Folder(), home);
        // And a folder that is gone starts in its nearest parent.
        dialog.SetFolder(tmp.At("gone/deeper"));
        // Neither "gone" nor "gone/deeper" exists, so the dialog climbs two levels to the
        // temporary folder.
        QCOMPARE(dialog.Folder(), tmp.Path());
    }
    // The current folder belongs to the whole process, and the temporary one should not stay
    // current after this test.
    QDir::setCurrent(cwd);
}

QM_UI_TEST_MAIN(tst_Dialogs)
#include "tst_Dialogs.moc"
