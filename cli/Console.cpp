/*
 * Messages and a progress bar share one stream here. Line takes a visible bar away, writes its
 * message and redraws the bar from the counts Progress stored last. barShown_ keeps Erase from
 * clearing a line that holds no bar.
 */
#include "cli/Console.h"

namespace qm::cli {

namespace {
constexpr std::size_t kBarWidth = 30;
}

std::string Console::OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            line += ": ";
            // Skips the LF, which would otherwise add a blank after the colon.
            ++i;
        } else if (c == '\r' || c == '\n') {
            line += ' ';
        } else {
            line += c;
        }
    }
    return line;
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
    if (!terminal_) {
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
    // Division rounds down: 1 of 4 files gives 30 / 4 = 7 marks. A total of 0 draws a full bar
    // instead of dividing by zero.
    const std::size_t filled = total_ == 0 ? kBarWidth : done_ * kBarWidth / total_;
    std::string bar = "\r[";
    bar.append(filled, '#');
    bar.append(kBarWidth - filled, '.');
    bar += "] " + std::to_string(done_) + "/" + std::to_string(total_) + " files";
    std::fwrite(bar.data(), 1, bar.size(), err_);
    barShown_ = true;
}

void Console::Erase() {
    if (barShown_) {
        // Back to the start of the line and clear it, so the next text starts on a clean line.
        std::fputs("\r\033[K", err_);
        barShown_ = false;
    }
}

}  // namespace qm::cli
