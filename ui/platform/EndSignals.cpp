#include "ui/platform/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler only writes the signal's number into a pipe, which the event loop reads: nothing
// else is safe inside a signal handler.
std::array<int, 2> gPipe = {-1, -1};
volatile std::sig_atomic_t gCaught = 0;

extern "C" void OnEndSignal(int signal) {
    const int saved = errno;
    if (gCaught == 0) {
        gCaught = signal;
    }
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

EndSignals::EndSignals() {
    if (gPipe[0] < 0 && ::pipe2(gPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        gPipe = {-1, -1};
        return;  // no pipe, no handlers: the signals keep their default action
    }
    notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::Take);
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

// The handlers stay: a signal while the program ends is only recorded, and Caught() tells it.
EndSignals::~EndSignals() = default;

void EndSignals::Take() {
    std::array<unsigned char, 16> bytes{};
    while (::read(gPipe[0], bytes.data(), bytes.size()) > 0) {
    }
    // Ctrl+C in a terminal or a service manager's stop signals the whole process group, the
    // browser engine's helper processes included, which end at once; the engine's own ending
    // then reports each helper it can no longer reach. The program is ending by the signal
    // and has nothing left to say, so what it would print from here on goes nowhere.
    if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    // As Exit does: leave the event loop at once, without closing any window.
    QCoreApplication::exit(128 + static_cast<int>(gCaught));
}

int EndSignals::Caught() {
    return static_cast<int>(gCaught);
}

void EndSignals::Reraise(int signal) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}
