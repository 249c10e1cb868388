/*
 * Gives a window a size that includes its frame, which is unknown until the window manager adds
 * it. The constructor subtracts the frame of another window as a first guess; after that, moves,
 * resizes and a timed poll lead to Fit, which corrects the client size once the real frame can be
 * measured. The object then removes itself.
 */
#include "ui/platform/OuterSize.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// How often, and how long, a shown window is checked for a frame that no event announced.
constexpr int kPollMs = 100;
constexpr int kPolls = 30;

}  // namespace

OuterSize::OuterSize(QWidget* window, QSize outer, bool fixed)
    : QObject(window),
      window_(window),
      outer_(outer),
      frame_(FrameOfOthers(window)),
      fixed_(fixed) {
    setObjectName(QStringLiteral("outerSize"));
    SetClient(outer_ - frame_);
    window_->installEventFilter(this);
}

void OuterSize::Apply(QWidget* window, QSize outer) {
    // An earlier object still waiting for the frame would set its old size over the new one.
    for (OuterSize* earlier : window->findChildren<OuterSize*>(Qt::FindDirectChildrenOnly)) {
        delete earlier;
    }
    new OuterSize(window, outer, false);
}

void OuterSize::ApplyFixed(QWidget* window, QSize outer) {
    for (OuterSize* earlier : window->findChildren<OuterSize*>(Qt::FindDirectChildrenOnly)) {
        delete earlier;
    }
    new OuterSize(window, outer, true);
}

void OuterSize::SetClient(QSize client) {
    // A frame larger than the size asked for would leave a negative client size.
    client = client.expandedTo(QSize(1, 1));
    if (fixed_) {
        window_->setFixedSize(client);
    } else {
        window_->resize(client);
    }
}

QSize OuterSize::FrameOf(const QWidget* window) {
    if (!window->isVisible()) {
        return {0, 0};
    }
    return window->frameGeometry().size() - window->size();
}

QSize OuterSize::FrameOfOthers(const QWidget* window) {
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->windowType() == Qt::Window) {
            if (const QSize frame = FrameOf(other); frame != QSize(0, 0)) {
                return frame;
            }
        }
    }
    return {0, 0};
}

bool OuterSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Show:
                // Showing the window again while polls are pending must not start a second chain.
                if (pollsLeft_ == 0 && !done_) {
                    pollsLeft_ = kPolls;
                    QTimer::singleShot(0, this, &OuterSize::Poll);
                }
                break;
            case QEvent::Move:
            case QEvent::Resize:
                Fit();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void OuterSize::Poll() {
    if (done_) {
        return;
    }
    Fit();
    if (done_) {
        return;
    }
    if (--pollsLeft_ > 0) {
        QTimer::singleShot(kPollMs, this, &OuterSize::Poll);
    } else {
        Finish();  // no window manager framed the window: the size stays as it is
    }
}

void OuterSize::Finish() {
    done_ = true;
    window_->removeEventFilter(this);
    // Deferred, because Finish can run inside this object's own event filter.
    deleteLater();
}

void OuterSize::Fit() {
    const QSize frame = FrameOf(window_);
    if (done_ || frame == QSize(0, 0)) {
        return;  // not framed yet
    }
    // Comes before SetClient, whose resize would otherwise lead back into Fit.
    Finish();
    if (frame != frame_) {
        frame_ = frame;
        // With 400x300 asked for, a guess of 0x0 and a real frame of 10x35, the client shrinks to
        // 390x265.
        SetClient(outer_ - frame);
    }
}
