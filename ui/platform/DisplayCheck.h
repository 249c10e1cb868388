#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// Watches the making of the application object. When no window system can be reached there
// (no display, a display that does not answer, a platform that is not installed), the program
// ends with one line on stderr that says so, and status 1, instead of Qt's abort and its advice
// to reinstall. What the platform says meanwhile is held back and passed on once the
// application object stands, so a start that works shows the same messages as before.
class DisplayCheck {
  public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // The line for a start without a window system, from the display variables and the first
    // thing the platform said ("could not connect to display :5").
    static std::string Describe(const QByteArray& display, const QByteArray& waylandDisplay,
                                const QString& platformSays);
};
