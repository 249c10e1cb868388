#pragma once

#include <QDialog>

#include "ui/platform/TwipsRect.h"

class QLabel;
class QResizeEvent;
class QPlainTextEdit;
class QPushButton;

// The about box: product, version, rights and licence. Enter and Esc close it from any control.
class frmAbout : public QDialog {
    Q_OBJECT

  public:
    explicit frmAbout(QWidget* parent = nullptr);

    // The box's size with its frame, in twips.
    static constexpr int kOuterWidth = 7005;
    static constexpr int kOuterHeight = 3900;
    // The two controls that reach the edges, in a client area of the given size, in twips:
    // their design places where they leave 120 twips below the licence box and 60 twips right
    // of the button; else the licence box ends 120 twips above the bottom edge, and the
    // button moves left with the box narrowing beside it.
    struct Layout {
        TwipsRect txtLicense, cmdOK;
        bool operator==(const Layout&) const = default;
    };
    static Layout Fitted(int innerWidth, int innerHeight);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLabel* Label1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtLicense = nullptr;
    QPushButton* cmdOK = nullptr;
};
