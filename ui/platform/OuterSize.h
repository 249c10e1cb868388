#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Gives a top-level window a design size that includes the frame the desktop draws around it.
// Before the window is shown its frame is unknown: it starts with the frame the other open
// windows have (none off screen), and once the window manager has framed it and reports the
// real frame, the client area is made the design size less that frame.
class OuterSize : public QObject {
    Q_OBJECT

  public:
    // `outer` in pixels. The watch ends once the frame is known, or a while after the first
    // showing when no frame ever comes (no window manager).
    static void Apply(QWidget* window, QSize outer);
    // The same for a window of fixed size: the client area is fixed at the design size less
    // the frame, so the frame the desktop draws stays within the design size.
    static void ApplyFixed(QWidget* window, QSize outer);

    // What the desktop adds around a window now: nothing until it is shown and framed.
    static QSize FrameOf(const QWidget* window);
    // The frame of another open window, as the best guess for one not shown yet.
    static QSize FrameOfOthers(const QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    OuterSize(QWidget* window, QSize outer, bool fixed);
    void SetClient(QSize client);
    void Fit();
    void Poll();
    void Finish();

    QWidget* window_;
    QSize outer_;
    QSize frame_;
    bool fixed_ = false;
    int pollsLeft_ = 0;
    bool done_ = false;
};
