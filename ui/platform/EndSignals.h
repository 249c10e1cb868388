#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (kill, Ctrl+C, the terminal closed) end the program as Exit does:
// the event loop is left, no window saves anything, and the ordinary end runs, which removes
// the preview file. Afterwards the program ends by the same signal, so whoever sent it sees the
// program ended that way. The handlers are in place before the main window writes the preview
// file; a signal that comes before the event loop runs is taken as soon as it does.
class EndSignals : public QObject {
    Q_OBJECT

  public:
    EndSignals();
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // The signal that ended the event loop; 0 when none did.
    static int Caught();
    // Ends the process by `signal` with the signal's default action; returns only if that
    // action does not end it.
    static void Reraise(int signal);

  private:
    void Take();

    QSocketNotifier* notifier_ = nullptr;
};
