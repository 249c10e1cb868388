#pragma once

#include <QString>
#include <QStringList>

#include "ui/platform/FileDialogs.h"

class QFileDialog;

// The file dialogs on the desktop, with Qt's own dialog so the filter labels read exactly as
// the window gives them. The save dialog remembers the name confirmed last.
class QtFileDialogs : public FileDialogs {
  public:
    bool GetOpenFileName(QWidget* parent, OpenDialogState& dialog) override;
    std::optional<QString> GetSaveFileName(QWidget* parent) override;
    std::vector<std::string> GetOpenFileNames(QWidget* parent, const QString& caption,
                                              const QList<FileFilter>& filters, int filterIndex,
                                              const std::string& folder) override;
    std::optional<std::string> GetExistingFolder(QWidget* parent, const QString& caption,
                                                 const std::string& folder) override;

    // The dialog's name filters for the entries: the label as shown, the patterns in Qt's form
    // ("*.*" matches every name, as it does for users of such filters).
    static QStringList NameFilters(const QList<FileFilter>& filters);
    // Sets a dialog up as the open dialog described by the state.
    static void ConfigureOpen(QFileDialog& dialog, const OpenDialogState& state);
    // Takes the chosen file and filter entry from an accepted open dialog into the state.
    static void ReadOpenResult(const QFileDialog& dialog, OpenDialogState& state);
    // Sets a dialog up as the save dialog starting at the given name.
    static void ConfigureSave(QFileDialog& dialog, const QString& lastName);
    // Sets a dialog up for choosing several existing files, or one existing folder.
    static void ConfigureOpenFiles(QFileDialog& dialog, const QList<FileFilter>& filters,
                                   int filterIndex, const std::string& folder);
    static void ConfigureFolder(QFileDialog& dialog, const std::string& folder);

  private:
    QString lastSaveName_;
};
