#include "ui/windows/frmQuillmark.h"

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
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "core/base/AppInfo.h"
#include "core/base/Prompts.h"
#include "core/fs/AtomicWrite.h"
#include "core/fs/FileSystem.h"
#include "core/fs/TextFile.h"
#include "report/page/FileReport.h"
#include "report/page/PinnedReading.h"
#include "report/settings/Settings.h"
#include "ui/platform/AccessibleWindow.h"
#include "ui/platform/AppLook.h"
#include "ui/platform/ByteText.h"
#include "ui/platform/EventLoop.h"
#include "ui/platform/KeyboardAccess.h"
#include "ui/platform/MakeControl.h"
#include "ui/platform/OuterSize.h"
#include "ui/platform/PathText.h"
#include "ui/platform/Pointer.h"
#include "ui/platform/PreviewFile.h"
#include "ui/platform/Twips.h"
#include "ui/windows/PreviewPage.h"
#include "ui/windows/SourceBox.h"
#include "ui/windows/frmAbout.h"
#include "ui/windows/frmFileList.h"
#include "ui/windows/frmHeaderFooter.h"
#include "ui/windows/frmHelp.h"

namespace {

constexpr const char* kSection = "frmQuillmark";
constexpr const char* kFileNameKey = "FileName";

// The entries of the open dialog, in the form the dialog's users know; the last one is odd but
// it is what the dialog has always offered.
const char* const kOpenFilter =
    "All Files (*.*)|*.*|Visual Basic (*.frm, *.bas, *.cls, *.ctl)|*.frm; *.bas; *.cls; "
    "*.ctl|Active Server Pages(*.asp, *.inc)|*.asp; *.inc"
    "|(*.bmp)|*.bmp";
constexpr int kVisualBasicEntry = 2;

// The hidden source copy keeps every byte as one character, whatever the file's encoding.
QString SourceText(const std::string& bytes) {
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
    AppLook::UseControlFont(this);
    AccessibleWindow::Prepare();
    setWindowIcon(AppLook::ProgramIcon());
    CreateControls();
    CreateMenus();
    // The design size is the outer one: the frame comes off the client area once it is known.
    OuterSize::Apply(this, Twips::SizeToPixels(9360, 5490));
    Load();
    KeyboardAccess::Prepare(this, {{"Label1", "txtFileName"}, {"lblReport", "wbOutput"}},
                            {{"txtFileName", "Source"},
                             {"cmdLoadFile", "Open File"},
                             {"wbOutput", "Report"},
                             {"txtSource", "Source text"}});
}

frmQuillmark::~frmQuillmark() {
    PreviewFile::Remove(cPreviewFile);
}

void frmQuillmark::CreateControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    client_->installEventFilter(this);

    Label1 =
        MakeControl<QLabel>(client_, "Label1", {120, 120, 735, 255}, QStringLiteral("Source:"));

    txtFileName = MakeControl<QLineEdit>(client_, "txtFileName", layout_.txtFileName);
    txtFileName->setReadOnly(true);  // selectable and copyable, not editable
    connect(txtFileName, &QLineEdit::returnPressed, this, &frmQuillmark::ReloadSource);

    cmdLoadFile = MakeControl<QPushButton>(client_, "cmdLoadFile", {9000, 120, 255, 255},
                                           QStringLiteral("..."));
    cmdLoadFile->hide();
    connect(cmdLoadFile, &QPushButton::clicked, this, &frmQuillmark::OpenFile);

    lblReport =
        MakeControl<QLabel>(client_, "lblReport", {120, 480, 975, 255}, QStringLiteral("Report:"));

    wbOutput = MakeControl<QWebEngineView>(client_, "wbOutput", layout_.wbOutput);
    // The pane's own menu: "Save page" saves the report as Save Report does (the pane may show
    // the short page of a large one), and the page's source is not offered, as the pane opens
    // no window to show it in.
    wbOutput->pageAction(QWebEnginePage::ViewSource)->setVisible(false);
    connect(wbOutput->page()->profile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) {
                if (download->page() != wbOutput->page()) {
                    return;
                }
                const bool savePage = download->isSavePageDownload();
                download->cancel();
                if (savePage) {
                    QTimer::singleShot(0, this, &frmQuillmark::SaveReport);
                }
            });
    // A page without a title (the empty one shown before the first parse) is named as the pane
    // is, so that a screen reader names the document it reads.
    connect(wbOutput, &QWebEngineView::loadFinished, this, [this](bool) {
        wbOutput->page()->runJavaScript(
            QStringLiteral("if (!document.title) document.title = 'Report';"),
            QWebEngineScript::ApplicationWorld);
    });
    connect(wbOutput->page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                RendererEnded(static_cast<int>(status), exitCode);
            });

    txtSource = MakeControl<SourceBox>(client_, "txtSource", {120, 2760, 6735, 735});
    txtSource->setReadOnly(true);
    txtSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSource->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSource->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPointSizeF(8.25);
    txtSource->setFont(courier);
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
    mnuExtendedReading = AddItem(mnuEdit, "mnuExtendedReading", QStringLiteral("Extended Reading"));
    mnuExtendedReading->setCheckable(true);
    // The store may have been changed by another program meanwhile: the item shows what it
    // holds whenever the menu opens.
    const auto showStored = [this] {
        try {
            mnuExtendedReading->setChecked(settings_.ExtendedReading());
        } catch (const std::exception&) {
            mnuExtendedReading->setChecked(false);
        }
    };
    showStored();
    connect(mnuEdit, &QMenu::aboutToShow, this, showStored);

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
    connect(mnuExtendedReading, &QAction::triggered, this, &frmQuillmark::ExtendedReading);
    connect(mnuHelpGuidelines, &QAction::triggered, this, &frmQuillmark::Guidelines);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmQuillmark::About);
}

template <typename Command>
void frmQuillmark::Run(Command command) {
    try {
        command();
    } catch (const std::exception& e) {
        Pointer::SetHourglass(this, false);
        prompts_.ShowMessage(e.what(), qm::MessageIcon::Exclamation);
    }
}

QString frmQuillmark::Caption() const {
    return AppLook::ProductName() + QLatin1Char(' ') + AppLook::VersionText();
}

std::string frmQuillmark::BoxPath() const {
    return PathText::Get(txtFileName);
}

void frmQuillmark::Navigate() {
    // Always a fresh load of the file, never setHtml: the page may be larger than setHtml
    // takes, and the pane must show what the file holds now.
    wbOutput->load(QUrl::fromLocalFile(ByteText::FromBytes(cPreviewFile)));
}

void frmQuillmark::RendererEnded(int status, int exitCode) {
    if (status == QWebEnginePage::NormalTerminationStatus) {
        return;
    }
    std::string how = "ended unexpectedly";
    if (status == QWebEnginePage::CrashedTerminationStatus) {
        how = "crashed";
    } else if (status == QWebEnginePage::KilledTerminationStatus) {
        how = "was killed, perhaps for want of memory";
    }
    const std::string text = "The report (" + PreviewPage::GroupedDigits(cReport.size()) +
                             " bytes) could not be shown: the browser pane's page process " + how +
                             " (exit code " + std::to_string(exitCode) +
                             "). Save Report still saves the whole report; Parse shows it again.";
    // Told from the event loop, not from inside the browser's own notice.
    QTimer::singleShot(0, this,
                       [this, text] { prompts_.ShowMessage(text, qm::MessageIcon::Exclamation); });
}

void frmQuillmark::Load() {
    setWindowTitle(Caption());
    // The remaining steps are each skipped when they fail: the window opens in any case.
    try {
        PathText::Set(txtFileName,
                      settings_.Read(qm::app::ExecutableName(), kSection, kFileNameKey, {}));
    } catch (...) {
    }
    try {
        cPreviewFile = PreviewFile::Path();
    } catch (...) {
    }
    try {
        // What an earlier run, killed while it wrote its preview, left in the folder.
        qm::AtomicWrite::RemoveStrays(ByteText::ToBytes(QDir::tempPath()));
        qm::WriteTextFile(cPreviewFile, {}, prompts_);
    } catch (...) {
    }
    try {
        Navigate();
    } catch (...) {
    }
}

void frmQuillmark::Resize() {
    layout_ = layout_.Resized(Twips::FromPixelsX(client_->width()),
                              Twips::FromPixelsY(client_->height()));
    Twips::Place(txtFileName, layout_.txtFileName);
    Twips::Place(wbOutput, layout_.wbOutput);
}

void frmQuillmark::Unload() {
    settings_.Write(qm::app::ExecutableName(), kSection, kFileNameKey, BoxPath());
}

bool frmQuillmark::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        Resize();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmQuillmark::closeEvent(QCloseEvent* event) {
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
    txtSource->SetText(text);
}

void frmQuillmark::OpenFileNamed(const std::string& path) {
    const std::string loaded = BoxPath();
    PathText::Set(txtFileName, path);
    bool exists = false;
    Run([this, &exists] { exists = qm::FileSystemObject().FileExists(BoxPath()); });
    Parse();
    if (!exists) {
        PathText::Set(txtFileName, loaded);
    }
}

void frmQuillmark::OpenProjectWith(const std::vector<std::string>& paths, const std::string& root) {
    OpenProject();
    projectWindow_->AddDropped(paths);
    if (!root.empty()) {
        projectWindow_->OfferRootPath(root);
    }
}

void frmQuillmark::OpenFile() {
    Run([this] {
        Pointer::SetHourglass(this, true);
        commdiagOpenFile.filters = FileDialogs::ParseFilter(QString::fromLatin1(kOpenFilter));
        if (commdiagOpenFile.filterIndex == 0) {
            commdiagOpenFile.filterIndex = kVisualBasicEntry;
        }
        commdiagOpenFile.fileName = txtFileName->text();
        commdiagOpenFile.existingOnly = true;
        // A cancel leaves the box as it is, the bytes of its path included.
        if (dialogs_.GetOpenFileName(this, commdiagOpenFile)) {
            PathText::Set(txtFileName, PathText::Locate(commdiagOpenFile.fileName));
        }
        Pointer::SetHourglass(this, false);
        if (!txtFileName->text().isEmpty()) {
            Parse();
        }
    });
}

void frmQuillmark::Parse() {
    ParseFile(BoxPath());
}

void frmQuillmark::ParseFile(const std::string& cFileName) {
    Run([this, cFileName] {
        qm::FileSystemObject fso;
        if (!fso.FileExists(cFileName)) {
            prompts_.ShowMessage(qm::FileMissingMessage(cFileName), qm::MessageIcon::Information);
            return;
        }
        Pointer::SetHourglass(this, true);
        EventLoop::DoEvents();
        txtSource->SetText(SourceText(qm::ReadTextFile(cFileName, prompts_)));
        // The reading is read once, as the parse starts, and the page is built in it.
        const qm::Reading reading = settings_.ReadingMode();
        qm::PinnedReading pinned(settings_, reading);
        cReport = qm::CreateFileReport(cFileName, pinned, prompts_);
        reportFile_ = cFileName;
        reportExtended_ = reading == qm::Reading::kExtended;
        qm::WriteTextFile(cPreviewFile, PreviewPage::For(cReport, fso.GetFileName(cFileName)),
                          prompts_);
        Navigate();
        setWindowTitle(Caption() + QStringLiteral(" - ") +
                       ByteText::FromBytes(fso.GetFileName(cFileName)));
        Pointer::SetHourglass(this, false);
    });
}

void frmQuillmark::SaveReport() {
    // The page saved is the one the setting gives now: when another program changed it since
    // the shown page was made, that file is parsed again first.
    bool extended = reportExtended_;
    try {
        extended = settings_.ExtendedReading();
    } catch (const std::exception&) {
    }
    if (!reportFile_.empty() && extended != reportExtended_) {
        ParseFile(reportFile_);
    }
    Run([this] {
        const std::optional<QString> name = dialogs_.GetSaveFileName(this);
        if (name && !name->isEmpty()) {
            const std::string path = PathText::Locate(*name);
            qm::AtomicWrite::RemoveStraysOf(path);
            qm::WriteTextFile(path, cReport, prompts_);
        }
    });
}

void frmQuillmark::Exit() {
    EventLoop::EndProgram();
}

void frmQuillmark::HeaderFooter() {
    frmHeaderFooter dialog(settings_, this);
    dialog.exec();
}

void frmQuillmark::ExtendedReading(bool on) {
    Run([this, on] { settings_.SetExtendedReading(on); });
    if (!reportFile_.empty()) {
        ParseFile(reportFile_);
    }
}

void frmQuillmark::About() {
    frmAbout box(this);
    box.exec();
}

void frmQuillmark::ReloadSource() {
    Run([this] { txtSource->SetText(SourceText(qm::ReadTextFile(BoxPath(), prompts_))); });
}

void frmQuillmark::OpenProject() {
    // One project window at a time, beside this one and owned by none: it is destroyed when
    // it is closed, and the next opening creates and loads it afresh.
    if (projectWindow_ == nullptr) {
        projectWindow_ = new frmFileList(prompts_, dialogs_, settings_, this);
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
        helpWindow_ = new frmHelp();
    }
    helpWindow_->setWindowState(helpWindow_->windowState() & ~Qt::WindowMinimized);
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
}
