#pragma once

#include <QObject>

class QWidget;

// A modal window cannot be minimized: the program waits on it, and a window manager that
// minimizes a dialog with the windows it belongs to (openbox offers that button on every
// dialog, whatever the dialog asks for) would leave nothing on the screen to answer. A
// minimized modal window comes straight back, with the windows it belongs to.
class ModalWindow : public QObject {
    Q_OBJECT

  public:
    static void KeepShown(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit ModalWindow(QWidget* window);
    void Restore();

    QWidget* window_;
};
