#pragma once

#include <cstddef>
#include <string>

// What the main window's pane shows for a report. The browser pane's processes take about a
// hundred megabytes more for every megabyte of page they lay out, on top of some 450 MB for
// any page (a report of 4 MB took 1 GB, one of 16 MB 2.3 GB); a large report (a generated
// module, a source with a whole data set pasted in) would also take a while to show. Such a
// report is shown as a short page of our own instead, while Save Report still saves the whole
// report.
class PreviewPage {
  public:
    // The largest report the pane shows as it is: 1 MiB, which keeps the pane's processes near
    // 600 MB even for a page of dense tables.
    static constexpr std::size_t kLimit = std::size_t(1) << 20;
    // The lines of a larger report shown as text, and the bytes they may take.
    static constexpr std::size_t kShownLines = 40;
    static constexpr std::size_t kShownBytes = std::size_t(8) * 1024;

    // The report itself when it has at most `limit` bytes; else the short page for the report
    // of the file `name`: its size, that Save Report saves it whole, and its first lines as
    // text.
    static std::string For(const std::string& report, const std::string& name,
                           std::size_t limit = kLimit);

    // 47123456 as "47,123,456".
    static std::string GroupedDigits(std::size_t n);
};
