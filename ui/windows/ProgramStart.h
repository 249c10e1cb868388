#pragma once

#include <string>
#include <vector>

class frmQuillmark;

// What the program does with the files named on its command line once its main window stands
// (Load has run). One file is opened as Open File opens the file chosen in its dialog; several,
// or any folder, go to the project window as a drop of them on its list would. A single folder
// is also the project's root when the Root Path box is empty: named alone, it is the root the
// user means. The names are the bytes the program was given, so a name that is not valid in
// the locale's encoding still names its file, as in a drop.
class ProgramStart {
  public:
    static void Open(frmQuillmark& window, const std::vector<std::string>& files);
};
