#pragma once

#include <QByteArray>
#include <QFont>
#include <QIcon>
#include <QString>

#include <string>

class QWidget;

// What every window relies on from the desktop: the mouse pointer, one pass of the event loop,
// ending the program, and facts about the running application.
class WindowServices {
  public:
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
};
