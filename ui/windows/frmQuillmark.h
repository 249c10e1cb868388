#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

#include "ui/platform/FileDialogs.h"
#include "ui/windows/MainWindowLayout.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class SourceBox;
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
    // Removes the preview file: the window lives as long as the program.
    ~frmQuillmark() override;

    // For the project window: set the file-name box, with a path given as its bytes, which it
    // keeps exactly, and the hidden source copy. Nothing is started by either: no parse, no
    // preview, no caption change.
    void setFileNamePath(const std::string& path);
    void setSourceText(const QString& text);
    // For tests: the file-name box set to a text as if typed into it; nothing is started.
    void setFileNameText(const QString& text);

    // A file named on the command line, opened as Open File opens the file chosen in its
    // dialog: the box shows it and it is parsed. A name that is no file gets Parse's message
    // and the box keeps what Load put there.
    void OpenFileNamed(const std::string& path);
    // Opens the project window and hands it the paths as a drop on its list would; a `root`
    // goes into its Root Path box when that is empty.
    void OpenProjectWith(const std::vector<std::string>& paths, const std::string& root = {});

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
    // Edit > Extended Reading: stores the setting and parses the shown file again.
    void ExtendedReading(bool on);
    void About();
    void ReloadSource();

  private:
    void CreateControls();
    void CreateMenus();
    void Load();
    void Resize();
    void Unload();
    QString Caption() const;
    // The browser pane's page process ended before or while it showed the page: says so,
    // with what is still there to save. The next Parse shows the pane afresh.
    void RendererEnded(int status, int exitCode);
    std::string BoxPath() const;
    // Parse of the named file: its source into the hidden copy, its page into the pane.
    void ParseFile(const std::string& cFileName);
    void Navigate();
    // Runs a command; a failure that escapes it is shown, and the window stays usable.
    template <typename Command>
    void Run(Command command);

    qm::Prompts& prompts_;
    FileDialogs& dialogs_;
    qm::Settings& settings_;

    std::string cPreviewFile;
    std::string cReport;
    // The file and the reading of the page in cReport, once a parse made one.
    std::string reportFile_;
    bool reportExtended_ = false;
    OpenDialogState commdiagOpenFile;
    MainWindowLayout layout_ = MainWindowLayout::Design();

    QWidget* client_ = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdLoadFile = nullptr;
    QLabel* lblReport = nullptr;
    QWebEngineView* wbOutput = nullptr;
    SourceBox* txtSource = nullptr;

    QAction* mnuFileOpenSource = nullptr;
    QAction* mnuFileOpenProject = nullptr;
    QAction* mnuFileSaveReport = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuEditParse = nullptr;
    QAction* mnuHeaderFooter = nullptr;
    QAction* mnuExtendedReading = nullptr;
    QAction* mnuFileList = nullptr;
    QAction* mnuHelpGuidelines = nullptr;
    QAction* mnuHelpAbout = nullptr;

    // The open project window, if any; it deletes itself when closed.
    QPointer<frmFileList> projectWindow_;
    // The open guidelines window, if any; it deletes itself when closed.
    QPointer<frmHelp> helpWindow_;
};
