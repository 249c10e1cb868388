/*
 * Converts between twips and pixels, across and down separately. The X and Y methods ask the
 * primary screen for its resolution on each call and pass it to the general pair; sizes and
 * rectangles are built from those.
 */
#include "ui/platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

// Stands in when there is no screen or it reports no positive resolution, which also keeps
// FromPixels from dividing by zero.
constexpr double kFallbackDpi = 96.0;

double DpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->logicalDotsPerInchX() > 0 ? screen->logicalDotsPerInchX()
                                                                  : kFallbackDpi;
}

double DpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY()
                                                                  : kFallbackDpi;
}

}  // namespace

int Twips::ToPixels(int twips, double dotsPerInch) {
    // Rounds to the nearest pixel. At 1440 twips to the inch and 96 dots, 100 twips are 6.67 and
    // become 7 pixels, which convert back to 105 twips.
    return static_cast<int>(std::lround(twips * dotsPerInch / kPerInch));
}

int Twips::FromPixels(int pixels, double dotsPerInch) {
    return static_cast<int>(std::lround(pixels * kPerInch / dotsPerInch));
}

int Twips::ToPixelsX(int twips) {
    return ToPixels(twips, DpiX());
}

int Twips::ToPixelsY(int twips) {
    return ToPixels(twips, DpiY());
}

int Twips::FromPixelsX(int pixels) {
    return FromPixels(pixels, DpiX());
}

int Twips::FromPixelsY(int pixels) {
    return FromPixels(pixels, DpiY());
}

QRect Twips::ToPixels(const TwipsRect& r) {
    // Each value is rounded alone, so left plus width can differ by a pixel from the converted
    // right edge.
    return QRect(ToPixelsX(r.left), ToPixelsY(r.top), ToPixelsX(r.width), ToPixelsY(r.height));
}

QSize Twips::SizeToPixels(int widthTwips, int heightTwips) {
    return QSize(ToPixelsX(widthTwips), ToPixelsY(heightTwips));
}

void Twips::Place(QWidget* control, const TwipsRect& r) {
    control->setGeometry(ToPixels(r));
}
