#pragma once

#include "core/base/Prompts.h"

// Message boxes titled "Quillmark", modal over the window that is active.
class QtPrompts : public qm::Prompts {
  public:
    void ShowMessage(const std::string& text, qm::MessageIcon icon) override;
    // The description with Retry and Cancel; Esc and the close box mean Cancel.
    bool AskRetry(const std::string& description) override;
};
