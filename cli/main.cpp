#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/BatchCommand.h"
#include "report/site/PictureProcesses.h"

#ifdef QM_MIMALLOC
#include <mimalloc.h>
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A process that a site run started to draw its pictures.
    if (args.size() == 1 && args.front() == qm::site::kPictureWorkerArgument) {
        return qm::site::RunPictureWorker();
    }
#ifdef QM_MIMALLOC
    // check makes each file's findings and their text on the worker that checked it, and they
    // are let go on the writer's thread: memory freed so goes back to the system at once,
    // rather than being kept for a while by each thread that once made a large text.
    if (!args.empty() && args.front() == "check") {
        mi_option_set(mi_option_decommit_delay, 0);
    }
#endif
    return qm::cli::BatchCommand::Run(args, stdout, stderr, ::isatty(STDERR_FILENO) == 1);
}
