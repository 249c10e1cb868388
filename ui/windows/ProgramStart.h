#pragma once

#include <QStringList>

class frmQuillmark;

// What the program does with the files named on its command line once its main window stands
// (Load has run). One file is opened as Open File opens the file chosen in its dialog; several,
// or any folder, go to the project window as a drop of them on its list would.
class ProgramStart {
  public:
    static void Open(frmQuillmark& window, const QStringList& files);
};
