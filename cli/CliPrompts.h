#pragma once

#include <string>
#include <utility>

#include "cli/Console.h"
#include "core/base/Prompts.h"

namespace qm::cli {

// The batch command's answer to the messages the windows show in boxes: each becomes one line
// on stderr. Nobody is there to press Retry, so a failed write is reported once and given up.
class CliPrompts : public Prompts {
  public:
    explicit CliPrompts(Console& console) : console_(console) {}

    void ShowMessage(const std::string& text, MessageIcon icon) override;
    bool AskRetry(const std::string& description) override;

    // The file the next writes go to, named in the line of a failed write (the write itself
    // only knows the error's description).
    void SetWriteTarget(const std::string& path) { target_ = path; }
    // Whether a warning was shown or a write was given up.
    bool Failed() const { return failed_; }
    // The last message held back for the command to word itself ("Done!", which is shown
    // only after a run that wrote everything, and the missing folder, which is named with
    // its option), or empty; it is taken once.
    std::string TakeHeld() { return std::exchange(held_, {}); }

  private:
    Console& console_;
    std::string target_;
    std::string held_;
    bool failed_ = false;
};

}  // namespace qm::cli
