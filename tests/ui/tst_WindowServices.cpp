// The window services, the Qt prompts and file dialogs, and the main window's layout rules.
#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/FsError.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/UiTest.h"
#include "ui/FileDialogs.h"
#include "ui/FileListActions.h"
#include "ui/MainWindowLayout.h"
#include "ui/PathText.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtPrompts.h"
#include "ui/WindowServices.h"

// Checks the helpers around the windows: unit conversion, layout, Chromium flags, failure texts,
// message boxes, file dialogs and the passage of paths between bytes and Qt strings. Calls that
// block in a modal dialog are answered by a handler that WhenModalOpens arms beforehand, so the
// arming must come before the call. The Configure functions are checked on dialogs that are never
// shown. Much of the rest turns on file names that are not valid UTF-8, which must reach the disk
// with the bytes they came with. QFETCH needs the layout type declared here.
Q_DECLARE_METATYPE(TwipsRect)
Q_DECLARE_METATYPE(MainWindowLayout)

using qm::test::WhenModalOpens;

class tst_WindowServices : public QObject {
    Q_OBJECT

  private slots:
    void twipsAndPixels_data();
    void twipsAndPixels();
    void resizeRules_data();
    void resizeRules();
    void resizeRulesStartFromTheCurrentPlaces();
    void chromiumFlags_data();
    void chromiumFlags();
    void describeFailure();
    void applicationFacts();
    void messageBoxes_data();
    void messageBoxes();
    void askRetry_data();
    void askRetry();
    void parseFilter();
    void openDialogSetUp();
    void saveDialogSetUp();
    void choiceDialogsSetUp();
    void choiceDialogsTakeNamesThatAreNotUtf8();
    void pathBoxesKeepTheBytes();
    void pathsOfUrls_data();
    void pathsOfUrls();
    void namesShownByQtAreFoundOnDisk();
};

void tst_WindowServices::twipsAndPixels_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    // 15 twips are one pixel at 96 dots per inch, 10 at 144.
    QTest::newRow("96 dpi, margin") << 96.0 << 120 << 8;
    QTest::newRow("96 dpi, window width") << 96.0 << 9360 << 624;
    QTest::newRow("96 dpi, one inch") << 96.0 << 1440 << 96;
    QTest::newRow("96 dpi, zero") << 96.0 << 0 << 0;
    QTest::newRow("144 dpi, margin") << 144.0 << 120 << 12;
    QTest::newRow("144 dpi, one inch") << 144.0 << 1440 << 144;
}

// Runs each row both ways. Pixels are twips * dpi / 1440 (9360 * 96 / 1440 = 624), and the rows
// are picked to come out whole, so PixelsToTwips can give back the exact start value.
void tst_WindowServices::twipsAndPixels() {
    QFETCH(double, dpi);
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(WindowServices::TwipsToPixels(twips, dpi), pixels);
    QCOMPARE(WindowServices::PixelsToTwips(pixels, dpi), twips);
}

void tst_WindowServices::resizeRules_data() {
    QTest::addColumn<int>("innerWidth");
    QTest::addColumn<int>("innerHeight");
    QTest::addColumn<MainWindowLayout>("expected");
    // The places expected when no rule applies, as in the minimized row: each dimension a rule
    // skips must still show the number given here.
    const TwipsRect box{840, 120, 8055, 285};
    const TwipsRect pane{120, 720, 6735, 1935};
    // Three rules show in these numbers: box width is inner width - 960 (8280), pane width is
    // inner width - 240 (9000), and pane height is inner height - 960 (5100 - 960 = 4140). Left
    // and top never change.
    QTest::newRow("design size") << 9240 << 5100
                                 << MainWindowLayout{{840, 120, 8280, 285}, {120, 720, 9000, 4140}};
    QTest::newRow("large") << 15000 << 12000
                           << MainWindowLayout{{840, 120, 14040, 285}, {120, 720, 14760, 11040}};
    // 960 - 960 is 0, and zero is still applied; a rule is skipped only below zero. At 900 the box
    // would get -60, so the next row keeps 8055.
    QTest::newRow("every rule exactly at zero")
        << 960 << 960 << MainWindowLayout{{840, 120, 0, 285}, {120, 720, 720, 0}};
    // Too narrow for the box but not for the pane: the box keeps its width, the pane follows.
    QTest::newRow("box rule skipped")
        << 900 << 3000 << MainWindowLayout{{840, 120, 8055, 285}, {120, 720, 660, 2040}};
    // The rules do not depend on one another: 500 - 240 = 260 is applied to the pane's width while
    // its height, 500 - 960, is skipped and stays 1935.
    QTest::newRow("only the pane width fits")
        << 500 << 500 << MainWindowLayout{box, {120, 720, 260, 1935}};
    QTest::newRow("minimized") << 0 << 0 << MainWindowLayout{box, pane};
}

void tst_WindowServices::resizeRules() {
    QFETCH(int, innerWidth);
    QFETCH(int, innerHeight);
    QFETCH(MainWindowLayout, expected);
    // Resized returns a new layout and is applied to the design here, so the rows do not influence
    // each other.
    const MainWindowLayout got = MainWindowLayout::Design().Resized(innerWidth, innerHeight);
    QCOMPARE(got.txtFileName, expected.txtFileName);
    QCOMPARE(got.wbOutput, expected.wbOutput);
}

void tst_WindowServices::resizeRulesStartFromTheCurrentPlaces() {
    // A skipped rule leaves the size of the last resize, not the design size.
    const MainWindowLayout big = MainWindowLayout::Design().Resized(15000, 12000);
    // Both 100 - 240 and 100 - 960 are negative, so the 14040 and 14760 by 11040 of the big layout
    // must survive. Starting from the design again would give 8055 and 6735 by 1935.
    const MainWindowLayout tiny = big.Resized(100, 100);
    QCOMPARE(tiny.txtFileName, big.txtFileName);
    QCOMPARE(tiny.wbOutput, big.wbOutput);
}

// For root, --no-sandbox is added behind the flags already set, with one blank between and none
// when there were no flags. Chromium refuses to start as root without it. For other users the
// flags pass through untouched.
void tst_WindowServices::chromiumFlags_data() {
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<bool>("root");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("user, none") << QByteArray() << false << QByteArray();
    QTest::newRow("user, others kept") << QByteArray("--foo") << false << QByteArray("--foo");
    QTest::newRow("root, none") << QByteArray() << true << QByteArray("--no-sandbox");
    QTest::newRow("root, others kept")
        << QByteArray("--foo") << true << QByteArray("--foo --no-sandbox");
    // A flag that is already present is neither added twice nor moved to the end.
    QTest::newRow("root, already there")
        << QByteArray("--no-sandbox --foo") << true << QByteArray("--no-sandbox --foo");
}

void tst_WindowServices::chromiumFlags() {
    QFETCH(QByteArray, flags);
    QFETCH(bool, root);
    QFETCH(QByteArray, expected);
    QCOMPARE(WindowServices::ChromiumFlags(flags, root), expected);
}

void tst_WindowServices::describeFailure() {
    // An FsError is shown as number, " : " and text; another exception gives its what() alone.
    QCOMPARE(WindowServices::DescribeFailure(qm::FsError(53, "File not found")),
             std::string("53 : File not found"));
    QCOMPARE(WindowServices::DescribeFailure(std::runtime_error("out of cheese")),
             std::string("out of cheese"));
}

void tst_WindowServices::applicationFacts() {
    QCOMPARE(WindowServices::ProductName(), QStringLiteral("Quillmark"));
    QCOMPARE(WindowServices::VersionText(), QStringLiteral("2.0.5"));
    // This is the name of the test's own binary, so renaming the build target changes the expected
    // value.
    QCOMPARE(WindowServices::ExecutableName(), std::string("ui_WindowServices"));
    // The icon comes from a resource of the static library, which must be registered.
    QVERIFY(!WindowServices::ProgramIcon().isNull());
    // Paths cross between bytes and Qt strings unchanged.
    const std::string path = "/tmp/\xc3\xa9t\xc3\xa9 folder/Fran\xc3\xa7ois.bas";
    QCOMPARE(WindowServices::ToBytes(WindowServices::FromBytes(path)), path);
}

// The enums travel as int, so that neither has to be declared as a meta-type for the columns.
void tst_WindowServices::messageBoxes_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("expectedIcon");
    QTest::newRow("information") << int(qm::MessageIcon::Information)
                                 << int(QMessageBox::Information);
    QTest::newRow("exclamation") << int(qm::MessageIcon::Exclamation) << int(QMessageBox::Warning);
    QTest::newRow("none") << int(qm::MessageIcon::None) << int(QMessageBox::NoIcon);
}

void tst_WindowServices::messageBoxes() {
    QFETCH(int, icon);
    QFETCH(int, expectedIcon);
    QString title, text;
    // -1 is no icon of QMessageBox, so the comparison below fails if the handler never ran.
    int shownIcon = -1;
    QStringList buttons;
    // Armed before ShowMessage, which does not return until the box is closed. The handler copies
    // what it sees into the locals, because the box may be gone by the time they are compared. A
    // failing QVERIFY in here leaves only the lambda, not the test.
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        shownIcon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            buttons << b->text();
        }
        // Closes the box; without it ShowMessage would go on waiting.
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

void tst_WindowServices::askRetry_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("retry");
    QTest::newRow("Retry") << int(QMessageBox::Retry) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    // -1 stands for no button: the handler then presses Escape, which must count as Cancel.
    QTest::newRow("Esc") << -1 << false;
}

void tst_WindowServices::askRetry() {
    QFETCH(int, answer);
    QFETCH(bool, retry);
    QString title;
    WhenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        // Both buttons must exist before one is clicked, since button() gives null for a button
        // the box does not have.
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

// The filter text is a flat list split at "|", label and patterns in turn. The patterns stay one
// string, so "*.bas; *.cls" is not split here.
void tst_WindowServices::parseFilter() {
    const QList<FileFilter> expected{{"All Files (*.*)", "*.*"}, {"Basic (*.bas)", "*.bas; *.cls"}};
    QCOMPARE(FileDialogs::ParseFilter("All Files (*.*)|*.*|Basic (*.bas)|*.bas; *.cls"), expected);
    // A label without its patterns is no entry.
    QCOMPARE(FileDialogs::ParseFilter("All Files (*.*)|*.*|dangling"),
             QList<FileFilter>({{"All Files (*.*)", "*.*"}}));
    QVERIFY(FileDialogs::ParseFilter(QString()).isEmpty());
}

void tst_WindowServices::openDialogSetUp() {
    OpenDialogState state;
    state.filters = {{"All Files (*.*)", "*.*"},
                     {"Visual Basic (*.frm, *.bas, *.cls, *.ctl)", "*.frm; *.bas; *.cls; *.ctl"},
                     {"(*.bmp)", "*.bmp"}};
    // filterIndex counts from 1, so 2 means filters[1], the Visual Basic entry. ReadOpenResult
    // must keep to the same count.
    state.filterIndex = 2;
    state.fileName = QDir::temp().filePath(QStringLiteral("Orders.bas"));
    state.existingOnly = true;

    QFileDialog dialog;
    QtFileDialogs::ConfigureOpen(dialog, state);
    // Qt wants the patterns in brackets behind the label, parted by blanks, so "; " becomes " ".
    // "*.*" becomes "*", which also matches names without a dot.
    const QStringList names{QStringLiteral("All Files (*.*) (*)"),
                            QStringLiteral("Visual Basic (*.frm, *.bas, *.cls, *.ctl) "
                                           "(*.frm *.bas *.cls *.ctl)"),
                            QStringLiteral("(*.bmp) (*.bmp)")};
    QCOMPARE(dialog.nameFilters(), names);
    // With the pattern list hidden, Qt reports the chosen filter by its label alone, not by the
    // full entry in names.
    QCOMPARE(dialog.selectedNameFilter(), state.filters[1].label);
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
    // The labels are shown as the window gives them, without Qt's pattern list.
    QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
    // fileTypeCombo is a child of Qt's own widget dialog; a native dialog would have no such child
    // and the lookup would give null.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->itemText(0), QStringLiteral("All Files (*.*)"));
    QCOMPARE(types->itemText(2), QStringLiteral("(*.bmp)"));

    // Choosing another entry and a file is what the next use starts with.
    dialog.selectNameFilter(names[2]);
    dialog.selectFile(QDir::temp().filePath(QStringLiteral("logo.bmp")));
    QtFileDialogs::ReadOpenResult(dialog, state);
    // names[2] is the third entry, hence 3 in the state's count from 1.
    QCOMPARE(state.filterIndex, 3);
    QCOMPARE(state.fileName, QDir::temp().filePath(QStringLiteral("logo.bmp")));
}

void tst_WindowServices::saveDialogSetUp() {
    QFileDialog first;
    // An empty last name is the first use: the dialog is set up without a file to start from.
    QtFileDialogs::ConfigureSave(first, QString());
    QCOMPARE(first.acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(first.nameFilters().size() <= 1);  // no filter of our own
    // Replacing a file is confirmed before the dialog accepts.
    QVERIFY(!first.testOption(QFileDialog::DontConfirmOverwrite));

    const QString last = QDir::temp().filePath(QStringLiteral("report.htm"));
    QFileDialog next;
    QtFileDialogs::ConfigureSave(next, last);
    QCOMPARE(next.selectedFiles().value(0), last);
}

void tst_WindowServices::choiceDialogsSetUp() {
    qm::test::TempFolder tmp;
    const QList<FileFilter> filters = FileListActions::FileFilters();
    QFileDialog files;
    // The index counts from 1 here too: 2 selects the ASP entry, the second of FileFilters().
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

// The byte E9 is e acute in Latin-1 but not valid UTF-8 on its own. Both the folder and the file
// carry it, so each dialog must turn the text it shows back into the bytes on disk.
void tst_WindowServices::choiceDialogsTakeNamesThatAreNotUtf8() {
    qm::test::TempFolder tmp;
    const std::string file = tmp.Write("Alt\xe9/caf\xe9.bas", "");
    const std::string folder = tmp.At("Alt\xe9");
    // Types the name as Qt shows it and presses Open; a dialog that is still open then (it
    // refused the choice) is cancelled.
    const auto choose = [](const std::string& path, bool* refused) {
        // The handler runs after choose has returned, so it holds its own copy of the shown text.
        // refused is a pointer to the caller's variable, which must outlive the dialog. Each call
        // arms one dialog, so choose comes before every Get call.
        WhenModalOpens([shown = WindowServices::FromBytes(path), refused](QWidget* modal) {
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
            // so visibility right afterwards tells whether the choice was taken.
            QMetaObject::invokeMethod(dialog, "accept");
            *refused = dialog->isVisible();
            if (*refused) {
                dialog->reject();
            }
        });
    };
    QtFileDialogs dialogs;
    const QList<FileFilter> filters = FileListActions::FileFilters();
    // Starts as true, so a handler that never ran cannot pass for an accepted choice in the first
    // check.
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
    // This dialog reports through the state and returns whether a file was chosen. fileName is a
    // QString, so PathText::Locate is needed to reach the real bytes.
    QVERIFY(dialogs.GetOpenFileName(nullptr, open));
    QVERIFY(!refused);
    QCOMPARE(PathText::Locate(open.fileName), file);
}

void tst_WindowServices::pathBoxesKeepTheBytes() {
    QLineEdit box;
    const std::string latin = "/srv/caf\xe9.bas";
    // Set shows the path as text but Get still has to return the original bytes, which a lone E9
    // does not allow from the text alone.
    PathText::Set(&box, latin);
    QCOMPARE(box.text(), WindowServices::FromBytes(latin));
    QCOMPARE(PathText::Get(&box), latin);
    // Edited, the box holds what the user typed; typed back as it was shown, the bytes again.
    box.setText(QStringLiteral("/srv/other.bas"));
    QCOMPARE(PathText::Get(&box), std::string("/srv/other.bas"));
    box.setText(WindowServices::FromBytes(latin));
    QCOMPARE(PathText::Get(&box), latin);
    // Put in as typed text: Undo takes it back.
    PathText::Type(&box, "/srv/\xc3\xa9t\xe9");
    QCOMPARE(PathText::Get(&box), std::string("/srv/\xc3\xa9t\xe9"));
    box.undo();
    QCOMPARE(PathText::Get(&box), latin);
}

void tst_WindowServices::pathsOfUrls_data() {
    // Both columns are byte arrays, since a path such as the Latin-1 one could not pass through a
    // QString unchanged.
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<QByteArray>("path");  // empty: no local file
    QTest::newRow("UTF-8") << QByteArray("file:///srv/%C3%A9t%C3%A9.bas")
                           << QByteArray("/srv/\xc3\xa9t\xc3\xa9.bas");
    // %E9 must become the single byte E9, neither replaced nor turned into the UTF-8 pair C3 A9.
    QTest::newRow("Latin-1") << QByteArray("file:///srv/caf%E9.bas")
                             << QByteArray("/srv/caf\xe9.bas");
    QTest::newRow("blank and percent")
        << QByteArray("file:///a%20b/100%25.bas") << QByteArray("/a b/100%.bas");
    // The host is kept as a leading "//server", so a share does not turn into a local path.
    QTest::newRow("a share") << QByteArray("file://server/share/x.bas")
                             << QByteArray("//server/share/x.bas");
    QTest::newRow("no local file") << QByteArray("https://example.org/x.bas") << QByteArray();
}

void tst_WindowServices::pathsOfUrls() {
    QFETCH(QByteArray, url);
    QFETCH(QByteArray, path);
    // fromEncoded takes the percent escapes as they stand, so the decoding of the path's bytes is
    // left to FromUrl.
    const std::optional<std::string> got = PathText::FromUrl(QUrl::fromEncoded(url));
    if (path.isEmpty()) {
        QCOMPARE(got, std::nullopt);
    } else {
        QCOMPARE(got, std::optional<std::string>(path.toStdString()));
    }
}

// Locate goes from the text Qt shows to the name on disk. The file with E9 in folder and name
// needs that search; plain.bas must come through unchanged.
void tst_WindowServices::namesShownByQtAreFoundOnDisk() {
    qm::test::TempFolder tmp;
    const std::string file = tmp.Write("Alt\xe9/caf\xe9.bas", "");
    const std::string plain = tmp.Write("plain.bas", "");
    QCOMPARE(PathText::Locate(WindowServices::FromBytes(file)), file);
    QCOMPARE(PathText::Locate(WindowServices::FromBytes(plain)), plain);
    // A text that names nothing, or no absolute path, is taken as it is.
    const QString missing = WindowServices::FromBytes(tmp.At("Alt\xe9/gone.bas"));
    QCOMPARE(PathText::Locate(missing), QFile::encodeName(missing).toStdString());
    QCOMPARE(PathText::Locate(QStringLiteral("relative.bas")), std::string("relative.bas"));
}

QM_UI_TEST_MAIN(tst_WindowServices)
#include "tst_WindowServices.moc"
