#pragma once

#include <QString>
#include <QStringList>

#include "ui/platform/FileDialogs.h"

class ByteFileDialog;
class QFileDialog;

// The file dialogs on the desktop. Files and folders are opened with a dialog of our own that
// lists every name the file system has (Qt's leaves out the names that are not UTF-8) with the
// filter labels exactly as the window gives them; a report is saved with Qt's dialog, which
// remembers the name confirmed last.
class QtFileDialogs : public FileDialogs {
  public:
    bool GetOpenFileName(QWidget* parent, OpenDialogState& dialog) override;
    std::optional<QString> GetSaveFileName(QWidget* parent) override;
    std::vector<std::string> GetOpenFileNames(QWidget* parent, const QString& caption,
                                              const QList<FileFilter>& filters, int filterIndex,
                                              const std::string& folder) override;
    std::optional<std::string> GetExistingFolder(QWidget* parent, const QString& caption,
                                                 const std::string& folder) override;

    // Sets a dialog up as the open dialog described by the state.
    static void ConfigureOpen(ByteFileDialog& dialog, const OpenDialogState& state);
    // Takes the chosen file and filter entry from an accepted open dialog into the state.
    static void ReadOpenResult(const ByteFileDialog& dialog, OpenDialogState& state);
    // Sets a dialog up as the save dialog starting at the given name.
    static void ConfigureSave(QFileDialog& dialog, const QString& lastName);

  private:
    QString lastSaveName_;
};
