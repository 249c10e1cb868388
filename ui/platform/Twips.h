#pragma once

#include <QRect>
#include <QSize>

#include "ui/platform/TwipsRect.h"

class QWidget;

// Window geometry is designed in twips and applied in pixels of the screen's logical
// resolution: 15 twips per pixel at 96 dots per inch, horizontally and vertically apart.
class Twips {
  public:
    static constexpr int kPerInch = 1440;

    static int ToPixels(int twips, double dotsPerInch);
    static int FromPixels(int pixels, double dotsPerInch);
    static int ToPixelsX(int twips);
    static int ToPixelsY(int twips);
    static int FromPixelsX(int pixels);
    static int FromPixelsY(int pixels);
    static QRect ToPixels(const TwipsRect& r);
    static QSize SizeToPixels(int widthTwips, int heightTwips);
    // Puts a control at its place in twips.
    static void Place(QWidget* control, const TwipsRect& r);
};
