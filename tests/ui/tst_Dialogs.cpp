// The Qt prompts and file dialogs.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/ByteText.h"
#include "ui/platform/FileDialogs.h"
#include "ui/platform/PathText.h"
#include "ui/platform/QtFileDialogs.h"
#include "ui/platform/QtPrompts.h"
#include "ui/windows/FileListActions.h"

using qm::test::WhenModalOpens;

// Tests the Qt prompts and file dialogs in two ways. The Configure functions are applied to a
// QFileDialog that is not shown, and its properties are read back. The calls that block until the
// user answers get their answer from a lambda, which must be handed to WhenModalOpens before the
// call: the lambda inspects the open dialog, closes it and leaves what it saw in locals of the
// test, which are compared once the call has returned. Filter indexes count from 1 throughout,
// while the filter lists count from 0.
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
    void choiceDialogsSetUp();
    void choiceDialogsTakeNamesThatAreNotUtf8();
};

// Both icon enums travel as int columns; messageBoxes casts the first back to qm::MessageIcon and
// compares the second with what the box reports.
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
    // No QMessageBox icon has the value -1, so the comparison fails in every row if the lambda
    // never read the box.
    int shownIcon = -1;
    QStringList buttons;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A failed QVERIFY in here records the failure but returns from the lambda, not from the
        // test.
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        shownIcon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            buttons << b->text();
        }
        // Ends the box's modal loop, so that ShowMessage returns and the comparisons below can
        // run.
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
    // -1 is no button: askRetry takes a negative answer as a press of Escape, which has to count
    // as no retry.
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
        // Both buttons are checked before one is clicked, so the click below cannot go through a
        // null pointer.
        QVERIFY(box->button(QMessageBox::Retry));
        QVERIFY(box->button(QMessageBox::Cancel));
        if (answer < 0) {
            // QMessageBox maps Escape to its Cancel button, so this takes the same way out as a
            // click on Cancel.
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            box->button(static_cast<QMessageBox::StandardButton>(answer))->click();
        }
    });
    QtPrompts prompts;
    QCOMPARE(prompts.AskRetry("Permission denied"), retry);
    QCOMPARE(title, QStringLiteral("Quillmark"));
}

// Labels and patterns alternate between the bars, so four pieces make two entries. A semicolon
// does not split further: "*.bas; *.cls" stays one pattern string.
void tst_Dialogs::parseFilter() {
    const QList<FileFilter> expected{{"All Files (*.*)", "*.*"}, {"Basic (*.bas)", "*.bas; *.cls"}};
    QCOMPARE(FileDialogs::ParseFilter("All Files (*.*)|*.*|Basic (*.bas)|*.bas; *.cls"), expected);
    // A label without its patterns is no entry.
    QCOMPARE(FileDialogs::ParseFilter("All Files (*.*)|*.*|dangling"),
             QList<FileFilter>({{"All Files (*.*)", "*.*"}}));
    QVERIFY(FileDialogs::ParseFilter(QString()).isEmpty());
}

void tst_Dialogs::openDialogSetUp() {
    OpenDialogState state;
    state.filters = {{"All Files (*.*)", "*.*"},
                     {"Visual Basic (*.frm, *.bas, *.cls, *.ctl)", "*.frm; *.bas; *.cls; *.ctl"},
                     {"(*.bmp)", "*.bmp"}};
    // Counted from 1, so 2 selects filters[1], the Visual Basic entry.
    state.filterIndex = 2;
    state.fileName = QDir::temp().filePath(QStringLiteral("Orders.bas"));
    state.existingOnly = true;

    QFileDialog dialog;
    QtFileDialogs::ConfigureOpen(dialog, state);
    // Qt's name is the label followed by the patterns in brackets, separated by blanks instead of
    // semicolons. "*.*" becomes "*", because as a wildcard "*.*" asks for a dot in the name.
    const QStringList names{QStringLiteral("All Files (*.*) (*)"),
                            QStringLiteral("Visual Basic (*.frm, *.bas, *.cls, *.ctl) "
                                           "(*.frm *.bas *.cls *.ctl)"),
                            QStringLiteral("(*.bmp) (*.bmp)")};
    QCOMPARE(dialog.nameFilters(), names);
    // With the details hidden, Qt reports the chosen filter by its shortened label and not by the
    // full entry of nameFilters().
    QCOMPARE(dialog.selectedNameFilter(), state.filters[1].label);
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    // The labels are shown as the window gives them, without Qt's pattern list.
    QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
    // fileTypeCombo is the object name inside Qt's own widget dialog. A native dialog has no such
    // child, hence the check for null.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->itemText(0), QStringLiteral("All Files (*.*)"));
    // Only the last bracket is cut off: "(*.bmp) (*.bmp)" is shown as "(*.bmp)", so a label that
    // is itself a pattern is not lost.
    QCOMPARE(types->itemText(2), QStringLiteral("(*.bmp)"));

    // Choosing another entry and a file is what the next use starts with.
    dialog.selectNameFilter(names[2]);
    dialog.selectFile(QDir::temp().filePath(QStringLiteral("logo.bmp")));
    // Writes into the same state that configured the dialog: names[2] comes back as index 3.
    QtFileDialogs::ReadOpenResult(dialog, state);
    QCOMPARE(state.filterIndex, 3);
    QCOMPARE(state.fileName, QDir::temp().filePath(QStringLiteral("logo.bmp")));
}

void tst_Dialogs::saveDialogSetUp() {
    QFileDialog first;
    QtFileDialogs::ConfigureSave(first, QString());
    QCOMPARE(first.acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(first.nameFilters().size() <= 1);  // no filter of our own
    // Replacing a file is confirmed before the dialog accepts.
    QVERIFY(!first.testOption(QFileDialog::DontConfirmOverwrite));

    const QString last = QDir::temp().filePath(QStringLiteral("report.htm"));
    QFileDialog next;
    QtFileDialogs::ConfigureSave(next, last);
    // value(0) gives an empty string for an empty list, so a lost file name shows up as a failed
    // comparison.
    QCOMPARE(next.selectedFiles().value(0), last);
}

void tst_Dialogs::choiceDialogsSetUp() {
    qm::test::TempFolder tmp;
    const QList<FileFilter> filters = FileListActions::FileFilters();
    QFileDialog files;
    // Index 2 picks the second entry, ASP, which tells a filter that was really selected from the
    // default first one.
    QtFileDialogs::ConfigureOpenFiles(files, filters, 2, tmp.Path());
    QCOMPARE(files.fileMode(), QFileDialog::ExistingFiles);
    QCOMPARE(files.acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(files.nameFilters(),
             (QStringList{"Visual Basic (*.frm, *.bas, *.cls, *.ctl) "
                          "(*.frm *.bas *.cls *.ctl)",
                          "ASP (*.asp, *.inc) (*.asp *.inc)", "All Files (*.*) (*)"}));
    QCOMPARE(files.selectedNameFilter(), QStringLiteral("ASP (*.asp, *.inc)"));
    QCOMPARE(files.directory().path(), QString::fromStdString(tmp.Path()));

    QFileDialog folder;
    QtFileDialogs::ConfigureFolder(folder, tmp.Path());
    QCOMPARE(folder.fileMode(), QFileDialog::Directory);
    QVERIFY(folder.testOption(QFileDialog::ShowDirsOnly));
    QCOMPARE(folder.directory().path(), QString::fromStdString(tmp.Path()));
}

void tst_Dialogs::choiceDialogsTakeNamesThatAreNotUtf8() {
    qm::test::TempFolder tmp;
    // The byte 0xE9 opens a three-byte UTF-8 sequence, and neither "/" nor "." can continue it, so
    // the folder and the file name are both invalid UTF-8.
    const std::string file = tmp.Write("Alt\xe9/caf\xe9.bas", "");
    const std::string folder = tmp.At("Alt\xe9");
    // Types the name as Qt shows it and presses Open; a dialog that is still open then (it
    // refused the choice) is cancelled.
    const auto choose = [](const std::string& path, bool* refused) {
        // The lambda runs after choose has returned. It therefore owns its copy of the shown name,
        // and refused must point to a variable that outlives the dialog call.
        WhenModalOpens([shown = ByteText::FromBytes(path), refused](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->setText(shown);
            // Qt's own refusal comes as a message box of its own: it is closed.
            WhenModalOpens(
                [](QWidget* box) {
                    if (qobject_cast<QMessageBox*>(box) != nullptr) {
                        box->close();
                    }
                },
                20);
            // QFileDialog makes accept() protected, so it is called by name. The call is direct,
            // so the visibility read next already tells whether the choice was taken.
            QMetaObject::invokeMethod(dialog, "accept");
            *refused = dialog->isVisible();
            // Without this a refused dialog would stay open and the blocking call would not
            // return.
            if (*refused) {
                dialog->reject();
            }
        });
    };
    QtFileDialogs dialogs;
    const QList<FileFilter> filters = FileListActions::FileFilters();
    // Starts as true, so the first check fails if the lambda did not get as far as its answer.
    bool refused = true;

    // Given back as the file system names them.
    choose(file, &refused);
    QCOMPARE(dialogs.GetOpenFileNames(nullptr, "Add Files", filters, 1, tmp.Path()),
             std::vector<std::string>{file});
    QVERIFY(!refused);
    choose(folder, &refused);
    QCOMPARE(dialogs.GetExistingFolder(nullptr, "Add Folder", tmp.Path()),
             std::optional<std::string>(folder));
    QVERIFY(!refused);
    // The main window's open dialog too: the name it gives is found on disk.
    OpenDialogState open;
    open.filters = filters;
    open.filterIndex = 1;
    open.existingOnly = true;
    choose(file, &refused);
    QVERIFY(dialogs.GetOpenFileName(nullptr, open));
    QVERIFY(!refused);
    // fileName holds text, so the test compares the path that Locate finds for it with the bytes
    // on disk.
    QCOMPARE(PathText::Locate(open.fileName), file);
}

QM_UI_TEST_MAIN(tst_Dialogs)
#include "tst_Dialogs.moc"
