/*
 * Runs each file dialog modally and hands back the choice, with a cancel reported as false,
 * nullopt or an empty list. Opening files and folders goes through ByteFileDialog, whose choices
 * are byte strings; saving goes through QFileDialog and gives text. The open dialog is filled from
 * the caller's state and written back to it only once accepted, so a cancel leaves that state as
 * it was.
 */
#include "ui/platform/QtFileDialogs.h"

#include <QFileDialog>

#include "ui/platform/ByteFileDialog.h"
#include "ui/platform/ByteText.h"
#include "ui/platform/ModalWindow.h"
#include "ui/platform/PathText.h"

void QtFileDialogs::ConfigureOpen(ByteFileDialog& dialog, const OpenDialogState& state) {
    dialog.SetFilters(state.filters, state.filterIndex);
    // The state holds the name as shown text, which may contain replacement characters, so the
    // bytes on disk are looked up to select the same file again.
    dialog.SelectPath(PathText::Locate(state.fileName));
}

void QtFileDialogs::ReadOpenResult(const ByteFileDialog& dialog, OpenDialogState& state) {
    if (!dialog.Chosen().empty()) {
        // The window finds the bytes again from the text (PathText::Locate).
        state.fileName = ByteText::FromBytes(dialog.Chosen().front());
    }
    // An index below 1 leaves the state's earlier filter entry in place.
    if (dialog.FilterIndex() >= 1) {
        state.filterIndex = dialog.FilterIndex();
    }
}

void QtFileDialogs::ConfigureSave(QFileDialog& dialog, const QString& lastName) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing an existing file is confirmed first (Qt's default, kept on purpose).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!lastName.isEmpty()) {
        dialog.selectFile(lastName);
    }
}

bool QtFileDialogs::GetOpenFileName(QWidget* parent, OpenDialogState& state) {
    ByteFileDialog dialog(parent, QStringLiteral("Open"), ByteFileDialog::Mode::ExistingFile);
    ConfigureOpen(dialog, state);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    ReadOpenResult(dialog, state);
    return true;
}

std::optional<QString> QtFileDialogs::GetSaveFileName(QWidget* parent) {
    QFileDialog dialog(parent);
    ModalWindow::KeepShown(&dialog);
    ConfigureSave(dialog, lastSaveName_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    // Kept only after an accepted dialog, so a cancel leaves the earlier name as the next starting
    // point.
    lastSaveName_ = files.first();
    return lastSaveName_;
}

std::vector<std::string> QtFileDialogs::GetOpenFileNames(QWidget* parent, const QString& caption,
                                                         const QList<FileFilter>& filters,
                                                         int filterIndex,
                                                         const std::string& folder) {
    ByteFileDialog dialog(parent, caption, ByteFileDialog::Mode::ExistingFiles);
    dialog.SetFilters(filters, filterIndex);
    dialog.SetFolder(folder);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.Chosen();
}

std::optional<std::string> QtFileDialogs::GetExistingFolder(QWidget* parent, const QString& caption,
                                                            const std::string& folder) {
    ByteFileDialog dialog(parent, caption, ByteFileDialog::Mode::Folder);
    dialog.SetFolder(folder);
    // An accepted dialog with nothing chosen counts as a cancel, which also keeps front() off an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen().empty()) {
        return std::nullopt;
    }
    return dialog.Chosen().front();
}
