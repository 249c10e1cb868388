/*
 * Shows Qt's own file dialogs for opening and saving and carries the user's choice back to the
 * caller. Each call builds a fresh dialog, fills it in a configure step, runs it and reads the
 * result only when it was accepted. For opening, the caller's state holds what lasts between
 * calls; for saving, the object itself remembers the last name.
 */
#include "ui/QtFileDialogs.h"

#include <QFileDialog>

namespace {

QString QtPatterns(const QString& patterns) {
    QStringList out;
    for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Trimming makes "*.frm; *.bas" come out as "*.frm *.bas"; a part made of blanks alone
        // survives SkipEmptyParts and is dropped below.
        const QString pattern = p.trimmed();
        if (pattern.isEmpty()) {
            continue;
        }
        // "*.*" means every file, also those without an extension.
        out.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return out.join(QLatin1Char(' '));
}

}  // namespace

QStringList QtFileDialogs::NameFilters(const QList<FileFilter>& filters) {
    // Qt reads the patterns from the last parentheses and, with HideNameFilterDetails, shows
    // the text before them: the label itself.
    QStringList names;
    for (const FileFilter& f : filters) {
        names.append(f.label + QStringLiteral(" (") + QtPatterns(f.patterns) + QLatin1Char(')'));
    }
    return names;
}

void QtFileDialogs::ConfigureOpen(QFileDialog& dialog, const OpenDialogState& state) {
    // Set before the other properties, because Qt asks for this option ahead of them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(state.existingOnly ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList names = NameFilters(state.filters);
    dialog.setNameFilters(names);
    // filterIndex counts from 1: with four filters, 2 selects names[1], while 0 or 5 leaves the
    // dialog's own first entry.
    if (state.filterIndex >= 1 && state.filterIndex <= names.size()) {
        dialog.selectNameFilter(names[state.filterIndex - 1]);
    }
    if (!state.fileName.isEmpty()) {
        dialog.selectFile(state.fileName);
    }
}

void QtFileDialogs::ReadOpenResult(const QFileDialog& dialog, OpenDialogState& state) {
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty()) {
        state.fileName = files.first();
    }
    // With the details hidden the dialog names the entry by its label alone.
    const QString selected = dialog.selectedNameFilter();
    const QStringList names = dialog.nameFilters();
    for (qsizetype i = 0; i < state.filters.size(); ++i) {
        // Qt simplifies the white space of a label it shows without details, so the label is
        // compared in the same form; the full name is accepted too. The first match wins, and
        // without one filterIndex keeps its value.
        if (selected == state.filters[i].label.simplified() || selected == names.value(i)) {
            state.filterIndex = static_cast<int>(i) + 1;
            break;
        }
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
    QFileDialog dialog(parent);
    ConfigureOpen(dialog, state);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    ReadOpenResult(dialog, state);
    return true;
}

std::optional<QString> QtFileDialogs::GetSaveFileName(QWidget* parent) {
    QFileDialog dialog(parent);
    ConfigureSave(dialog, lastSaveName_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) {
        return std::nullopt;
    }
    // Stored only after an accept, so a cancel does not lose the name offered next time.
    lastSaveName_ = files.first();
    return lastSaveName_;
}
