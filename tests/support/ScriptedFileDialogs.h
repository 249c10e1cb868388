#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/platform/FileDialogs.h"

namespace qm::test {

// File dialogs answered from a script: each showing is recorded, then answered with the next
// scripted answer, or cancelled when the script has run out.
class ScriptedFileDialogs : public FileDialogs {
  public:
    struct OpenAnswer {
        QString fileName;
        int filterIndex = 0;
    };

    bool GetOpenFileName(QWidget*, OpenDialogState& dialog) override {
        openShown.push_back(dialog);
        if (openAnswers.empty()) {
            return false;
        }
        const std::optional<OpenAnswer> answer = openAnswers.front();
        openAnswers.pop_front();
        if (!answer) {
            return false;
        }
        dialog.fileName = answer->fileName;
        dialog.filterIndex = answer->filterIndex;
        return true;
    }

    std::optional<QString> GetSaveFileName(QWidget*) override {
        ++saveShown;
        if (saveAnswers.empty()) {
            return std::nullopt;
        }
        const std::optional<QString> answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

    // How a dialog for several files or for a folder was shown.
    struct ChoiceShown {
        QString caption;
        QList<FileFilter> filters;  // none for a folder
        int filterIndex = 0;
        std::string folder;
    };

    std::vector<std::string> GetOpenFileNames(QWidget*, const QString& caption,
                                              const QList<FileFilter>& filters, int filterIndex,
                                              const std::string& folder) override {
        filesShown.push_back({caption, filters, filterIndex, folder});
        if (filesAnswers.empty()) {
            return {};
        }
        std::vector<std::string> answer = filesAnswers.front();
        filesAnswers.pop_front();
        return answer;
    }

    std::optional<std::string> GetExistingFolder(QWidget*, const QString& caption,
                                                 const std::string& folder) override {
        folderShown.push_back({caption, {}, 0, folder});
        if (folderAnswers.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }

    std::vector<OpenDialogState> openShown;             // the dialog as each showing got it
    std::deque<std::optional<OpenAnswer>> openAnswers;  // nothing = Cancel
    int saveShown = 0;
    std::deque<std::optional<QString>> saveAnswers;  // nothing = Cancel
    std::vector<ChoiceShown> filesShown;
    std::deque<std::vector<std::string>> filesAnswers;  // none = Cancel
    std::vector<ChoiceShown> folderShown;
    std::deque<std::optional<std::string>> folderAnswers;  // nothing = Cancel
};

}  // namespace qm::test
