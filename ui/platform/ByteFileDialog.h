#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <string>
#include <vector>

#include "ui/platform/FileDialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// The dialog that opens files and folders. Names are bytes, and old shares often hold names
// that are not UTF-8 (Latin-1): Qt's own dialog leaves such files and folders out of its
// listing and cannot enter such a folder. This one lists a folder as the file system names
// its entries, shows each name as UTF-8 where it is that and as Latin-1 where it is not, and
// gives back the bytes of what was chosen.
class ByteFileDialog : public QDialog {
    Q_OBJECT

  public:
    enum class Mode { ExistingFile, ExistingFiles, Folder };

    ByteFileDialog(QWidget* parent, const QString& caption, Mode mode);

    Mode FileMode() const { return mode_; }
    // The entries of the type box (none for folders), with entry `index` (from 1) chosen.
    void SetFilters(const QList<FileFilter>& filters, int index);
    QList<FileFilter> Filters() const { return filters_; }
    // From 1; 0 when there are no entries.
    int FilterIndex() const;
    // Lists the folder; one that does not exist lists its nearest existing parent, and no
    // folder at all the home folder.
    void SetFolder(const std::string& folder);
    const std::string& Folder() const { return folder_; }
    // Lists the folder of the file and selects the file, or lists the path when it is a folder.
    void SelectPath(const std::string& path);
    // What was chosen when the dialog was accepted, byte for byte.
    const std::vector<std::string>& Chosen() const { return chosen_; }

    // A name as the dialog shows it: UTF-8 when it is valid UTF-8, else Latin-1.
    static QString Shown(const std::string& name);
    // Whether a name matches one of the patterns ("*.frm; *.bas"; "*.*" and "*" match every
    // name), ASCII letters in either case.
    static bool Matches(const std::string& name, const QString& patterns);

  public slots:
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void List();
    void ShowSelectionInName();
    void Enter(const std::string& folder);
    std::string Child(const std::string& name) const;
    // The path the name box names: typed, or a name of the listing as it is shown.
    std::string Typed(const QString& text) const;

    Mode mode_;
    std::string folder_;
    QList<FileFilter> filters_;
    std::vector<std::string> chosen_;
    // The box shows the selection (not a typed name).
    bool nameFromSelection_ = false;

    QLineEdit* lookIn_ = nullptr;
    QToolButton* up_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* typesLabel_ = nullptr;
    QComboBox* types_ = nullptr;
    QPushButton* open_ = nullptr;
};
