#pragma once

#include <QString>

#include <string>

// The header and footer as the dialog edits them. The stored texts are bytes whose line breaks
// may be CR LF, a lone LF or a lone CR; the editor knows only one kind of line break. A text is
// stored back exactly as it was read, except where the user changed it.
class HeaderFooterText {
  public:
    // The stored text as the editor shows it: every CR LF, lone LF and lone CR one line break
    // ("\n").
    static QString ToEditor(const std::string& stored);
    // The text to store for what the editor holds now (line breaks as "\n"): the stored bytes
    // where the edit left the text as it was shown, and CR LF for each line break the user
    // typed. An unedited text is the stored one, byte for byte.
    static std::string ToStored(const std::string& stored, const QString& edited);
};
