/*
 * Turns each message into a console line, except two that are held for the command, and notes
 * warnings and failed writes in failed_.
 */
#include "cli/CliPrompts.h"

#include "cli/ErrorWords.h"
#include "report/project/ProjectGenerator.h"

namespace qm::cli {

void CliPrompts::ShowMessage(const std::string& text, MessageIcon icon) {
    if (icon == MessageIcon::Exclamation) {
        failed_ = true;
    }
    if (icon == MessageIcon::Information && (text == "Done!" || text == kFolderMissingMessage)) {
        // A later held message replaces one not yet taken.
        held_ = text;
        return;
    }
    console_.Line(MessageInWords(text));
}

bool CliPrompts::AskRetry(const std::string& description) {
    failed_ = true;
    console_.Line(target_.empty() ? "cannot write: " + description
                                  : "cannot write " + target_ + ": " + description);
    return false;
}

}  // namespace qm::cli
