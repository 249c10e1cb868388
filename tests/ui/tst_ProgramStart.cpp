// The files named on the program's command line, once the main window stands: one file is
// opened as Open File opens the file of its dialog, a missing one gets the main window's own
// message, several or a folder fill the project window exactly as a drop of them would, and
// the main window's remembered file name is left to the usual closing path.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

#include <memory>
#include <string>
#include <vector>

#include "core/base/AppInfo.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingPrompts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WindowFixtures.h"
#include "tests/ui/UiTest.h"
#include "ui/platform/ByteText.h"
#include "ui/platform/PathText.h"
#include "ui/platform/PreviewFile.h"
#include "ui/windows/ProgramStart.h"
#include "ui/windows/SourceBox.h"
#include "ui/windows/frmFileList.h"
#include "ui/windows/frmQuillmark.h"

using qm::test::MemorySettings;
using qm::test::ReadBytes;
using qm::test::RecordingPrompts;

namespace {

const QString kFixtures = QStringLiteral(QM_FIXTURES "/ui");
const std::string kMaths = ReadBytes(kFixtures + QStringLiteral("/Maths.bas"));
const std::string kMathsPage = ReadBytes(kFixtures + QStringLiteral("/Maths.bas.htm"));
const std::string kApp = qm::app::ExecutableName();
const std::string kRemembered = "/remembered/at/the/last/close.bas";
const QString kFreshCaption = QStringLiteral("Quillmark 2.0.5");

QList<frmFileList*> ProjectWindows() {
    QList<frmFileList*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<frmFileList*>(w)) {
            found << p;
        }
    }
    return found;
}

// What a file manager's drop of the paths (as bytes) puts into a fresh project window's list.
std::vector<std::string> EntriesOfADrop(const std::vector<std::string>& absolutePaths) {
    RecordingPrompts prompts;
    MemorySettings settings;
    frmFileList window(prompts, settings, nullptr);
    QList<QUrl> urls;
    for (const std::string& p : absolutePaths) {
        urls << QUrl::fromEncoded("file://" + QByteArray::fromStdString(p).toPercentEncoding("/"));
    }
    qm::test::DropUrls(qm::test::Find<QListWidget>(&window, "lstFiles")->viewport(), urls);
    return window.Entries();
}

}  // namespace

class tst_ProgramStart : public QObject, private qm::test::MainWindowFixture<RecordingPrompts> {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void noFileIsTheOrdinaryStart();
    void oneFileIsOpenedAndParsed_data();
    void oneFileIsOpenedAndParsed();
    void aMissingFileGetsTheMessage_data();
    void aMissingFileGetsTheMessage();
    void severalFilesOrAFolderFillTheProjectWindow_data();
    void severalFilesOrAFolderFillTheProjectWindow();
    void thePreviewFileGoesWithTheWindow();
    void namesPassAsTheirBytes();
    void aSingleFolderIsTheRootOnlyWhenNoneIsSet();

  private:
    // Runs the start with `files` and waits until the pane has loaded what it loads.
    void Start(const QStringList& files);
    void Start(const std::vector<std::string>& files);
    QString RootPathOfTheProject() const;
    void VerifyMainWindowUntouched();
    QString In(const char* name) const { return QString::fromStdString(tree_->At(name)); }

    std::unique_ptr<qm::test::TempFolder> tree_;
    QString savedCurrent_;
};

void tst_ProgramStart::initTestCase() {
    // A small project, the current folder of every case: two Visual Basic files, an ASP page
    // the default filter leaves out, and a subfolder.
    tree_ = std::make_unique<qm::test::TempFolder>();
    tree_->Write("Maths.bas", kMaths);
    tree_->Write("Form1.frm", "VERSION 5.00\r\n");
    tree_->Write("page.asp", "<% %>\r\n");
    tree_->Write("sub/Class1.cls", "VERSION 1.0 CLASS\r\n");
    savedCurrent_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QString::fromStdString(tree_->Path())));
}

void tst_ProgramStart::cleanupTestCase() {
    QDir::setCurrent(savedCurrent_);
    tree_.reset();
}

void tst_ProgramStart::init() {
    MakeParts();
    settings_->values[{kApp, "frmQuillmark", "FileName"}] = kRemembered;
}

void tst_ProgramStart::cleanup() {
    qDeleteAll(ProjectWindows());
    DropParts();
}

void tst_ProgramStart::Start(const QStringList& files) {
    std::vector<std::string> bytes;
    for (const QString& f : files) {
        bytes.push_back(ByteText::ToBytes(f));
    }
    Start(bytes);
}

QString tst_ProgramStart::RootPathOfTheProject() const {
    return ProjectWindows().front()->findChild<QLineEdit*>(QStringLiteral("txtRootPath"))->text();
}

void tst_ProgramStart::Start(const std::vector<std::string>& files) {
    OpenWindow();
    QSignalSpy loaded(Find<QWebEngineView>("wbOutput"), &QWebEngineView::loadFinished);
    ProgramStart::Open(*window_, files);
    if (window_->windowTitle() != kFreshCaption) {
        QVERIFY(loaded.count() > 0 || loaded.wait(30000));
    }
}

void tst_ProgramStart::VerifyMainWindowUntouched() {
    QCOMPARE(Find<QLineEdit>("txtFileName")->text(), QString::fromStdString(kRemembered));
    QCOMPARE(window_->windowTitle(), kFreshCaption);
    QCOMPARE(ReadBytes(QString::fromStdString(PreviewFile::Path())), std::string());
    QCOMPARE(Find<SourceBox>("txtSource")->Text(), QString());
}

void tst_ProgramStart::noFileIsTheOrdinaryStart() {
    Start(QStringList{});
    VerifyMainWindowUntouched();
    QVERIFY(ProjectWindows().isEmpty());
    QVERIFY(prompts_->messages.empty());
}

void tst_ProgramStart::oneFileIsOpenedAndParsed_data() {
    QTest::addColumn<QString>("given");
    QTest::newRow("absolute") << In("Maths.bas");
    QTest::newRow("relative to the current folder") << QStringLiteral("Maths.bas");
    QTest::newRow("through another folder") << QStringLiteral("./sub/../Maths.bas");
}

void tst_ProgramStart::oneFileIsOpenedAndParsed() {
    QFETCH(QString, given);
    Start({given});
    // As after the open dialog: the box holds the full path, and Parse has run.
    QCOMPARE(Find<QLineEdit>("txtFileName")->text(), In("Maths.bas"));
    QCOMPARE(window_->windowTitle(), QStringLiteral("Quillmark 2.0.5 - Maths.bas"));
    QCOMPARE(ReadBytes(QString::fromStdString(PreviewFile::Path())), kMathsPage);
    QCOMPARE(Find<QWebEngineView>("wbOutput")->url(),
             QUrl::fromLocalFile(QString::fromStdString(PreviewFile::Path())));
    QVERIFY(
        qm::test::PageText(Find<QWebEngineView>("wbOutput")).contains(QStringLiteral("Maths.bas")));
    QVERIFY(Find<SourceBox>("txtSource")
                ->Text()
                .contains(QStringLiteral("Public Function Add(a As Long, b As Long) As Long")));
    QVERIFY(prompts_->messages.empty());
    QVERIFY(ProjectWindows().isEmpty());
    // Remembered only by the usual closing path.
    QCOMPARE(settings_->Stored(kApp, "frmQuillmark", "FileName"),
             std::optional<std::string>(kRemembered));
    QVERIFY(window_->close());
    QCOMPARE(settings_->Stored(kApp, "frmQuillmark", "FileName"),
             std::optional<std::string>(tree_->At("Maths.bas")));
}

void tst_ProgramStart::aMissingFileGetsTheMessage_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("named");
    QTest::newRow("no such file") << In("gone.bas") << In("gone.bas");
    QTest::newRow("no such folder") << In("none/gone.bas") << In("none/gone.bas");
    QTest::newRow("relative") << QStringLiteral("gone.bas") << In("gone.bas");
}

void tst_ProgramStart::aMissingFileGetsTheMessage() {
    QFETCH(QString, given);
    QFETCH(QString, named);
    Start({given});
    const std::vector<RecordingPrompts::Shown> expected = {
        {"The file " + ByteText::ToBytes(named) + " does not exists.",
         qm::MessageIcon::Information}};
    QCOMPARE(prompts_->messages, expected);
    // Then the ordinary start: the box shows the remembered name, nothing is parsed.
    VerifyMainWindowUntouched();
    QVERIFY(ProjectWindows().isEmpty());
    QVERIFY(window_->close());
    QCOMPARE(settings_->Stored(kApp, "frmQuillmark", "FileName"),
             std::optional<std::string>(kRemembered));
}

void tst_ProgramStart::severalFilesOrAFolderFillTheProjectWindow_data() {
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("root");  // the Root Path box afterwards
    const QString none;
    QTest::newRow("two files") << QStringList{In("Form1.frm"), In("Maths.bas")}
                               << QStringList{In("Form1.frm"), In("Maths.bas")} << 2 << none;
    QTest::newRow("a folder, walked")
        << QStringList{In("")} << QStringList{QString::fromStdString(tree_->Path())} << 3
        << QString::fromStdString(tree_->Path());
    QTest::newRow("a relative folder")
        << QStringList{QStringLiteral("sub")} << QStringList{In("sub")} << 1 << In("sub");
    QTest::newRow("a folder and a file inside it")
        << QStringList{In("sub"), QStringLiteral("sub/Class1.cls")}
        << QStringList{In("sub"), In("sub/Class1.cls")} << 2 << none;
    QTest::newRow("two folders") << QStringList{In("sub"), In("")}
                                 << QStringList{In("sub"), QString::fromStdString(tree_->Path())}
                                 << 4 << none;
    QTest::newRow("kinds the filter leaves out, and a missing file")
        << QStringList{In("page.asp"), In("gone.bas"), QStringLiteral("Maths.bas")}
        << QStringList{In("page.asp"), In("gone.bas"), In("Maths.bas")} << 1 << none;
}

void tst_ProgramStart::severalFilesOrAFolderFillTheProjectWindow() {
    QFETCH(QStringList, given);
    QFETCH(QStringList, dropped);
    QFETCH(int, entries);
    QFETCH(QString, root);
    std::vector<std::string> droppedBytes;
    for (const QString& d : dropped) {
        droppedBytes.push_back(ByteText::ToBytes(d));
    }
    const std::vector<std::string> fromADrop = EntriesOfADrop(droppedBytes);
    QCOMPARE(fromADrop.size(), static_cast<std::size_t>(entries));

    Start(given);
    const QList<frmFileList*> project = ProjectWindows();
    QCOMPARE(project.size(), 1);
    QVERIFY(project.front()->isVisible());
    QCOMPARE(project.front()->Entries(), fromADrop);
    // A drop sets no root; one folder named alone on the command line is the project's root.
    QCOMPARE(RootPathOfTheProject(), root);
    VerifyMainWindowUntouched();
    QVERIFY(prompts_->messages.empty());
}

// A name that is not valid UTF-8 (an old share's Latin-1 name) names its file from the
// command line as it does in a drop: the arguments pass as their bytes.
void tst_ProgramStart::namesPassAsTheirBytes() {
    const std::string file = tree_->Write("caf\xe9.bas", kMaths);
    const std::string folder = tree_->At("d\xe9p");
    tree_->Write("d\xe9p/Class\xe9.cls", "VERSION 1.0 CLASS\r\n");

    Start(std::vector<std::string>{"caf\xe9.bas"});
    QVERIFY(prompts_->messages.empty());
    QCOMPARE(PathText::Get(Find<QLineEdit>("txtFileName")), file);
    QVERIFY(
        ReadBytes(QString::fromStdString(PreviewFile::Path())).find("<title>caf\xe9.bas</title>") !=
        std::string::npos);
    window_.reset();

    Start(std::vector<std::string>{"d\xe9p"});
    QVERIFY(prompts_->messages.empty());
    const QList<frmFileList*> project = ProjectWindows();
    QCOMPARE(project.size(), 1);
    QCOMPARE(project.front()->Entries(), EntriesOfADrop({folder}));
    QCOMPARE(project.front()->Entries(), std::vector<std::string>{folder + "/Class\xe9.cls"});
    QCOMPARE(PathText::Get(project.front()->findChild<QLineEdit*>(QStringLiteral("txtRootPath"))),
             folder);
}

// The root the user typed stays: the folder only fills an empty box.
void tst_ProgramStart::aSingleFolderIsTheRootOnlyWhenNoneIsSet() {
    OpenWindow();
    ProgramStart::Open(*window_, {tree_->At("sub/")});
    QCOMPARE(RootPathOfTheProject(), In("sub"));
    auto* root = ProjectWindows().front()->findChild<QLineEdit*>(QStringLiteral("txtRootPath"));
    root->setText(QStringLiteral("/typed"));
    ProgramStart::Open(*window_, {tree_->Path()});
    QCOMPARE(root->text(), QStringLiteral("/typed"));
    QCOMPARE(ProjectWindows().size(), 1);
}

void tst_ProgramStart::thePreviewFileGoesWithTheWindow() {
    Start({In("Maths.bas")});
    const QString preview = QString::fromStdString(PreviewFile::Path());
    QCOMPARE(ReadBytes(preview), kMathsPage);
    // Closed by its close box, the window still exists and so does the file; it goes with
    // the window, at the program's end.
    QVERIFY(window_->close());
    QVERIFY(QFile::exists(preview));
    window_.reset();
    QVERIFY(!QFile::exists(preview));
    QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("Quillmark*")}, QDir::Files),
             QStringList());
}

QM_UI_TEST_MAIN(tst_ProgramStart)
#include "tst_ProgramStart.moc"
