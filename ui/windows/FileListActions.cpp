/*
 * Wires the file list's context menu and shortcuts, and a folder button in each of the two path
 * boxes, to file dialogs and to callbacks supplied by the owner. Added paths go out through the
 * add callback and clearing through another, while removal deletes the list's items directly. The
 * dialogs share one remembered folder, which each accepted choice updates and a cancelled dialog
 * leaves alone.
 */
#include "ui/windows/FileListActions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QStyle>

#include <filesystem>
#include <optional>
#include <utility>

#include "ui/platform/PathText.h"

FileListActions::FileListActions(QWidget* window, QListWidget* list, QComboBox* filter,
                                 QLineEdit* rootPath, QLineEdit* outputPath, FileDialogs& dialogs,
                                 AddPaths add, std::function<void()> clear)
    : QObject(window),
      window_(window),
      list_(list),
      filter_(filter),
      rootPath_(rootPath),
      dialogs_(dialogs),
      add_(std::move(add)),
      clear_(std::move(clear)) {
    setObjectName(QStringLiteral("fileListActions"));
    // With this policy Qt builds the menu from the list's own actions in the order they were
    // added, so the order of the calls below is the order of the entries.
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(ListAction("mnuListAddFiles", QStringLiteral("Add Files..."), Qt::Key_Insert),
            &QAction::triggered, this, &FileListActions::AddFiles);
    connect(ListAction("mnuListAddFolder", QStringLiteral("Add Folder..."),
                       QKeySequence(Qt::SHIFT | Qt::Key_Insert)),
            &QAction::triggered, this, &FileListActions::AddFolder);
    auto* separator = new QAction(list_);
    separator->setSeparator(true);
    list_->addAction(separator);
    connect(ListAction("mnuListRemove", QStringLiteral("Remove"), Qt::Key_Delete),
            &QAction::triggered, this, &FileListActions::Remove);
    // The empty key sequence leaves this entry without a shortcut.
    connect(ListAction("mnuListClear", QStringLiteral("Clear"), {}), &QAction::triggered, this,
            [this] { clear_(); });
    // Shift+F10 opens the context menu as the Menu key does, as on other desktops; a shortcut
    // of its own, not an action, so that it is no entry of the menu.
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), list_);
    menuKey->setObjectName(QStringLiteral("shortcutListMenu"));
    menuKey->setContext(Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, &FileListActions::OpenMenu);

    FolderButton(rootPath, "actRootPathFolder", QStringLiteral("Root Path"));
    FolderButton(outputPath, "actOutputPathFolder", QStringLiteral("Output Path"));
}

void FileListActions::OpenMenu() {
    // Below the current entry, as the Menu key places it; at the list's top without one.
    QPoint at(0, 0);
    if (const QListWidgetItem* item = list_->currentItem()) {
        at = list_->visualItemRect(item).bottomLeft();
    }
    // Item rectangles are in viewport coordinates, but the event goes to the list itself, whose
    // frame offsets the two.
    at = list_->viewport()->mapTo(list_, at);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, list_->mapToGlobal(at));
    QApplication::sendEvent(list_, &event);
}

// The order matters: AddFiles sends this list along with a position taken from the filter box's
// current row.
QList<FileFilter> FileListActions::FileFilters() {
    return {{QStringLiteral("Visual Basic (*.frm, *.bas, *.cls, *.ctl)"),
             QStringLiteral("*.frm; *.bas; *.cls; *.ctl")},
            {QStringLiteral("ASP (*.asp, *.inc)"), QStringLiteral("*.asp; *.inc")},
            {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
}

QAction* FileListActions::ListAction(const char* name, const QString& text,
                                     const QKeySequence& key) {
    auto* action = new QAction(text, list_);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    // Only while the list has the focus: in a path box these keys edit the text.
    action->setShortcutContext(Qt::WidgetShortcut);
    list_->addAction(action);
    return action;
}

void FileListActions::FolderButton(QLineEdit* box, const char* name, const QString& caption) {
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    QAction* action = box->addAction(icon, QLineEdit::TrailingPosition);
    action->setObjectName(QString::fromLatin1(name));
    action->setText(QStringLiteral("Choose Folder..."));
    action->setToolTip(QStringLiteral("Choose Folder... (F4)"));
    // The button takes no focus; F4 in the box presses it.
    action->setShortcut(Qt::Key_F4);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this,
            [this, box, caption] { ChooseFolder(box, caption); });
}

// Once a folder is remembered it wins over the box's text, so the root path only decides where the
// first dialog opens.
std::string FileListActions::StartFolder(const QLineEdit* box) const {
    return lastFolder_.empty() ? PathText::Get(box) : lastFolder_;
}

// Keeps the folder that contains the choice: /src/app/main.bas gives /src/app, and choosing the
// folder /src/app gives /src, so its siblings are in view next time. A bare name has no parent and
// leaves the old value.
void FileListActions::Remember(const std::string& chosen) {
    const std::string parent = std::filesystem::path(chosen).parent_path().native();
    if (!parent.empty()) {
        lastFolder_ = parent;
    }
}

void FileListActions::AddFiles() {
    // The filter position is the row plus one: row 0 goes out as 1, and no current row (-1) as 0.
    const std::vector<std::string> chosen =
        dialogs_.GetOpenFileNames(window_, QStringLiteral("Add Files"), FileFilters(),
                                  filter_->currentIndex() + 1, StartFolder(rootPath_));
    // A cancelled dialog must stop here, since front() needs at least one element.
    if (chosen.empty()) {
        return;
    }
    Remember(chosen.front());
    add_(chosen);
}

void FileListActions::AddFolder() {
    const std::optional<std::string> chosen =
        dialogs_.GetExistingFolder(window_, QStringLiteral("Add Folder"), StartFolder(rootPath_));
    if (!chosen) {
        return;
    }
    Remember(*chosen);
    // A folder travels as a list of one path through the same callback as files.
    add_({*chosen});
}

void FileListActions::Remove() {
    // Deleting an item also takes it out of the list widget, so the selection is copied first
    // instead of being walked while it shrinks.
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    if (chosen.isEmpty()) {
        return;
    }
    // The list selects the entry that takes the removed one's place, as the arrow keys would,
    // so Delete pressed again goes on down the list.
    qDeleteAll(chosen);
}

void FileListActions::ChooseFolder(QLineEdit* box, const QString& caption) {
    // The reverse of StartFolder: the box's own path comes first, and the remembered folder serves
    // only an empty box.
    const std::string start = PathText::Get(box).empty() ? lastFolder_ : PathText::Get(box);
    const std::optional<std::string> chosen = dialogs_.GetExistingFolder(window_, caption, start);
    if (!chosen) {
        return;
    }
    Remember(*chosen);
    PathText::Type(box, *chosen);
}
