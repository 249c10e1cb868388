#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "ui/windows/FileListLayout.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMimeData;
class QPushButton;
class FileDialogs;
class frmQuillmark;

namespace qm {
class Prompts;
class Settings;
}  // namespace qm

// The project window: collects the source files dropped on its list, and writes a page for
// each of them and an index into the output folder. It lives beside the main window, with no
// owner, and remembers its size from one run to the next.
class frmFileList : public QWidget {
    Q_OBJECT

  public:
    // For tests, with the desktop's dialogs of its own. The prompts and settings must outlive
    // the window. A double-click hands the file to `mainWindow`; when that window is gone, the
    // double-click does nothing.
    frmFileList(qm::Prompts& prompts, qm::Settings& settings, frmQuillmark* mainWindow,
                QWidget* parent = nullptr);
    // With the dialogs of Add Files, Add Folder and the folder buttons (the desktop's above).
    frmFileList(qm::Prompts& prompts, FileDialogs& dialogs, qm::Settings& settings,
                frmQuillmark* mainWindow, QWidget* parent = nullptr);
    ~frmFileList() override;

    // The list's entries, each a path as the file system gave it.
    std::vector<std::string> Entries() const;
    // Collects the paths as a drop of them on the list does (files filtered, folders walked).
    void AddDropped(const std::vector<std::string>& paths);
    // Puts the folder into the Root Path box when that box is empty.
    void OfferRootPath(const std::string& folder);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    void lstFiles_Click();
    void lstFiles_DblClick();
    void cmdClear_Click();
    void cmdGenerate_Click();

  private:
    void CreateControls();
    void Load();
    void Layout();
    void Unload();
    frmFileList(qm::Prompts& prompts, std::unique_ptr<FileDialogs> dialogs, qm::Settings& settings,
                frmQuillmark* mainWindow, QWidget* parent);
    void OLEDragDrop(const QMimeData* drop);
    QListWidgetItem* SelectedItem() const;
    static std::string EntryOf(const QListWidgetItem* item);

    // The window's size with its frame, in pixels; the frame is what the desktop adds.
    QSize FrameExtra() const;
    void SetOuterSize(QSize outer);

    qm::Prompts& prompts_;
    qm::Settings& settings_;
    QPointer<frmQuillmark> mainWindow_;
    std::unique_ptr<FileDialogs> ownedDialogs_;

    FileListLayout layout_ = FileListLayout::Design();
    // The outer size asked for at load.
    QSize wantedOuter_;

    QLabel* Label1 = nullptr;
    QListWidget* lstFiles = nullptr;
    QLabel* lblRootPath = nullptr;
    QLineEdit* txtRootPath = nullptr;
    QLabel* lblOutputPath = nullptr;
    QLineEdit* txtOutputPath = nullptr;
    QLabel* lblFileFilter = nullptr;
    QComboBox* cboFileFilter = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdGenerate = nullptr;
};
