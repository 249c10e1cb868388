#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace qm::cli {

// Standard error of the batch command: one line per message and, on a terminal, a progress bar
// that the messages do not tear apart.
class Console {
  public:
    // `terminal`: stderr is a terminal, so the bar is drawn; it is cleared with an escape
    // code only when $TERM names a terminal that takes them (not "dumb"), else with blanks.
    Console(std::FILE* err, bool terminal);

    // Writes "quillmark-cli: " and the text as one line: CR LF becomes ": ", any other line
    // break a blank, so that every message stays on one line for logs and grep.
    void Line(const std::string& text);
    // A line that tells what went well (a folder created, the summary, Done!): as Line,
    // unless quiet (-q), which keeps only what went wrong.
    void Note(const std::string& text);
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // Draws the bar with `done` of `total` files; nothing when stderr is no terminal.
    void Progress(std::size_t done, std::size_t total);
    // Removes the bar from the screen.
    void EndProgress();

    bool Terminal() const { return terminal_; }

    // The text as one line, as Line writes it (without the prefix).
    static std::string OneLine(const std::string& text);

  private:
    void Draw();
    void Erase();

    std::FILE* err_;
    bool terminal_;
    bool escapes_;
    bool quiet_ = false;
    bool barShown_ = false;
    std::size_t barSize_ = 0;  // the bytes of the bar drawn, for blanks to clear it
    std::size_t done_ = 0;
    std::size_t total_ = 0;
};

}  // namespace qm::cli
