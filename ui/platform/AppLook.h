#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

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
};
