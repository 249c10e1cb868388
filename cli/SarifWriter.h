#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "cli/CheckReport.h"

namespace qm::cli {

// The findings of a check run as a SARIF 2.1.0 log, the form that code scanning services and
// editors show inline: one run, one rule per kind of finding, one result per finding, with a
// fix for each finding that has a mechanical rewrite. The results are written as the files
// come; what is known only at the end (whether every file was read, the totals) follows them.
class SarifWriter {
  public:
    // `baseFolder` (absolute) is the uriBaseId SRCROOT: the files below it are named relative
    // to it, any other by its absolute file URI.
    static std::unique_ptr<CheckWriter> Make(std::FILE* out, const std::string& baseFolder);

    // The URI of an absolute path, each byte outside the unreserved set percent-encoded.
    static std::string FileUri(const std::string& absolutePath);
};

}  // namespace qm::cli
