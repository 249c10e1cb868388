#pragma once

class QWidget;

// A screen reader lists the windows of a desktop by their role: a top-level QWidget is a mere
// client area to it ("filler" on AT-SPI), where a main window is a frame. The program's own
// top-level windows that are plain widgets are made frames here.
class AccessibleWindow {
  public:
    // Called by each such window as it is made; the class is known by its name from then on.
    static void Register(const QWidget* window);
};
