#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

class QWidget;

// How the program presents itself in its windows: its name and version in captions, its icon
// and the face of its controls.
class AppLook {
  public:
    // "Quillmark".
    static QString ProductName();
    // "2.0.5".
    static QString VersionText();
    // The program's icon; a null icon when the resource is missing.
    static QIcon ProgramIcon();
    // The face the windows' design places were measured for: a small sans serif of about
    // 8 pt, so that labels sized for it show their whole caption.
    static QFont ControlFont();
    // Gives a window of the program the control face as its own: a desktop theme that sets
    // the application's font (qt6ct, a desktop's settings) would otherwise put its larger face
    // on controls placed for this one, and cut their captions.
    static void UseControlFont(QWidget* window);
};
