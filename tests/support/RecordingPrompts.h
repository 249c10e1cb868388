#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/base/Prompts.h"

namespace qm::test {

// Records every message and answers retry questions from a script (Cancel when it runs out).
class RecordingPrompts : public Prompts {
  public:
    struct Shown {
        std::string text;
        MessageIcon icon;
        bool operator==(const Shown&) const = default;
    };

    void ShowMessage(const std::string& text, MessageIcon icon) override {
        messages.push_back({text, icon});
    }
    bool AskRetry(const std::string& description) override {
        retries.push_back(description);
        if (answers.empty()) {
            return false;
        }
        const bool retry = answers.front();
        answers.pop_front();
        return retry;
    }

    std::vector<Shown> messages;
    std::vector<std::string> retries;
    std::deque<bool> answers;  // true = Retry, false = Cancel
};

}  // namespace qm::test
