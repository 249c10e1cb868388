#include "cli/StopSignals.h"

namespace qm::cli {

namespace {

volatile std::sig_atomic_t gCaught = 0;

void OnSignal(int signal) {
    if (gCaught != 0) {
        // Asked twice: the user wants it ended now. Only async-signal-safe calls here.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(signal, &dfl, nullptr);
        raise(signal);
        return;
    }
    gCaught = signal;
}

}  // namespace

StopSignals::StopSignals() {
    gCaught = 0;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    // One handler at a time: a second signal is the second, whichever comes first.
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaddset(&sa.sa_mask, SIGHUP);
    // Reads and writes in progress go on: the run stops between pages, not inside one.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
    sigaction(SIGHUP, &sa, &oldHup_);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGHUP, &oldHup_, nullptr);
}

int StopSignals::Caught() {
    return static_cast<int>(gCaught);
}

}  // namespace qm::cli
