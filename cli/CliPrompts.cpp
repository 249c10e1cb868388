#include "cli/CliPrompts.h"

namespace qm::cli {

void CliPrompts::ShowMessage(const std::string& text, MessageIcon icon) {
    if (icon == MessageIcon::Exclamation) {
        failed_ = true;
    }
    // The end-of-run box says nothing a script needs; a person at a terminal likes to see it.
    if (icon == MessageIcon::Information && text == "Done!" && !console_.Terminal()) {
        return;
    }
    console_.Line(text);
}

bool CliPrompts::AskRetry(const std::string& description) {
    failed_ = true;
    console_.Line(target_.empty() ? "cannot write: " + description
                                  : "cannot write " + target_ + ": " + description);
    return false;
}

}  // namespace qm::cli
