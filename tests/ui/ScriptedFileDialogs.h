#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "ui/FileDialogs.h"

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

    std::vector<OpenDialogState> openShown;             // the dialog as each showing got it
    std::deque<std::optional<OpenAnswer>> openAnswers;  // nothing = Cancel
    int saveShown = 0;
    std::deque<std::optional<QString>> saveAnswers;  // nothing = Cancel
};

}  // namespace qm::test
