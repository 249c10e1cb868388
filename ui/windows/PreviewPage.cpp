#include "ui/windows/PreviewPage.h"

namespace {

// The text as it reads in a page: the three characters that would start markup escaped.
void AppendEscaped(std::string& page, const std::string& text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        switch (text[i]) {
            case '<':
                page += "&lt;";
                break;
            case '>':
                page += "&gt;";
                break;
            case '&':
                page += "&amp;";
                break;
            case '\r':
                break;  // the LF after it ends the line
            default:
                page += text[i];
        }
    }
}

}  // namespace

std::string PreviewPage::GroupedDigits(std::size_t n) {
    std::string digits = std::to_string(n);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    return digits;
}

std::string PreviewPage::For(const std::string& report, const std::string& name,
                             std::size_t limit) {
    if (report.size() <= limit) {
        return report;
    }
    // The first lines, whole, within the bytes they may take (a line longer than that is cut).
    std::size_t end = 0;
    std::size_t lines = 0;
    while (lines < kShownLines && end < report.size()) {
        const std::size_t lf = report.find('\n', end);
        const std::size_t next = lf == std::string::npos ? report.size() : lf + 1;
        if (next > kShownBytes) {
            if (lines == 0) {
                end = kShownBytes;
            }
            break;
        }
        end = next;
        ++lines;
    }
    // The name and the lines are the report's own bytes, in whatever encoding the source
    // has, as in the report itself: no charset is declared, as the reports declare none.
    std::string page = "<html><head><title>";
    AppendEscaped(page, name, 0, name.size());
    page += "</title></head><body style=\"font-family: sans-serif\"><h2>";
    AppendEscaped(page, name, 0, name.size());
    page += "</h2><p>The report of this file is " + GroupedDigits(report.size()) +
            " bytes, too large to be shown here (the preview shows reports of up to " +
            GroupedDigits(limit) +
            " bytes). <strong>Save Report</strong> saves it whole; open the saved file in a "
            "browser to read it.</p><p>Its first lines, as text:</p><pre>";
    AppendEscaped(page, report, 0, end);
    page += "</pre></body></html>";
    return page;
}
