#pragma once

// What a window command asks of the running event loop.
class EventLoop {
  public:
    // Processes the events already queued, then returns.
    static void DoEvents();
    // Leaves the event loop at once; no window is closed, so no window saves anything.
    static void EndProgram();
};
