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
    static constexpr TwipsRect kLicenseDesign = {120, 1200, 5655, 2535};
    // The licence box in a client area of the given size, in twips: its design place where
    // that leaves 120 twips below it, else as much shorter as the frame takes off the design
    // size, so it ends 120 twips above the bottom edge.
    static TwipsRect LicenseFitted(int innerWidth, int innerHeight);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QLabel* Label1 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtLicense = nullptr;
    QPushButton* cmdOK = nullptr;
};
