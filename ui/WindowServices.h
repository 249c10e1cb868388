#pragma once

#include <QByteArray>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QSize>
#include <QString>

#include <exception>
#include <string>

class QWidget;

// A control's place in twips: left, top, width, height.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// What every window relies on from the desktop: geometry in twips, the mouse pointer, one pass
// of the event loop, ending the program, and facts about the running application.
class WindowServices {
  public:
    static constexpr int kTwipsPerInch = 1440;

    // Twips to pixels and back with the screen's logical resolution (15 twips per pixel at 96
    // dots per inch), horizontally and vertically.
    static int TwipsToPixels(int twips, double dotsPerInch);
    static int PixelsToTwips(int pixels, double dotsPerInch);
    static int TwipsToPixelsX(int twips);
    static int TwipsToPixelsY(int twips);
    static int PixelsToTwipsX(int pixels);
    static int PixelsToTwipsY(int pixels);
    static QRect ToPixels(const TwipsRect& r);
    static QSize SizeToPixels(int widthTwips, int heightTwips);
    // Puts a control at its place in twips.
    static void Place(QWidget* control, const TwipsRect& r);

    // The mouse pointer of a whole window: the hourglass while a long command runs.
    static void SetHourglass(QWidget* window, bool on);
    // Processes the events already queued, then returns.
    static void DoEvents();
    // Leaves the event loop at once; no window is closed, so no window saves anything.
    static void EndProgram();

    // "Quillmark".
    static QString ProductName();
    // "2.0.5".
    static QString VersionText();
    // The running executable's file name without extension: the application name of the
    // window settings.
    static std::string ExecutableName();
    // The program's icon; a null icon when the resource is missing.
    static QIcon ProgramIcon();
    // The face the windows' design places were measured for: a small sans serif of about
    // 8 pt, so that labels sized for it show their whole caption.
    static QFont ControlFont();

    // Must run before the QApplication exists: the web engine shares OpenGL contexts, and as
    // root the browser's sandbox cannot start, so it is switched off then (and only then).
    static void PrepareWebEngine();
    // The browser's command-line flags with --no-sandbox added for root.
    static QByteArray ChromiumFlags(const QByteArray& flags, bool root);

    // Paths and texts of the byte layers shown in, or taken from, a window.
    static QString FromBytes(const std::string& bytes);
    static std::string ToBytes(const QString& text);
    // A failure that escaped a command, as the user reads it: "53 : File not found".
    static std::string DescribeFailure(const std::exception& e);
};
