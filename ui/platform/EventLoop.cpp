#include "ui/platform/EventLoop.h"

#include <QCoreApplication>

void EventLoop::DoEvents() {
    QCoreApplication::processEvents();
}

void EventLoop::EndProgram() {
    // exit() leaves the loop directly; quit() would first close every window, and a closed
    // window saves its settings.
    QCoreApplication::exit(0);
}
