#pragma once

#include <string>

// The file the main window writes each page into and shows it from. It lies in the user's
// temporary folder (the program's own folder is not writable) and is named after the product
// and the process, so two running copies never share one; it goes when the window goes, so no
// run leaves it behind.
class PreviewFile {
  public:
    // $TMPDIR/Quillmark<process id>.htm, or /tmp when TMPDIR is not set.
    static std::string Path();
    // Removes the file when it is there. Nothing is reported: the program is ending.
    static void Remove(const std::string& path);
};
