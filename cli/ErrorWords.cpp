#include "cli/ErrorWords.h"

#include <cctype>

#include "core/fs/FsError.h"

namespace qm::cli {

namespace {

// The description when `line` is exactly a number, " : " and that number's own description,
// as FsError words it; otherwise the line as it stands.
std::string LineInWords(const std::string& line) {
    const std::size_t sep = line.find(" : ");
    if (sep == 0 || sep == std::string::npos || sep > 3) {
        return line;
    }
    int number = 0;
    for (std::size_t i = 0; i < sep; ++i) {
        if (std::isdigit(static_cast<unsigned char>(line[i])) == 0) {
            return line;
        }
        number = number * 10 + (line[i] - '0');
    }
    const std::string description = line.substr(sep + 3);
    return description == FsError::DescriptionOf(number) ? description : line;
}

}  // namespace

std::string ErrorWords(const std::exception& e) {
    if (const auto* fs = dynamic_cast<const FsError*>(&e)) {
        return fs->Description();
    }
    return e.what();
}

std::string MessageInWords(const std::string& text) {
    // The lines of a message are joined by CR LF, as in the boxes.
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", from);
        out += LineInWords(text.substr(from, end == std::string::npos ? end : end - from));
        if (end == std::string::npos) {
            return out;
        }
        out += "\r\n";
        from = end + 2;
    }
}

}  // namespace qm::cli
