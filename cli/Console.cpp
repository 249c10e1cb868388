/*
 * Writes one-line messages and a progress bar to one stream without mixing them. Progress stores
 * the counts and draws the bar with no newline; Line erases a visible bar, writes its message,
 * then redraws from those counts. Quiet mode silences Note and Progress, but not Line.
 */
#include "cli/Console.h"

#include <cstdlib>
#include <cstring>

namespace qm::cli {

namespace {
constexpr std::size_t kBarWidth = 30;
}

std::string Console::OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR LF pair counts as one break: "a\r\nb" gives "a: b", while "a\nb" gives "a b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            line += ": ";
            ++i;
        } else if (c == '\r' || c == '\n') {
            line += ' ';
        } else {
            line += c;
        }
    }
    return line;
}

Console::Console(std::FILE* err, bool terminal) : err_(err), terminal_(terminal) {
    const char* term = std::getenv("TERM");
    // When TERM is unset, empty or "dumb", Erase overwrites with spaces instead.
    escapes_ = term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

void Console::Note(const std::string& text) {
    if (!quiet_) {
        Line(text);
    }
}

void Console::Line(const std::string& text) {
    // Read before Erase, which resets barShown_.
    const bool redraw = barShown_;
    Erase();
    const std::string line = "quillmark-cli: " + OneLine(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), err_);
    if (redraw) {
        Draw();
    }
    std::fflush(err_);
}

void Console::Progress(std::size_t done, std::size_t total) {
    if (!terminal_ || quiet_) {
        return;
    }
    done_ = done;
    total_ = total;
    Draw();
    std::fflush(err_);
}

void Console::EndProgress() {
    Erase();
    std::fflush(err_);
}

void Console::Draw() {
    // Integer division rounds down: 5 of 12 files gives 5 * 30 / 12 = 12 marks and 18 dots. A zero
    // total shows a full bar.
    const std::size_t filled = total_ == 0 ? kBarWidth : done_ * kBarWidth / total_;
    std::string bar = "\r[";
    bar.append(filled, '#');
    bar.append(kBarWidth - filled, '.');
    bar += "] " + std::to_string(done_) + "/" + std::to_string(total_) + " files";
    std::fwrite(bar.data(), 1, bar.size(), err_);
    barShown_ = true;
    // The leading '\r' takes up no column, so Erase need not blank it.
    barSize_ = bar.size() - 1;
}

void Console::Erase() {
    if (barShown_) {
        // Back to the start of the line and clear it, so the next text starts on a clean line.
        if (escapes_) {
            std::fputs("\r\033[K", err_);
        } else {
            const std::string blanks = "\r" + std::string(barSize_, ' ') + "\r";
            std::fwrite(blanks.data(), 1, blanks.size(), err_);
        }
        barShown_ = false;
    }
}

}  // namespace qm::cli
