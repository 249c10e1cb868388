/*
 * Lists one folder at a time from the raw directory entries, and keeps the bytes of each name on
 * its list item beside the text drawn for it. SetFolder settles folder_ on a folder that exists
 * and calls List, which refills the list with the patterns of the chosen type. The name box is
 * filled either by the selection or by typing, and nameFromSelection_ records which. accept()
 * reads that flag: it takes the bytes of the selected items, or has Typed turn the text into a
 * path. It then enters a folder, closes with chosen_ filled, or leaves the dialog open.
 */
#include "ui/platform/ByteFileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QUtf8StringView>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ui/platform/ModalWindow.h"
#include "ui/platform/PathText.h"

namespace {

namespace fs = std::filesystem;

// Each entry of the listing keeps the bytes of its name and whether it is a folder.
constexpr int kNameRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;

// Bytes outside A to Z pass unchanged, so the bytes of a UTF-8 or Latin-1 letter are compared
// exactly, whatever the locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A glob of * and ? over bytes, ASCII letters in either case.
bool Glob(const char* p, const char* n) {
    for (; *p != '\0'; ++p, ++n) {
        if (*p == '*') {
            // The star tries the rest of the pattern at each position, the end included. For
            // "*.frm" and "Main.FRM" the tries at M, a, i and n fail, and the one at ".FRM"
            // succeeds.
            for (;; ++n) {
                if (Glob(p + 1, n)) {
                    return true;
                }
                if (*n == '\0') {
                    return false;
                }
            }
        }
        // Testing for the end of the name first keeps ++n from stepping past the terminator. A ?
        // stands for one byte, so a two-byte UTF-8 letter needs two of them.
        if (*n == '\0' || (*p != '?' && Lower(*p) != Lower(*n))) {
            return false;
        }
    }
    // The pattern must use up the whole name: "*.frm" does not match "a.frm.bak".
    return *n == '\0';
}

// The error_code form does not throw: a path that is missing or cannot be examined is simply no
// folder. A link to a folder counts as one.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string Bytes(const QVariant& v) {
    return v.toByteArray().toStdString();
}

// "/home/a" gives "/home", "/" gives itself and a bare "docs" gives "/". A trailing slash must be
// gone beforehand, since "/a/" would give "/a", the same folder.
std::string ParentOf(const std::string& folder) {
    const fs::path parent = fs::path(folder).parent_path();
    return parent.empty() ? std::string("/") : parent.native();
}

QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

ByteFileDialog::ByteFileDialog(QWidget* parent, const QString& caption, Mode mode)
    : QDialog(parent), mode_(mode) {
    setObjectName(QStringLiteral("byteFileDialog"));
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    ModalWindow::KeepShown(this);

    lookIn_ = new QLineEdit(this);
    lookIn_->setObjectName(QStringLiteral("lookInEdit"));
    lookIn_->setAccessibleName(QStringLiteral("Look in"));
    // A line edit passes Enter on to the dialog, which would press the default button; the filter
    // takes the key first.
    lookIn_->installEventFilter(this);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("upButton"));
    up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up_->setToolTip(QStringLiteral("Parent folder (Backspace)"));
    up_->setAccessibleName(QStringLiteral("Parent folder"));
    connect(up_, &QToolButton::clicked, this, [this] { Enter(ParentOf(folder_)); });

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("listView"));
    list_->setAccessibleName(QStringLiteral("Files"));
    list_->setSelectionMode(mode == Mode::ExistingFiles ? QAbstractItemView::ExtendedSelection
                                                        : QAbstractItemView::SingleSelection);
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemSelectionChanged, this, &ByteFileDialog::ShowSelectionInName);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item->data(kFolderRole).toBool()) {
            // Child returns a string of its own, so the path outlives the item, which is deleted
            // when List clears the listing.
            Enter(Child(Bytes(item->data(kNameRole))));
        } else {
            accept();
        }
    });

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("fileNameEdit"));
    // textEdited is sent for the user's edits but not for setText, so ShowSelectionInName can fill
    // the box without clearing the flag.
    connect(name_, &QLineEdit::textEdited, this, [this] { nameFromSelection_ = false; });
    types_ = new QComboBox(this);
    types_->setObjectName(QStringLiteral("fileTypeCombo"));
    connect(types_, &QComboBox::currentIndexChanged, this, [this] { List(); });

    open_ = new QPushButton(
        mode == Mode::Folder ? QStringLiteral("&Choose") : QStringLiteral("&Open"), this);
    open_->setObjectName(QStringLiteral("openButton"));
    open_->setDefault(true);
    connect(open_, &QPushButton::clicked, this, &ByteFileDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(lookIn_, 1);
    top->addWidget(up_);
    grid->addWidget(Label(QStringLiteral("&Look in:"), lookIn_, this), 0, 0);
    grid->addLayout(top, 0, 1, 1, 2);
    grid->addWidget(list_, 1, 0, 1, 3);
    grid->addWidget(Label(mode == Mode::Folder ? QStringLiteral("Folder &name:")
                                               : QStringLiteral("File &name:"),
                          name_, this),
                    2, 0);
    grid->addWidget(name_, 2, 1);
    grid->addWidget(open_, 2, 2);
    typesLabel_ = Label(QStringLiteral("Files of &type:"), types_, this);
    grid->addWidget(typesLabel_, 3, 0);
    grid->addWidget(types_, 3, 1);
    grid->addWidget(cancel, 3, 2);
    if (mode == Mode::Folder) {
        typesLabel_->hide();
        types_->hide();
    }
    resize(560, 380);
    // Has to follow the making of the widgets, since List uses them. The empty path leads to the
    // home folder.
    SetFolder({});
    // As in other file dialogs: a name can be typed at once, Tab leads to the listing.
    name_->setFocus();
    setTabOrder(name_, types_);
    setTabOrder(types_, open_);
    setTabOrder(open_, cancel);
    setTabOrder(cancel, lookIn_);
    setTabOrder(lookIn_, up_);
    setTabOrder(up_, list_);
}

QString ByteFileDialog::Shown(const std::string& name) {
    const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
    // Latin-1 has a character for every byte value, so the fallback cannot fail. Two names can
    // look alike: the single byte E9 and the UTF-8 pair C3 A9 both show as é, and only the stored
    // bytes tell them apart.
    return QUtf8StringView(bytes).isValidUtf8() ? QString::fromUtf8(bytes)
                                                : QString::fromLatin1(bytes);
}

bool ByteFileDialog::Matches(const std::string& name, const QString& patterns) {
    for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QByteArray pattern = p.trimmed().toLatin1();
        // "*.*" is taken apart from Glob, which would demand a dot and leave out "Makefile". The
        // trim lets "*.frm; *.bas" have a space after the semicolon.
        if (pattern == "*.*" || pattern == "*" || Glob(pattern.constData(), name.c_str())) {
            return true;
        }
    }
    return false;
}

void ByteFileDialog::SetFilters(const QList<FileFilter>& filters, int index) {
    filters_ = filters;
    // Clearing and filling the box changes its current index, and each change would list the
    // folder again; the one call at the end does it once.
    const QSignalBlocker quiet(types_);
    types_->clear();
    for (const FileFilter& f : filters) {
        types_->addItem(f.label);
    }
    // The index counts from 1: with three filters, 2 picks row 1, while 0 or 4 falls back to row
    // 0.
    types_->setCurrentIndex(index >= 1 && index <= filters.size() ? index - 1 : 0);
    List();
}

int ByteFileDialog::FilterIndex() const {
    return filters_.isEmpty() ? 0 : types_->currentIndex() + 1;
}

void ByteFileDialog::SetFolder(const std::string& folder) {
    std::string at = folder;
    while (at.size() > 1 && at.back() == '/') {
        at.pop_back();
    }
    // Climbs until something exists: with "/home/a" present, "/home/a/gone/x" becomes
    // "/home/a/gone" and then "/home/a". ParentOf ends at "/", which stops the loop.
    while (!at.empty() && at != "/" && !IsFolder(at)) {
        at = ParentOf(at);
    }
    if (at.empty() || !IsFolder(at)) {
        at = QFile::encodeName(QDir::homePath()).toStdString();
    }
    folder_ = at;
    List();
}

void ByteFileDialog::SelectPath(const std::string& path) {
    if (path.empty() || IsFolder(path)) {
        SetFolder(path);
        return;
    }
    SetFolder(ParentOf(path));
    const std::string name = fs::path(path).filename().native();
    for (int i = 0; i < list_->count(); ++i) {
        if (Bytes(list_->item(i)->data(kNameRole)) == name) {
            // Selecting the row signals ShowSelectionInName, which fills the name box and sets the
            // flag.
            list_->setCurrentRow(i);
            return;
        }
    }
    // The file is not in the listing: it may be missing, hidden or filtered out. List has left the
    // flag false, so accept() resolves this text as if typed.
    name_->setText(Shown(name));
}

std::string ByteFileDialog::Child(const std::string& name) const {
    // The root already ends in a slash; joining with another would give "//etc".
    return folder_ == "/" ? "/" + name : folder_ + "/" + name;
}

void ByteFileDialog::Enter(const std::string& folder) {
    SetFolder(folder);
    // A name left from the previous folder would otherwise be resolved against the new one.
    name_->clear();
    nameFromSelection_ = false;
}

void ByteFileDialog::List() {
    lookIn_->setText(Shown(folder_));
    const QString patterns = filters_.isEmpty() || mode_ == Mode::Folder
                                 ? QStringLiteral("*")
                                 : filters_.value(types_->currentIndex()).patterns;
    struct Entry {
        QString shown;
        std::string name;
        bool folder;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    // With ec passed to both calls nothing throws: a folder that cannot be opened lists as empty,
    // and an error midway keeps the entries read so far.
    for (fs::directory_iterator it(folder_, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (name.empty() || name[0] == '.') {
            continue;  // hidden, as file managers keep them
        }
        std::error_code kind;
        const bool folder = it->is_directory(kind);
        if (folder || (mode_ != Mode::Folder && Matches(name, patterns))) {
            entries.push_back({Shown(name), name, folder});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.folder != b.folder) {
            return a.folder;
        }
        return QString::compare(a.shown, b.shown, Qt::CaseInsensitive) < 0;
    });
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    // Keeps the refill from signalling, so ShowSelectionInName does not run while the items are
    // being replaced.
    const QSignalBlocker quiet(list_);
    list_->clear();
    // The selection the flag spoke of is gone. Left true, it would make accept() read an empty
    // selection and ignore the name still in the box.
    nameFromSelection_ = false;  // what the box shows is now a name as typed
    for (const Entry& e : entries) {
        auto* item = new QListWidgetItem(e.folder ? folderIcon : fileIcon, e.shown, list_);
        item->setData(kNameRole, QByteArray(e.name.data(), static_cast<qsizetype>(e.name.size())));
        item->setData(kFolderRole, e.folder);
    }
    if (list_->count() > 0) {
        // Makes the first row the starting point for the arrow keys without selecting it, so that
        // accept() does not take it for a choice.
        list_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    }
}

void ByteFileDialog::ShowSelectionInName() {
    QStringList names;
    for (const QListWidgetItem* item : list_->selectedItems()) {
        // Selecting a folder in a file dialog leaves the name box and the flag as they were.
        if (!item->data(kFolderRole).toBool() || mode_ == Mode::Folder) {
            names << item->text();
        }
    }
    if (names.isEmpty()) {
        return;
    }
    name_->setText(names.size() == 1
                       ? names.front()
                       : QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"'));
    nameFromSelection_ = true;
}

std::string ByteFileDialog::Typed(const QString& text) const {
    for (int i = 0; i < list_->count(); ++i) {
        // The listing comes first, so a name shown as Latin-1 gets back its own bytes instead of
        // the encoding of its text. Of two entries that look alike, the first is taken.
        if (list_->item(i)->text() == text) {
            return Child(Bytes(list_->item(i)->data(kNameRole)));
        }
    }
    QString path = text;
    if (path == QLatin1String("~") || path.startsWith(QStringLiteral("~/"))) {
        // mid(1) keeps the slash, so "~/doc" becomes the home path plus "/doc". "~bob" is not
        // expanded and counts as a name in the folder listed.
        path = QDir::homePath() + path.mid(1);
    }
    if (!path.startsWith(QLatin1Char('/'))) {
        // "sub/a.txt" is taken from the folder listed. Empty text gives that folder with a
        // trailing slash, which SetFolder strips, so Enter in an emptied folder box lists the same
        // folder again.
        return Child(QFile::encodeName(path).toStdString());
    }
    // A path typed whole, or pasted as another dialog showed it.
    const std::string direct = QFile::encodeName(path).toStdString();
    return IsFolder(direct) || IsFile(direct) ? direct : PathText::Locate(path);
}

void ByteFileDialog::accept() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    std::vector<std::string> chosen;
    if (nameFromSelection_ || name_->text().isEmpty()) {
        for (const QListWidgetItem* item : selected) {
            const std::string path = Child(Bytes(item->data(kNameRole)));
            if (item->data(kFolderRole).toBool() && mode_ != Mode::Folder) {
                // Open on a folder goes into it.
                if (selected.size() == 1) {
                    Enter(path);
                    // Entering has deleted the items that `selected` points to, so the loop must
                    // not go on.
                    return;
                }
                // Folders among several selected entries are passed over, and the files are still
                // taken.
                continue;
            }
            chosen.push_back(path);
        }
        if (chosen.empty() && mode_ == Mode::Folder) {
            chosen.push_back(folder_);  // the folder listed
        }
    } else {
        const std::string path = Typed(name_->text().trimmed());
        if (mode_ == Mode::Folder ? IsFolder(path) : IsFile(path)) {
            chosen.push_back(path);
        } else if (IsFolder(path)) {
            Enter(path);  // a folder typed in a file dialog goes into it
            return;
        }
    }
    if (chosen.empty()) {
        return;  // nothing that exists was named: the dialog stays
    }
    // Set only on success: while the dialog stays open, Chosen() keeps what it had.
    chosen_ = std::move(chosen);
    QDialog::accept();
}

bool ByteFileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == lookIn_ && enter) {
            // Enter in the folder box goes to the folder typed; it chooses nothing.
            Enter(Typed(lookIn_->text().trimmed()));
            return true;
        }
        // Only in the listing; in the text boxes Backspace still deletes a character.
        if (watched == list_ && key->key() == Qt::Key_Backspace) {
            Enter(ParentOf(folder_));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
