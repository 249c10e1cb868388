/*
 * Passes the arguments after the program name to BatchCommand::Run, whose result becomes the exit
 * status.
 */
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/BatchCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return qm::cli::BatchCommand::Run(args, stdout, stderr, ::isatty(STDERR_FILENO) == 1);
}
