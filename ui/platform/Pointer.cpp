/*
 * Swaps the cursor of a window for the wait shape and back again.
 */
#include "ui/platform/Pointer.h"

#include <QCursor>
#include <QWidget>

void Pointer::SetHourglass(QWidget* window, bool on) {
    if (on) {
        window->setCursor(Qt::WaitCursor);
    } else {
        window->unsetCursor();
    }
}
