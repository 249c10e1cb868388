#pragma once

#include <csignal>

namespace qm::cli {

// SIGINT (Ctrl+C) and SIGTERM while a project run writes its pages: the first asks the run to
// stop after the page in hand, so no page is left half done and the run can say what it wrote;
// a second one (either of the two) ends the process at once, as it does by default. The handlers of
// before are back when this goes.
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
};

}  // namespace qm::cli
