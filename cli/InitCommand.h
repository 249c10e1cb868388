#pragma once

#include "cli/CommandLine.h"
#include "cli/Console.h"

namespace qm::cli {

// quillmark-cli init: writes quillmark.ini for the working folder, its Visual Basic and ASP
// folders found, so that `project` and `check` with no arguments document them.
class InitCommand {
  public:
    // Returns 0 when the file was written; 1 when one is there already (without --force), no
    // source was found or the file could not be written.
    static int Run(const CommandLine& cl, Console& console);
};

}  // namespace qm::cli
