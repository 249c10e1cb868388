#pragma once

#include <QByteArray>

class QTextDocument;

namespace qm {

// Reads the rich text that the guidelines document is written in into a QTextDocument:
// groups, the font and colour tables, character formats (bold, italic, underline, size, font,
// colour), paragraphs with alignment, indents, spacing and tab stops, escaped and hex characters
// (Windows-1252), \uN with its fallback skipped, and line breaks. Other control words and whole
// destinations are passed over. Input of any shape is read to its end without failing; what
// cannot be understood is dropped.
class RtfReader {
  public:
    // Replaces the content of the document with the text of rtf. Lengths in the text are twips:
    // indents and paragraph spacing become pixels at pixelsPerTwip (the screen's logical DPI /
    // 1440), since the document lays margins out in device pixels; tab stops are handed on in
    // 96-DPI units, which Qt scales to the screen itself.
    static void Read(const QByteArray& rtf, QTextDocument& document,
                     double pixelsPerTwip = 1.0 / 15.0);
};

}  // namespace qm
