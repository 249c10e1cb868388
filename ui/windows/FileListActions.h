#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "ui/platform/FileDialogs.h"

class QAction;
class QComboBox;
class QKeySequence;
class QLineEdit;
class QListWidget;
class QWidget;

// The project window without a mouse: the list's context menu (the Menu key or Shift+F10) and
// keys (Add Files... on Insert, Add Folder... on Shift+Insert, Remove on Delete, Clear), and a
// folder button inside
// each path box (F4 in the box). Files and folders chosen in a dialog are collected exactly as
// a drop of them would be; nothing of the window's layout moves.
class FileListActions : public QObject {
    Q_OBJECT

  public:
    using AddPaths = std::function<void(const std::vector<std::string>&)>;

    // `add` collects paths as a drop does, `clear` empties the list as the Clear button does.
    // The controls belong to `window`; the dialogs must outlive it.
    FileListActions(QWidget* window, QListWidget* list, QComboBox* filter, QLineEdit* rootPath,
                    QLineEdit* outputPath, FileDialogs& dialogs, AddPaths add,
                    std::function<void()> clear);

    // The entries of the Add Files dialog, in the order of the filter box, then every file.
    static QList<FileFilter> FileFilters();

  private:
    QAction* ListAction(const char* name, const QString& text, const QKeySequence& key);
    void FolderButton(QLineEdit* box, const char* name, const QString& caption);
    void OpenMenu();
    void AddFiles();
    void AddFolder();
    void Remove();
    void ChooseFolder(QLineEdit* box, const QString& caption);
    // Where a dialog starts: the folder chosen from last, else the given box's path.
    std::string StartFolder(const QLineEdit* box) const;
    void Remember(const std::string& chosen);

    QWidget* window_;
    QListWidget* list_;
    QComboBox* filter_;
    QLineEdit* rootPath_;
    FileDialogs& dialogs_;
    AddPaths add_;
    std::function<void()> clear_;
    std::string lastFolder_;
};
