#pragma once

#include <string>

namespace qm {

enum class MessageIcon { None, Information, Exclamation };

// How the code below the windows asks or tells the user something. The windows answer with
// message boxes, the batch command with lines on stderr, tests with a recorder.
class Prompts {
  public:
    virtual ~Prompts() = default;

    // A message with an OK button.
    virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
    // A failed step of a write, shown with Retry and Cancel. True runs the step again.
    virtual bool AskRetry(const std::string& description) = 0;
};

}  // namespace qm
