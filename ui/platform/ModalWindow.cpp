/*
 * Watches a window from an event filter that is also its child. A change to the minimized state
 * while the window is modal queues Restore, which brings back the minimized owners and then the
 * window.
 */
#include "ui/platform/ModalWindow.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

ModalWindow::ModalWindow(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("modalWindow"));
    window_->installEventFilter(this);
}

void ModalWindow::KeepShown(QWidget* window) {
    // A guard found among the direct children means the window is already watched; being a child,
    // the guard is deleted with it.
    if (window->findChild<ModalWindow*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        new ModalWindow(window);
    }
}

bool ModalWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange &&
        window_->isMinimized() && window_->isModal()) {
        // Once the window manager is done minimizing.
        QTimer::singleShot(0, this, &ModalWindow::Restore);
    }
    return QObject::eventFilter(watched, event);
}

void ModalWindow::Restore() {
    // The call was queued, so the window may have been hidden or restored meanwhile.
    if (!window_->isVisible() || !window_->isMinimized()) {
        return;
    }
    // The windows it belongs to first, so that it comes back on top of them.
    for (QWidget* owner = window_->parentWidget(); owner != nullptr;
         owner = owner->parentWidget()) {
        if (owner->isWindow() && owner->isMinimized()) {
            // Clears only the minimized bit, so a maximized owner comes back maximized.
            owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
        }
    }
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}
