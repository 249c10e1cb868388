#pragma once

#include <csignal>

namespace qm::cli {

// SIGINT (Ctrl+C), SIGTERM and SIGHUP (the terminal closed) while a run writes its pages or
// fixes sources: the first asks the run to stop after the file in hand, so no file is left
// half done and the run can say what it wrote; a second one (any of the three) ends the process at
// once, as it does by default. The handlers of before are back when this goes.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked for the stop, or 0.
    static int Caught();
    // The exit status of a run that a signal stopped: 128 plus its number, as a shell gives.
    static int ExitStatus(int signal) { return 128 + signal; }

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
    struct sigaction oldHup_ {};
};

}  // namespace qm::cli
