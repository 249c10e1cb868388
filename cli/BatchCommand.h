#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Console.h"

namespace qm::cli {

// A PATH naming a file that its filter does not take is said so, with the filter that would
// take it; a folder's files of other kinds are passed over without a word, as in the window.
void TellRefusedFile(const CommandLine::Item& item, Console& console);

// quillmark-cli: the report code without any window.
class BatchCommand {
  public:
    // Runs the command line `args` (without the program name). Pages go to `out` or to files,
    // messages to `err`; `errIsTerminal` turns the progress bar on. Returns the exit status:
    // 0 when everything was read and written, 1 when anything failed, 2 for a usage error.
    static int Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                   bool errIsTerminal);
};

}  // namespace qm::cli
