/*
 * Runs the main window, in which a source file is chosen, turned into an HTML report and shown.
 * The path in the file name box is the input of each parse: the report made from it is held in
 * cReport, written to the preview file and loaded from there into the web view, while saving
 * writes cReport to a name the user picks. Commands that read or write files go through Run, which
 * turns an exception into a message. The path is read from the settings at the start and written
 * back when the window closes.
 */
#include "ui/frmQuillmark.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineView>

#include "core/AppInfo.h"
#include "core/FileSystem.h"
#include "core/Prompts.h"
#include "core/TextFile.h"
#include "report/FileReport.h"
#include "report/Settings.h"
#include "ui/KeyboardAccess.h"
#include "ui/OuterSize.h"
#include "ui/PathText.h"
#include "ui/WindowServices.h"
#include "ui/frmAbout.h"
#include "ui/frmFileList.h"
#include "ui/frmHeaderFooter.h"
#include "ui/frmHelp.h"

namespace {

constexpr const char* kSection = "frmQuillmark";
constexpr const char* kFileNameKey = "FileName";

// The entries of the open dialog, in the form the dialog's users know; the last one is odd but
// it is what the dialog has always offered.
const char* const kOpenFilter =
    "All Files (*.*)|*.*|Visual Basic (*.frm, *.bas, *.cls, *.ctl)|*.frm; *.bas; *.cls; "
    "*.ctl|Active Server Pages(*.asp, *.inc)|*.asp; *.inc"
    "|(*.bmp)|*.bmp";
// Counted from 1, as filterIndex is, because 0 there means that no entry has been chosen yet.
constexpr int kVisualBasicEntry = 2;

// The hidden source copy keeps every byte as one character, whatever the file's encoding.
QString SourceText(const std::string& bytes) {
    // The explicit size keeps a zero byte from ending the text early. A two-byte UTF-8 character
    // shows as two: C3 A9 becomes U+00C3 U+00A9.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                 const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

void AddSeparator(QMenu* menu, const char* name) {
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

frmQuillmark::frmQuillmark(qm::Prompts& prompts, FileDialogs& dialogs, qm::Settings& settings,
                           QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), dialogs_(dialogs), settings_(settings) {
    setObjectName(QStringLiteral("frmQuillmark"));
    setWindowIcon(WindowServices::ProgramIcon());
    CreateControls();
    CreateMenus();
    // The design size is the outer one: the frame comes off the client area once it is known.
    OuterSize::Apply(this, WindowServices::SizeToPixels(9360, 5490));
    Load();
    KeyboardAccess::Prepare(this, {{"Label1", "txtFileName"}, {"lblReport", "wbOutput"}},
                            {{"txtFileName", "Source"},
                             {"cmdLoadFile", "Open File"},
                             {"wbOutput", "Report"},
                             {"txtSource", "Source text"}});
}

frmQuillmark::~frmQuillmark() = default;

void frmQuillmark::CreateControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    // The client area is watched, not the window, because its size already leaves out the menu
    // bar. While hidden it gets no resize event; the first arrives on showing, when the controls
    // that Resize moves exist.
    client_->installEventFilter(this);

    Label1 = new QLabel(QStringLiteral("Source:"), client_);
    Label1->setObjectName(QStringLiteral("Label1"));
    WindowServices::Place(Label1, {120, 120, 735, 255});

    txtFileName = new QLineEdit(client_);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setReadOnly(true);  // selectable and copyable, not editable
    WindowServices::Place(txtFileName, layout_.txtFileName);
    // Enter still works in a read-only box; it refreshes the hidden source copy and leaves the
    // report as it is.
    connect(txtFileName, &QLineEdit::returnPressed, this, &frmQuillmark::ReloadSource);

    cmdLoadFile = new QPushButton(QStringLiteral("..."), client_);
    cmdLoadFile->setObjectName(QStringLiteral("cmdLoadFile"));
    WindowServices::Place(cmdLoadFile, {9000, 120, 255, 255});
    cmdLoadFile->hide();
    connect(cmdLoadFile, &QPushButton::clicked, this, &frmQuillmark::OpenFile);

    lblReport = new QLabel(QStringLiteral("Report:"), client_);
    lblReport->setObjectName(QStringLiteral("lblReport"));
    WindowServices::Place(lblReport, {120, 480, 975, 255});

    wbOutput = new QWebEngineView(client_);
    wbOutput->setObjectName(QStringLiteral("wbOutput"));
    WindowServices::Place(wbOutput, layout_.wbOutput);

    txtSource = new QPlainTextEdit(client_);
    txtSource->setObjectName(QStringLiteral("txtSource"));
    txtSource->setReadOnly(true);
    txtSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSource->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSource->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPointSizeF(8.25);
    txtSource->setFont(courier);
    WindowServices::Place(txtSource, {120, 2760, 6735, 735});
    txtSource->hide();
}

void frmQuillmark::CreateMenus() {
    QMenuBar* bar = menuBar();

    QMenu* mnuFile = AddMenu(bar, "mnuFile", QStringLiteral("&File"));
    mnuFileOpenSource = AddItem(mnuFile, "mnuFileOpenSource", QStringLiteral("&Open File..."),
                                QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileOpenProject = AddItem(mnuFile, "mnuFileOpenProject", QStringLiteral("&Open Project..."),
                                 QKeySequence(Qt::Key_F7));
    AddSeparator(mnuFile, "sep3");
    mnuFileSaveReport = AddItem(mnuFile, "mnuFileSaveReport", QStringLiteral("&Save Report..."),
                                QKeySequence(Qt::CTRL | Qt::Key_S));
    AddSeparator(mnuFile, "sep1");
    mnuFileExit = AddItem(mnuFile, "mnuFileExit", QStringLiteral("E&xit"));

    QMenu* mnuEdit = AddMenu(bar, "mnuEdit", QStringLiteral("Edit"));
    mnuEditParse =
        AddItem(mnuEdit, "mnuEditParse", QStringLiteral("Parse"), QKeySequence(Qt::Key_F6));
    mnuHeaderFooter = AddItem(mnuEdit, "mnuHeaderFooter", QStringLiteral("Header/Footer..."));

    // Kept from an earlier design, with no command: hidden and disabled.
    QMenu* mnuView = AddMenu(bar, "mnuView", QStringLiteral("View"));
    mnuFileList = AddItem(mnuView, "mnuFileList", QStringLiteral("FileList..."));
    mnuView->menuAction()->setVisible(false);
    mnuView->menuAction()->setEnabled(false);

    QMenu* mnuHelp = AddMenu(bar, "mnuHelp", QStringLiteral("Help"));
    mnuHelpGuidelines = AddItem(mnuHelp, "mnuHelpGuidelines", QStringLiteral("Guidelines..."),
                                QKeySequence(Qt::Key_F1));
    mnuHelpAbout = AddItem(mnuHelp, "mnuHelpAbout", QStringLiteral("&About..."));

    connect(mnuFileOpenSource, &QAction::triggered, this, &frmQuillmark::OpenFile);
    connect(mnuFileOpenProject, &QAction::triggered, this, &frmQuillmark::OpenProject);
    connect(mnuFileSaveReport, &QAction::triggered, this, &frmQuillmark::SaveReport);
    connect(mnuFileExit, &QAction::triggered, this, &frmQuillmark::Exit);
    connect(mnuEditParse, &QAction::triggered, this, &frmQuillmark::Parse);
    connect(mnuHeaderFooter, &QAction::triggered, this, &frmQuillmark::HeaderFooter);
    connect(mnuHelpGuidelines, &QAction::triggered, this, &frmQuillmark::Guidelines);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmQuillmark::About);
}

// Runs a command and reports a std::exception as a message, so none of that kind passes on into
// Qt's event loop, which is not made to handle it. Exceptions of other types go through. When
// commands nest, as Parse does inside OpenFile, the inner Run reports the failure and the outer
// one goes on as if it had succeeded.
template <typename Command>
void frmQuillmark::Run(Command command) {
    try {
        command();
    } catch (const std::exception& e) {
        // The command may have thrown between turning the hourglass on and off; turning it off
        // when it was not on does no harm.
        WindowServices::SetHourglass(this, false);
        prompts_.ShowMessage(WindowServices::DescribeFailure(e), qm::MessageIcon::Exclamation);
    }
}

QString frmQuillmark::Caption() const {
    return WindowServices::ProductName() + QLatin1Char(' ') + WindowServices::VersionText();
}

std::string frmQuillmark::BoxPath() const {
    // Taken through PathText rather than text(), since decoded text cannot stand for every
    // sequence of path bytes.
    return PathText::Get(txtFileName);
}

// The file must be written before this is called. load() only starts the loading and returns; the
// page appears later, from the event loop.
void frmQuillmark::Navigate() {
    // Always a fresh load of the file, never setHtml: the page may be larger than setHtml
    // takes, and the pane must show what the file holds now.
    wbOutput->load(QUrl::fromLocalFile(WindowServices::FromBytes(cPreviewFile)));
}

// Fills the window from the settings and gives the pane an empty page. Order counts: the name is
// made first, the file is then written under it, and only then loaded. The stored path is shown
// but not parsed.
void frmQuillmark::Load() {
    setWindowTitle(Caption());
    // The remaining steps are each skipped when they fail: the window opens in any case.
    try {
        PathText::Set(txtFileName,
                      settings_.Read(WindowServices::ExecutableName(), kSection, kFileNameKey, {}));
    } catch (...) {
    }
    try {
        // In the user's temporary folder: the program's own folder is not writable here.
        const QString name = WindowServices::ProductName() +
                             QString::number(qm::app::MainThreadId()) + QStringLiteral(".htm");
        // A main thread number of 4711 gives Quillmark4711.htm, so programs running side by side
        // do not share a page.
        cPreviewFile = WindowServices::ToBytes(QDir(QDir::tempPath()).filePath(name));
    } catch (...) {
    }
    try {
        // An empty file, so that the first load finds a page and not an error.
        qm::WriteTextFile(cPreviewFile, {}, prompts_);
    } catch (...) {
    }
    try {
        Navigate();
    } catch (...) {
    }
}

// The layout is computed in twips, so the pixel size is converted first. Each result replaces
// layout_ and is the starting point of the next; the other controls stay where they are.
void frmQuillmark::Resize() {
    layout_ = layout_.Resized(WindowServices::PixelsToTwipsX(client_->width()),
                              WindowServices::PixelsToTwipsY(client_->height()));
    WindowServices::Place(txtFileName, layout_.txtFileName);
    WindowServices::Place(wbOutput, layout_.wbOutput);
}

void frmQuillmark::Unload() {
    settings_.Write(WindowServices::ExecutableName(), kSection, kFileNameKey, BoxPath());
}

bool frmQuillmark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        Resize();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmQuillmark::closeEvent(QCloseEvent* event) {
    // A failed write shows a message and the window still closes.
    Run([this] { Unload(); });
    QMainWindow::closeEvent(event);
}

void frmQuillmark::setFileNameText(const QString& text) {
    txtFileName->setText(text);
}

void frmQuillmark::setFileNamePath(const std::string& path) {
    PathText::Set(txtFileName, path);
}

void frmQuillmark::setSourceText(const QString& text) {
    txtSource->setPlainText(text);
}

void frmQuillmark::OpenFile() {
    Run([this] {
        WindowServices::SetHourglass(this, true);
        commdiagOpenFile.filters = FileDialogs::ParseFilter(QString::fromLatin1(kOpenFilter));
        // The entry picked last time is kept in commdiagOpenFile and offered again; the default
        // applies only to the first opening.
        if (commdiagOpenFile.filterIndex == 0) {
            commdiagOpenFile.filterIndex = kVisualBasicEntry;
        }
        commdiagOpenFile.fileName = txtFileName->text();
        commdiagOpenFile.existingOnly = true;
        // A cancel leaves the box as it is, the bytes of its path included.
        if (dialogs_.GetOpenFileName(this, commdiagOpenFile)) {
            PathText::Set(txtFileName, PathText::Locate(commdiagOpenFile.fileName));
        }
        WindowServices::SetHourglass(this, false);
        // A cancelled dialog still leads to a parse when the box holds a path, so the file named
        // there is then read again.
        if (!txtFileName->text().isEmpty()) {
            Parse();
        }
    });
}

void frmQuillmark::Parse() {
    Run([this] {
        // Taken once at the start, so the events handled in DoEvents cannot change which file this
        // parse reads.
        const std::string cFileName = BoxPath();
        qm::FileSystemObject fso;
        // A missing file leaves the source, report, title and pointer as they were.
        if (!fso.FileExists(cFileName)) {
            prompts_.ShowMessage("The file " + cFileName + " does not exists.",
                                 qm::MessageIcon::Information);
            return;
        }
        WindowServices::SetHourglass(this, true);
        // Lets pending repaints and the new pointer take effect before the work below holds up the
        // event loop.
        WindowServices::DoEvents();
        txtSource->setPlainText(SourceText(qm::ReadTextFile(cFileName, prompts_)));
        // If this throws, cReport keeps the previous report, which SaveReport then still writes,
        // and the page in the pane stays.
        cReport = qm::CreateFileReport(cFileName, settings_, prompts_);
        qm::WriteTextFile(cPreviewFile, cReport, prompts_);
        Navigate();
        // Set only after the report succeeded, as in "Quillmark 2.0.5 - Main.bas"; the name comes
        // without its folder.
        setWindowTitle(Caption() + QStringLiteral(" - ") +
                       WindowServices::FromBytes(fso.GetFileName(cFileName)));
        WindowServices::SetHourglass(this, false);
    });
}

// Writes the report of the last parse from memory, without reading the source or the preview file
// again. A cancel gives nullopt and writes nothing.
void frmQuillmark::SaveReport() {
    Run([this] {
        const std::optional<QString> name = dialogs_.GetSaveFileName(this);
        if (name && !name->isEmpty()) {
            qm::WriteTextFile(PathText::Locate(*name), cReport, prompts_);
        }
    });
}

void frmQuillmark::Exit() {
    // No close event is sent on this path, so Unload does not store the file name.
    WindowServices::EndProgram();
}

void frmQuillmark::HeaderFooter() {
    // Closing this dialog does not rebuild the report on show; that takes another parse.
    frmHeaderFooter dialog(settings_, this);
    dialog.exec();
}

void frmQuillmark::About() {
    frmAbout box(this);
    box.exec();
}

void frmQuillmark::ReloadSource() {
    Run([this] { txtSource->setPlainText(SourceText(qm::ReadTextFile(BoxPath(), prompts_))); });
}

void frmQuillmark::OpenProject() {
    // One project window at a time, beside this one and owned by none: it is destroyed when
    // it is closed, and the next opening creates and loads it afresh.
    if (projectWindow_ == nullptr) {
        projectWindow_ = new frmFileList(prompts_, dialogs_, settings_, this);
        // Closing deletes the window, so projectWindow_ has to be null again afterwards for the
        // test above to hold.
        projectWindow_->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A minimized one comes back, as the guidelines window does.
    projectWindow_->setWindowState(projectWindow_->windowState() & ~Qt::WindowMinimized);
    projectWindow_->show();
    projectWindow_->raise();
    projectWindow_->activateWindow();
}

void frmQuillmark::Guidelines() {
    // One guidelines window at most, beside this one and owned by none. A closed one is on its
    // way out (it deletes itself), so the command then creates it afresh, at the document's
    // start; an open one, even minimized, comes forward.
    if (helpWindow_ == nullptr || helpWindow_->isHidden()) {
        // Created without a parent. A closed window is hidden at once but deleted later, so a
        // non-null pointer alone does not prove it is open.
        helpWindow_ = new frmHelp();
    }
    // Only the minimized bit is cleared, so a maximized window stays maximized.
    helpWindow_->setWindowState(helpWindow_->windowState() & ~Qt::WindowMinimized);
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
}
