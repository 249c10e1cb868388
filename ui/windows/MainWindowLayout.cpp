/*
 * Computes the two places from the current ones, so a refused width or height stays as it was.
 */
#include "ui/windows/MainWindowLayout.h"

MainWindowLayout MainWindowLayout::Design() {
    return {{840, 120, 8055, 285}, {120, 720, 6735, 1935}};
}

MainWindowLayout MainWindowLayout::Resized(int innerWidth, int innerHeight) const {
    MainWindowLayout next = *this;
    if (const int w = innerWidth - next.txtFileName.left - 120; w >= 0) {
        next.txtFileName.width = w;
    }
    if (const int w = innerWidth - 240; w >= 0) {
        next.wbOutput.width = w;
    }
    // With the pane's top at 720, an inner height under 960 changes nothing here.
    if (const int h = innerHeight - next.wbOutput.top - 240; h >= 0) {
        next.wbOutput.height = h;
    }
    return next;
}
