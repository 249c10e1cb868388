#pragma once

class QWidget;

// A screen reader lists the windows of a desktop by their role: a top-level QWidget is a mere
// client area to it ("filler" on AT-SPI), where a main window is a frame. The program's own
// top-level windows that are plain widgets are made frames here. Besides, the program lists
// only the windows that are shown (the browser pane keeps a hidden window of its own, which a
// screen reader would list as a frame named "Offscreen"), and a control named "Line1" is
// the separator it looks like, not an unnamed frame.
class AccessibleWindow {
  public:
    // Before the application's accessible tree is first asked for (once is enough).
    static void Prepare();
    // Called by each such window as it is made; the class is known by its name from then on.
    static void Register(const QWidget* window);
};
