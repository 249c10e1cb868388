#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <string>

#include "ui/FileDialogs.h"
#include "ui/MainWindowLayout.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QWebEngineView;
class frmFileList;
class frmHelp;

namespace qm {
class Prompts;
class Settings;
}  // namespace qm

// The program's main window: names one source file, parses it into its page, shows that page
// from the preview file and saves it on request. Its menu leads to every other window.
class frmQuillmark : public QMainWindow {
    Q_OBJECT

  public:
    // The prompts, dialogs and settings must outlive the window.
    frmQuillmark(qm::Prompts& prompts, FileDialogs& dialogs, qm::Settings& settings,
                 QWidget* parent = nullptr);
    ~frmQuillmark() override;

    // For the project window: set the file-name box and the hidden source copy. Nothing is
    // started by either: no parse, no preview, no caption change.
    void setFileNameText(const QString& text);
    // The file-name box with a path given as its bytes, which it keeps exactly.
    void setFileNamePath(const std::string& path);
    void setSourceText(const QString& text);

  public slots:
    void OpenProject();
    void Guidelines();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private slots:
    void OpenFile();
    void SaveReport();
    void Exit();
    void Parse();
    void HeaderFooter();
    void About();
    void ReloadSource();

  private:
    void CreateControls();
    void CreateMenus();
    void Load();
    void Resize();
    void Unload();
    QString Caption() const;
    std::string BoxPath() const;
    void Navigate();
    // Runs a command; a failure that escapes it is shown, and the window stays usable.
    template <typename Command>
    void Run(Command command);

    qm::Prompts& prompts_;
    FileDialogs& dialogs_;
    qm::Settings& settings_;

    std::string cPreviewFile;
    std::string cReport;
    OpenDialogState commdiagOpenFile;
    MainWindowLayout layout_ = MainWindowLayout::Design();

    QWidget* client_ = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdLoadFile = nullptr;
    QLabel* lblReport = nullptr;
    QWebEngineView* wbOutput = nullptr;
    QPlainTextEdit* txtSource = nullptr;

    QAction* mnuFileOpenSource = nullptr;
    QAction* mnuFileOpenProject = nullptr;
    QAction* mnuFileSaveReport = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuEditParse = nullptr;
    QAction* mnuHeaderFooter = nullptr;
    QAction* mnuFileList = nullptr;
    QAction* mnuHelpGuidelines = nullptr;
    QAction* mnuHelpAbout = nullptr;

    // The open project window, if any; it deletes itself when closed.
    QPointer<frmFileList> projectWindow_;
    // The open guidelines window, if any; it deletes itself when closed.
    QPointer<frmHelp> helpWindow_;
};
