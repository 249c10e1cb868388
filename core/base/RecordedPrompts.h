#pragma once

#include <string>
#include <vector>

#include "core/base/Prompts.h"

namespace qm {

// Keeps the messages of work done before its turn (on a worker thread, ahead of the user), so
// that they are shown when the turn comes, in the order they were shown here; or never, for a
// read whose messages were shown already. The work it records writes nothing, so nothing is
// asked again: a question is answered Cancel.
class RecordedPrompts : public Prompts {
  public:
    struct Message {
        std::string text;
        MessageIcon icon;
    };

    void ShowMessage(const std::string& text, MessageIcon icon) override;
    bool AskRetry(const std::string& /*description*/) override { return false; }

    // Shows every message kept, in order, through `prompts`.
    void Replay(Prompts& prompts) const;
    const std::vector<Message>& Messages() const { return messages_; }

  private:
    std::vector<Message> messages_;
};

}  // namespace qm
