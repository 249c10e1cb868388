#pragma once

#include <string>

#include "core/FileStamp.h"
#include "core/Prompts.h"

namespace qm {

// The whole text of a file, bytes unchanged. Empty for an empty path (no message) and after a
// failure, which is shown as a warning: the path, CR LF, the error number, " : ", the description.
// With `stamp`, a successful read also gives the stamp of the file it read.
std::string ReadTextFile(const std::string& path, Prompts& prompts, FileStamp* stamp = nullptr);

// Creates the file or empties it, then writes the text unchanged. A failed step is shown with
// its description; Retry runs that step again, Cancel gives the write up. Returns true when the
// file was written and closed completely.
bool WriteTextFile(const std::string& path, const std::string& text, Prompts& prompts);

}  // namespace qm
