#pragma once

#include <string>

#include "cli/CheckReport.h"

namespace qm::cli {

// The findings of a check run as a SARIF 2.1.0 log, the form that code scanning services and
// editors show inline: one run, one rule per kind of finding, one result per finding.
class SarifWriter {
  public:
    // `baseFolder` (absolute) is the uriBaseId SRCROOT: the files below it are named relative
    // to it, any other by its absolute file URI.
    static std::string Write(const CheckReport& report, const std::string& baseFolder);

    // The URI of an absolute path, each byte outside the unreserved set percent-encoded.
    static std::string FileUri(const std::string& absolutePath);
};

}  // namespace qm::cli
