#pragma once

class QWidget;

// The mouse pointer of a whole window.
class Pointer {
  public:
    // The hourglass while a long command runs; the default pointer again when it is done.
    static void SetHourglass(QWidget* window, bool on);
};
