#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

// One entry of an open dialog's filter: the label the user reads and its patterns
// ("*.asp; *.inc").
struct FileFilter {
    QString label;
    QString patterns;
    bool operator==(const FileFilter&) const = default;
};

// The open dialog as a window sets it up. The window keeps it from one use to the next, so the
// entry and the name chosen last are offered again.
struct OpenDialogState {
    QList<FileFilter> filters;
    int filterIndex = 0;  // from 1; 0 before the first use
    QString fileName;     // the initial name, then the name chosen
    bool existingOnly = false;
};

// The file dialogs of the windows. Tests answer them from a script, so no test waits on a
// modal window.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;

    // Shows the open dialog. When the user chooses a file, its path goes into fileName and the
    // entry shown into filterIndex, and the result is true. A cancel changes nothing and gives
    // false.
    virtual bool GetOpenFileName(QWidget* parent, OpenDialogState& dialog) = 0;
    // Shows the save dialog, which starts at the name confirmed last. It asks before an existing
    // file is replaced; nothing is returned when the user cancels or declines.
    virtual std::optional<QString> GetSaveFileName(QWidget* parent) = 0;
    // Shows a dialog for choosing existing files, several at once, offering the filter entries
    // with entry `filterIndex` (from 1) selected, in `folder` (the dialog's own choice when
    // empty). The paths chosen, byte for byte as the file system names them, in the order the
    // dialog gives them; none after a cancel.
    virtual std::vector<std::string> GetOpenFileNames(QWidget* parent, const QString& caption,
                                                      const QList<FileFilter>& filters,
                                                      int filterIndex,
                                                      const std::string& folder) = 0;
    // Shows a dialog for choosing one existing folder, starting at `folder`. Its path byte for
    // byte; nothing after a cancel.
    virtual std::optional<std::string> GetExistingFolder(QWidget* parent, const QString& caption,
                                                         const std::string& folder) = 0;

    // The entries of a filter in the classic "label|patterns|label|patterns" form.
    static QList<FileFilter> ParseFilter(const QString& filter);
};
