#pragma once

#include <exception>
#include <string>

namespace qm::cli {

// The windows show a failure of the file-system layer with its number ("76 : Path not
// found"), as their users know it from the boxes; a line in a terminal or a CI log says it in
// words only ("Path not found").

// The error in words: its description, without the number.
std::string ErrorWords(const std::exception& e);

// A message of the layers below, as a window would show it, in words: each line that is an
// error number and its own description loses the number.
std::string MessageInWords(const std::string& text);

}  // namespace qm::cli
