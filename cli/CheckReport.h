#pragma once

#include <string>
#include <vector>

#include "core/check/DocCheck.h"

namespace qm::cli {

// The findings of one check run, file by file in the order the files were collected, and what
// the text and JSON forms make of them.
class CheckReport {
  public:
    struct File {
        std::string path;   // absolute, as collected
        std::string shown;  // as the output names it: below the working folder relative to it
        std::string error;  // why the file could not be read; empty when it was read
        std::vector<DocCheck::Finding> findings;
    };

    void Add(File file, const DocCheck::Result& result);

    const std::vector<File>& Files() const { return files_; }
    long FilesRead() const { return filesRead_; }
    long Procedures() const { return procedures_; }
    long Documented() const { return documented_; }
    bool AllRead() const { return filesRead_ == static_cast<long>(files_.size()); }

    // The share of documented procedures in tenths of a percent, rounded down, so that the
    // figure shown is always reached by --min-coverage of the same figure; 1000 when there
    // is no procedure at all.
    long CoverageTenths() const;
    // "66.6".
    std::string CoverageText() const;
    // "files: 3, procedures: 9, documented: 6, coverage: 66.6%".
    std::string Summary() const;

    // One line per finding: "PATH:LINE: warning: MESSAGE [kind]".
    std::string Text() const;
    // One JSON document: the files with their findings (or their read error) and the summary.
    std::string Json() const;

  private:
    std::vector<File> files_;
    long filesRead_ = 0;
    long procedures_ = 0;
    long documented_ = 0;
};

}  // namespace qm::cli
