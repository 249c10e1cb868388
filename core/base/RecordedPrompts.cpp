/*
 * Appends messages to a list, which a replay later forwards to another Prompts.
 */
#include "core/base/RecordedPrompts.h"

namespace qm {

void RecordedPrompts::ShowMessage(const std::string& text, MessageIcon icon) {
    messages_.push_back({text, icon});
}

// The list is not emptied, so a second call repeats it.
void RecordedPrompts::Replay(Prompts& prompts) const {
    for (const Message& m : messages_) {
        prompts.ShowMessage(m.text, m.icon);
    }
}

}  // namespace qm
