/*
 * Runs Qt's own dialogs for opening one file or several, saving, and choosing a folder. Each
 * request builds a dialog on the stack, hands it to a Configure method, runs it modally and reads
 * the selection only after it was accepted. Several files and folders come back as bytes through
 * Chosen, while the single open and the save give the text Qt shows. Filter indexes count from 1,
 * and the last confirmed save name is the only state kept between calls.
 */
#include "ui/platform/QtFileDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ui/platform/PathText.h"

namespace {

// Turns "*.bas; *.cls;;*.*" into "*.bas *.cls *": semicolons separate, blanks around a pattern go,
// and empty entries are dropped.
QString QtPatterns(const QString& patterns) {
    QStringList out;
    for (const QString& p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = p.trimmed();
        // SkipEmptyParts lets an entry of blanks through; it is empty only after trimming.
        if (pattern.isEmpty()) {
            continue;
        }
        // "*.*" means every file, also those without an extension.
        out.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return out.join(QLatin1Char(' '));
}

// Qt's dialog lists a name that is not UTF-8 but refuses it when it is chosen, as the text it
// shows names nothing. Such a choice is taken when every chosen text is found on disk as what
// the dialog asks for.
class ByteNamesDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    // Qt's check is passed over only when at least one shown text names nothing and every one
    // leads through Locate to the wanted kind. A mix of exact and inexact names therefore works
    // too, since the exact ones are tested on disk as well.
    void accept() override {
        const QStringList files = selectedFiles();
        const bool folders = fileMode() == QFileDialog::Directory;
        // The error_code overloads answer false for a path that cannot be examined, rather than
        // throwing out of the dialog.
        const auto found = [folders](const QString& shown) {
            std::error_code ec;
            const std::string path = PathText::Locate(shown);
            return folders ? std::filesystem::is_directory(path, ec)
                           : std::filesystem::is_regular_file(path, ec);
        };
        const auto named = [](const QString& shown) { return QFileInfo::exists(shown); };
        if (!files.isEmpty() && !std::all_of(files.begin(), files.end(), named) &&
            std::all_of(files.begin(), files.end(), found)) {
            // Past Qt's own check on purpose: it would refuse the name it shows.
            QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
            return;
        }
        // Exact names, an empty selection and names that Locate cannot resolve get Qt's usual
        // handling, such as its message for a missing file.
        QFileDialog::accept();
    }
};

// An empty folder leaves the dialog at the starting place Qt picks.
void StartIn(QFileDialog& dialog, const std::string& folder) {
    if (!folder.empty()) {
        dialog.setDirectory(QFile::decodeName(QByteArray(folder.data(), qsizetype(folder.size()))));
    }
}

// The chosen paths as the file system names them, even names Qt cannot show exactly.
std::vector<std::string> Chosen(const QFileDialog& dialog) {
    std::vector<std::string> paths;
    for (const QString& shown : dialog.selectedFiles()) {
        paths.push_back(PathText::Locate(shown));
    }
    return paths;
}

}  // namespace

QStringList QtFileDialogs::NameFilters(const QList<FileFilter>& filters) {
    // Qt reads the patterns from the last parentheses and, with HideNameFilterDetails, shows
    // the text before them: the label itself.
    QStringList names;
    for (const FileFilter& f : filters) {
        // The label "Basic files" with the patterns "*.bas;*.cls" gives "Basic files (*.bas
        // *.cls)".
        names.append(f.label + QStringLiteral(" (") + QtPatterns(f.patterns) + QLatin1Char(')'));
    }
    return names;
}

void QtFileDialogs::ConfigureOpen(QFileDialog& dialog, const OpenDialogState& state) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(state.existingOnly ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList names = NameFilters(state.filters);
    dialog.setNameFilters(names);
    // The filters have to be in the dialog before one can be selected. Index 1 is names[0]; 0 or a
    // number past the end leaves the selection to Qt.
    if (state.filterIndex >= 1 && state.filterIndex <= names.size()) {
        dialog.selectNameFilter(names[state.filterIndex - 1]);
    }
    if (!state.fileName.isEmpty()) {
        dialog.selectFile(state.fileName);
    }
}

void QtFileDialogs::ReadOpenResult(const QFileDialog& dialog, OpenDialogState& state) {
    const QStringList files = dialog.selectedFiles();
    // With nothing selected, the state keeps the file name it came with.
    if (!files.isEmpty()) {
        state.fileName = files.first();
    }
    // With the details hidden the dialog names the entry by its label alone.
    const QString selected = dialog.selectedNameFilter();
    const QStringList names = dialog.nameFilters();
    for (qsizetype i = 0; i < state.filters.size(); ++i) {
        // Either spelling counts, the label with its whitespace collapsed or the whole filter
        // string. The first match wins, so of two entries with the same label the earlier is
        // reported. Position 2 is stored as 3, in the numbering ConfigureOpen reads; without a
        // match the old index stays.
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
    ByteNamesDialog dialog(parent);
    ConfigureOpen(dialog, state);
    // A cancelled dialog leaves the caller's state untouched.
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
    // Stored only after confirmation, so a cancelled save does not change the name the next dialog
    // starts with.
    lastSaveName_ = files.first();
    return lastSaveName_;
}

void QtFileDialogs::ConfigureOpenFiles(QFileDialog& dialog, const QList<FileFilter>& filters,
                                       int filterIndex, const std::string& folder) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const QStringList names = NameFilters(filters);
    dialog.setNameFilters(names);
    // The same numbering from 1 as in ConfigureOpen, with the same tolerance for an index out of
    // range.
    if (filterIndex >= 1 && filterIndex <= names.size()) {
        dialog.selectNameFilter(names[filterIndex - 1]);
    }
    StartIn(dialog, folder);
}

void QtFileDialogs::ConfigureFolder(QFileDialog& dialog, const std::string& folder) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ByteNamesDialog::accept reads this mode to decide that a choice must be a folder and not a
    // regular file.
    dialog.setFileMode(QFileDialog::Directory);
    StartIn(dialog, folder);
}

std::vector<std::string> QtFileDialogs::GetOpenFileNames(QWidget* parent, const QString& caption,
                                                         const QList<FileFilter>& filters,
                                                         int filterIndex,
                                                         const std::string& folder) {
    ByteNamesDialog dialog(parent, caption);
    ConfigureOpenFiles(dialog, filters, filterIndex, folder);
    // Cancelling gives an empty list, so the caller needs no separate flag.
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return Chosen(dialog);
}

std::optional<std::string> QtFileDialogs::GetExistingFolder(QWidget* parent, const QString& caption,
                                                            const std::string& folder) {
    ByteNamesDialog dialog(parent, caption);
    ConfigureFolder(dialog, folder);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // This mode allows one folder at a time, so the first entry is the whole answer.
    const std::vector<std::string> chosen = Chosen(dialog);
    if (chosen.empty()) {
        return std::nullopt;
    }
    return chosen.front();
}
