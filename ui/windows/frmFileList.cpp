#include "ui/windows/frmFileList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QUrl>

#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "core/base/AppInfo.h"
#include "core/base/Prompts.h"
#include "core/fs/FileCollection.h"
#include "core/fs/FileSystem.h"
#include "core/fs/TextFile.h"
#include "report/project/ProjectGenerator.h"
#include "report/settings/Settings.h"
#include "ui/platform/AccessibleWindow.h"
#include "ui/platform/AppLook.h"
#include "ui/platform/ByteText.h"
#include "ui/platform/KeyboardAccess.h"
#include "ui/platform/MakeControl.h"
#include "ui/platform/OuterSize.h"
#include "ui/platform/PathText.h"
#include "ui/platform/Pointer.h"
#include "ui/platform/QtFileDialogs.h"
#include "ui/platform/SizeText.h"
#include "ui/platform/Twips.h"
#include "ui/windows/FileListActions.h"
#include "ui/windows/frmQuillmark.h"

namespace {

constexpr const char* kSection = "frmFileList";
constexpr const char* kDropHint = "Drag and Drop the 'root' of your source code tree here.";
constexpr const char* kRootTip = "Set this to the root of source code.";
constexpr const char* kOutputTip = "This where the docs will be generated.";

// The window's size with its frame, before any size is stored.
constexpr int kDesignWidth = 6840;
constexpr int kDesignHeight = 7200;

// Each entry keeps the exact bytes of its path; the text shown is only for reading.
constexpr int kPathRole = Qt::UserRole;

// Generate shortens the path texts in place before it checks them, and its messages are about
// those texts: the boxes are brought up to date before each message is shown.
class BoxesFirst : public qm::Prompts {
  public:
    BoxesFirst(qm::Prompts& prompts, std::function<void()> update)
        : prompts_(prompts), update_(std::move(update)) {}
    void ShowMessage(const std::string& text, qm::MessageIcon icon) override {
        update_();
        prompts_.ShowMessage(text, icon);
    }
    bool AskRetry(const std::string& description) override {
        update_();
        return prompts_.AskRetry(description);
    }

  private:
    qm::Prompts& prompts_;
    std::function<void()> update_;
};

// A stored size that reads as a usable number; nothing for anything else.
std::optional<int> StoredTwips(const std::string& text) {
    const std::optional<float> v = TextToSize(text);
    // The finite test has to be there because NaN passes both comparisons. The upper bound keeps
    // the rounded value well inside an int. So "7200" gives 7200, while "0.5" and "abc" give
    // nothing.
    if (!v || !std::isfinite(*v) || *v < 1 || *v > 1e7f) {
        return std::nullopt;
    }
    return static_cast<int>(std::lround(*v));
}

}  // namespace

frmFileList::frmFileList(qm::Prompts& prompts, qm::Settings& settings, frmQuillmark* mainWindow,
                         QWidget* parent)
    : frmFileList(prompts, std::make_unique<QtFileDialogs>(), settings, mainWindow, parent) {}

// The delegated constructor runs first and works with a reference to *dialogs. Moving the pointer
// afterwards moves only the ownership, not the object, so that reference stays good.
frmFileList::frmFileList(qm::Prompts& prompts, std::unique_ptr<FileDialogs> dialogs,
                         qm::Settings& settings, frmQuillmark* mainWindow, QWidget* parent)
    : frmFileList(prompts, *dialogs, settings, mainWindow, parent) {
    ownedDialogs_ = std::move(dialogs);
}

frmFileList::frmFileList(qm::Prompts& prompts, FileDialogs& dialogs, qm::Settings& settings,
                         frmQuillmark* mainWindow, QWidget* parent)
    : QWidget(parent), prompts_(prompts), settings_(settings), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmFileList"));
    setWindowTitle(QStringLiteral("Project"));
    setWindowIcon(AppLook::ProgramIcon());
    AppLook::UseControlFont(this);
    AccessibleWindow::Register(this);
    CreateControls();
    new FileListActions(
        this, lstFiles, cboFileFilter, txtRootPath, txtOutputPath, dialogs,
        [this](const std::vector<std::string>& paths) { AddDropped(paths); },
        [this] { cmdClear_Click(); });
    KeyboardAccess::Prepare(this,
                            {{"Label1", "lstFiles"},
                             {"lblRootPath", "txtRootPath"},
                             {"lblOutputPath", "txtOutputPath"},
                             {"lblFileFilter", "cboFileFilter"}},
                            {{"lstFiles", "Files"},
                             {"txtRootPath", "Root Path"},
                             {"txtOutputPath", "Output Path"},
                             {"cboFileFilter", "File Filter"},
                             {"cmdClear", "Clear"},
                             {"cmdGenerate", "Generate"}});
    SetOuterSize(Twips::SizeToPixels(kDesignWidth, kDesignHeight));
    Load();
}

frmFileList::~frmFileList() = default;

// Creates the controls at the places layout_ holds and then connects their signals. Qt's initial
// tab order is the order of creation, so moving a block here can also move its control in that
// order.
void frmFileList::CreateControls() {
    const FileListLayout& d = layout_;

    Label1 =
        MakeControl<QLabel>(this, "Label1", d.Label1.Rounded(), QString::fromLatin1(kDropHint));

    lstFiles = MakeControl<QListWidget>(this, "lstFiles", d.lstFiles.Rounded());
    lstFiles->setToolTip(QString::fromLatin1(kDropHint));
    // Entries stay in the order they were collected, which is also the order Generate gets them
    // in.
    lstFiles->setSortingEnabled(false);
    lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    // Drops are taken before the list's own handling, which knows only its own items.
    lstFiles->setAcceptDrops(true);
    lstFiles->viewport()->setAcceptDrops(true);
    // Qt delivers key events to the list itself but drag and mouse events to its viewport, so
    // eventFilter has to watch both.
    lstFiles->installEventFilter(this);
    lstFiles->viewport()->installEventFilter(this);

    lblRootPath = MakeControl<QLabel>(this, "lblRootPath", d.lblRootPath.Rounded(),
                                      QStringLiteral("Root Path:"));
    lblRootPath->setToolTip(QString::fromLatin1(kRootTip));
    txtRootPath = MakeControl<QLineEdit>(this, "txtRootPath", d.txtRootPath.Rounded());
    txtRootPath->setToolTip(QString::fromLatin1(kRootTip));

    lblOutputPath = MakeControl<QLabel>(this, "lblOutputPath", d.lblOutputPath.Rounded(),
                                        QStringLiteral("Output Path:"));
    lblOutputPath->setToolTip(QString::fromLatin1(kOutputTip));
    txtOutputPath = MakeControl<QLineEdit>(this, "txtOutputPath", d.txtOutputPath.Rounded());
    txtOutputPath->setToolTip(QString::fromLatin1(kOutputTip));

    lblFileFilter = MakeControl<QLabel>(this, "lblFileFilter", d.lblFileFilter.Rounded(),
                                        QStringLiteral("File Filter:"));
    cboFileFilter = MakeControl<QComboBox>(this, "cboFileFilter", d.cboFileFilter.Rounded());
    cboFileFilter->setEditable(false);

    cmdClear =
        MakeControl<QPushButton>(this, "cmdClear", d.cmdClear.Rounded(), QStringLiteral("&Clear"));
    cmdGenerate = MakeControl<QPushButton>(this, "cmdGenerate", d.cmdGenerate.Rounded(),
                                           QStringLiteral("&Generate"));

    // A click selects before it is reported, so either signal finds the new selection; the
    // handler is harmless when both report the same click.
    connect(lstFiles, &QListWidget::itemClicked, this, &frmFileList::lstFiles_Click);
    // This signal also covers a selection moved with the arrow keys, which itemClicked does not
    // report.
    connect(lstFiles, &QListWidget::itemSelectionChanged, this, &frmFileList::lstFiles_Click);
    connect(lstFiles, &QListWidget::itemDoubleClicked, this, &frmFileList::lstFiles_DblClick);
    connect(cmdClear, &QPushButton::clicked, this, &frmFileList::cmdClear_Click);
    connect(cmdGenerate, &QPushButton::clicked, this, &frmFileList::cmdGenerate_Click);
}

void frmFileList::Load() {
    // The stored size, height first; a value that is missing or not a number, or a store that
    // cannot be read, keeps the design size.
    const std::string app = qm::app::ExecutableName();
    // Each call reads one key and catches its own failure, so a height that cannot be read does
    // not stop the width from being restored.
    const auto restore = [&](const char* key, bool height) {
        try {
            const std::optional<int> twips = StoredTwips(settings_.Read(app, kSection, key, {}));
            if (!twips) {
                return;
            }
            // Starts from the size wanted so far, so the other dimension survives: a stored height
            // of 6000 with no stored width gives 6000 high and still the design width of 6840.
            QSize outer = wantedOuter_;
            if (height) {
                outer.setHeight(Twips::ToPixelsY(*twips));
            } else {
                outer.setWidth(Twips::ToPixelsX(*twips));
            }
            SetOuterSize(outer);
        } catch (const std::exception&) {
        }
    };
    restore("Height", true);
    restore("Width", false);

    // The text of an entry is itself the filter: AddDropped passes the current text on as it
    // stands.
    cboFileFilter->addItem(QString::fromLatin1(qm::kVisualBasicFilter));
    cboFileFilter->addItem(QString::fromLatin1(qm::kAspFilter));
    cboFileFilter->setCurrentIndex(0);

    // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
    Layout();
}

// Replaces layout_ with its own resized form and then places every control from it. Only the
// widgets get rounded numbers; layout_ keeps the floats, so rounding does not build up over many
// resizes.
void frmFileList::Layout() {
    layout_ = layout_.Resized(static_cast<float>(Twips::FromPixelsX(width())),
                              static_cast<float>(Twips::FromPixelsY(height())));
    Twips::Place(Label1, layout_.Label1.Rounded());
    Twips::Place(lstFiles, layout_.lstFiles.Rounded());
    Twips::Place(lblRootPath, layout_.lblRootPath.Rounded());
    Twips::Place(txtRootPath, layout_.txtRootPath.Rounded());
    Twips::Place(lblOutputPath, layout_.lblOutputPath.Rounded());
    Twips::Place(txtOutputPath, layout_.txtOutputPath.Rounded());
    Twips::Place(lblFileFilter, layout_.lblFileFilter.Rounded());
    Twips::Place(cboFileFilter, layout_.cboFileFilter.Rounded());
    Twips::Place(cmdClear, layout_.cmdClear.Rounded());
    Twips::Place(cmdGenerate, layout_.cmdGenerate.Rounded());
}

// Stores the outer size as text in twips, under the same section and keys that Load reads. A
// hidden window has no real frame to measure, so the estimate from FrameExtra is added to its
// client size. If the height cannot be written, the exception leaves before the width is tried,
// and closeEvent reports it.
void frmFileList::Unload() {
    const QSize outer = isVisible() ? frameGeometry().size() : size() + FrameExtra();
    const std::string app = qm::app::ExecutableName();
    settings_.Write(app, kSection, "Height",
                    SizeToText(static_cast<float>(Twips::FromPixelsY(outer.height()))));
    settings_.Write(app, kSection, "Width",
                    SizeToText(static_cast<float>(Twips::FromPixelsX(outer.width()))));
}

// Gives what the desktop's frame adds to a client area, as width and height. A difference of zero
// is taken as not known yet, and the search goes on to the next source.
QSize frmFileList::FrameExtra() const {
    const auto extra = [](const QWidget* w) { return w->frameGeometry().size() - w->size(); };
    if (isVisible() && extra(this) != QSize(0, 0)) {
        return extra(this);
    }
    // Not shown yet: the desktop frames this window as it frames the other windows.
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        // Only plain windows are compared, since dialogs, popups and tool windows may be framed
        // differently.
        if (w != this && w->isVisible() && w->windowType() == Qt::Window &&
            extra(w) != QSize(0, 0)) {
            return extra(w);
        }
    }
    // With nothing to go by, no frame is assumed; showEvent corrects the size once the real one is
    // known.
    return {0, 0};
}

void frmFileList::SetOuterSize(QSize outer) {
    wantedOuter_ = outer;
    // The frame comes off the client area once the desktop has framed the window, also when it
    // opens before any other window is framed (a folder named on the command line).
    OuterSize::Apply(this, outer);
}

void frmFileList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void frmFileList::closeEvent(QCloseEvent* event) {
    try {
        // A failed write is reported, but the close still goes on to the base class below, so a
        // broken store cannot keep the window open.
        Unload();
    } catch (const std::exception& e) {
        prompts_.ShowMessage(e.what(), qm::MessageIcon::Exclamation);
    }
    QWidget::closeEvent(event);
}

bool frmFileList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstFiles && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
        // The entry that shows the focus frame is selected with it, so Enter and Delete work
        // at once; a click selects the entry clicked instead. The focus is no click: the Root
        // Path box is left as it is.
        QListWidgetItem* item = lstFiles->currentItem();
        if (item == nullptr) {
            item = lstFiles->item(0);
        }
        if (item != nullptr && lstFiles->selectedItems().isEmpty()) {
            const QSignalBlocker noClick(lstFiles);
            lstFiles->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        }
    }
    if (watched == lstFiles && event->type() == QEvent::KeyPress) {
        // Enter on an entry does what a double-click on it does, for those without a mouse.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            SelectedItem() != nullptr) {
            lstFiles_DblClick();
            return true;
        }
    }
    if (watched == lstFiles || watched == lstFiles->viewport()) {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (drag->mimeData()->hasUrls()) {
                    drag->setDropAction(Qt::CopyAction);
                    drag->accept();
                } else {
                    drag->ignore();
                }
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                OLEDragDrop(drop->mimeData());
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                return true;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

std::vector<std::string> frmFileList::Entries() const {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(lstFiles->count()));
    for (int i = 0; i < lstFiles->count(); ++i) {
        entries.push_back(EntryOf(lstFiles->item(i)));
    }
    return entries;
}

std::string frmFileList::EntryOf(const QListWidgetItem* item) {
    return item->data(kPathRole).toByteArray().toStdString();
}

// In Qt an item can be current without being selected, after a Ctrl+click that deselects it, for
// instance. Such an item counts as none here, and callers must expect null.
QListWidgetItem* frmFileList::SelectedItem() const {
    QListWidgetItem* item = lstFiles->currentItem();
    return item != nullptr && item->isSelected() ? item : nullptr;
}

void frmFileList::OLEDragDrop(const QMimeData* drop) {
    // Only the dropped file names count, byte for byte; a drop of anything else adds nothing.
    std::vector<std::string> paths;
    for (const QUrl& url : drop->urls()) {
        // A URL that yields no path is skipped, and the others of the same drop still count.
        if (std::optional<std::string> path = PathText::FromUrl(url)) {
            paths.push_back(std::move(*path));
        }
    }
    AddDropped(paths);
}

// A root already in the box wins, as it does in lstFiles_Click.
void frmFileList::OfferRootPath(const std::string& folder) {
    if (txtRootPath->text().isEmpty()) {
        PathText::Set(txtRootPath, folder);
    }
}

void frmFileList::AddDropped(const std::vector<std::string>& paths) {
    Pointer::SetHourglass(this, true);
    std::vector<std::string> added;
    // The collection fills `added`, and the filter is given as a function that reads the box when
    // it is asked.
    qm::FileCollection collection(
        added, [this] { return ByteText::ToBytes(cboFileFilter->currentText()); });
    try {
        // Each item that fails ends only its own work, silently; what it found stays.
        collection.AddDropped(paths);
    } catch (const std::exception&) {
        // Only running out of memory gets here; what was collected is still listed.
    }
    // Runs after a caught failure too. Each path becomes a new entry at the end, with no
    // comparison against the entries already listed.
    for (const std::string& path : added) {
        auto* item = new QListWidgetItem(ByteText::FromBytes(path));
        // This constructor copies the bytes, so the entry does not depend on `added`, which ends
        // with this call.
        item->setData(kPathRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
        // The item was made without a parent; from here on the list owns and deletes it.
        lstFiles->addItem(item);
    }
    Pointer::SetHourglass(this, false);
}

void frmFileList::lstFiles_Click() {
    const QListWidgetItem* item = SelectedItem();
    // The selection signal also fires when a selection goes away, and then there is nothing to
    // look up.
    if (item == nullptr) {
        return;
    }
    try {
        // Looked up before the box is tested, so a missing file ends in the catch. For an entry
        // /src/app/Main.bas and an empty box, the root becomes /src/app; a second report of the
        // same click finds the box filled and changes nothing.
        const qm::File file = qm::FileSystemObject().GetFile(EntryOf(item));
        if (txtRootPath->text().isEmpty()) {
            PathText::Set(txtRootPath, file.ParentFolder().Path());
        }
    } catch (const std::exception&) {
        // The file is gone: the root box stays as it is.
    }
}

void frmFileList::lstFiles_DblClick() {
    const QListWidgetItem* item = SelectedItem();
    if (item == nullptr || mainWindow_ == nullptr) {
        return;
    }
    // Taken as a copy: reading may show a message, and the list can change while that is open.
    const std::string entry = EntryOf(item);
    // Set before the read, so the main window has the file's name even when reading fails.
    mainWindow_->setFileNamePath(entry);
    const std::string text = qm::ReadTextFile(entry, prompts_);
    if (mainWindow_ == nullptr) {
        return;  // closed for good while the warning of a failed read was shown
    }
    // Every byte one character, as the main window keeps its own copy.
    mainWindow_->setSourceText(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    // A main window closed by its close box is shown again: the file was handed to it.
    if (!mainWindow_->isVisible()) {
        mainWindow_->show();
    }
}

void frmFileList::cmdClear_Click() {
    // Deletes the items along with their stored paths. The path boxes and the filter keep what
    // they hold.
    lstFiles->clear();
}

void frmFileList::cmdGenerate_Click() {
    std::string root = PathText::Get(txtRootPath);
    std::string output = PathText::Get(txtOutputPath);
    // The boxes keep the texts as Generate shortened them, and show them before any message.
    const auto show = [&] {
        // A box is written only when its text differs, so an unchanged one is left alone, cursor
        // included.
        if (root != PathText::Get(txtRootPath)) {
            PathText::Set(txtRootPath, root);
        }
        if (output != PathText::Get(txtOutputPath)) {
            PathText::Set(txtOutputPath, output);
        }
    };
    // The copy of `show` in here still refers to root and output, which are declared earlier and
    // so outlive it. Generate changes those two strings, and each message first carries them into
    // the boxes.
    BoxesFirst prompts(prompts_, show);

    qm::GenerateHooks hooks;
    hooks.busy = [this](bool on) { Pointer::SetHourglass(this, on); };
    qm::GenerateResult result;
    try {
        result = qm::Generate(Entries(), root, output, settings_, prompts, hooks);
    } catch (const std::exception& e) {
        // The exception may have skipped the hook call that ends the busy state, so the pointer is
        // reset by hand, and before the message is shown. `result` then still has the focus it was
        // created with, and that is what the switch below uses.
        Pointer::SetHourglass(this, false);
        prompts.ShowMessage(e.what(), qm::MessageIcon::Exclamation);
    }
    // Needed even after a message: Generate may finish without showing one, or shorten a text
    // after the last.
    show();
    switch (result.focus) {
        case qm::GenerateFocus::RootPath:
            txtRootPath->setFocus();
            break;
        case qm::GenerateFocus::OutputPath:
            txtOutputPath->setFocus();
            break;
        case qm::GenerateFocus::Unchanged:
            break;
    }
}
