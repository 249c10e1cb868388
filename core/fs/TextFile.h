#pragma once

#include <string>

#include "core/base/Prompts.h"
#include "core/fs/AtomicWrite.h"
#include "core/fs/FileStamp.h"

namespace qm {

// The whole text of a file, bytes unchanged. Empty for an empty path (no message) and after a
// failure, which is shown as a warning: the path, CR LF, the error number, " : ", the description.
// With `stamp`, a successful read also gives the stamp of the file it read.
std::string ReadTextFile(const std::string& path, Prompts& prompts, FileStamp* stamp = nullptr);

// Replaces the file's content with the text unchanged, or creates it. The text goes to a
// temporary file beside it, renamed into its place when complete, so the file always holds
// either its old content or the whole new one. A failed attempt is shown with its description;
// Retry runs the whole attempt again, Cancel gives the write up. A path that leads to anything
// but a regular file (a folder, a pipe, a device) is refused with a message and not opened.
// Returns true when the file was written completely.
bool WriteTextFile(const std::string& path, const std::string& text, Prompts& prompts);

// WriteTextFile for the name a user gave for a command's output: what that name leads to
// takes the text straight when it is a pipe, a device or an open descriptor of this process
// (see AtomicWrite::GoesStraight); anything else is written whole as WriteTextFile writes it,
// once the temporaries an earlier crash left for that name are removed. A failed send is
// shown as a failed write is; Retry sends the whole text again.
bool WriteTextOutput(const std::string& path, const std::string& text, Prompts& prompts);

// The whole text at a path a user named for it, bytes unchanged: a regular file, or a pipe, a
// FIFO or a device, read to its end (process substitution, `<(...)`, gives a pipe's name).
// Throws FsError: 53 when nothing is there or the path names a folder, otherwise the error
// of the open or the read.
std::string ReadWholeText(const std::string& path);

// The message for a write refused because the path leads to something other than a file.
std::string NotRegularFileMessage(const std::string& path, TargetKind kind);

}  // namespace qm
