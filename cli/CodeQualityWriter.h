#pragma once

#include <cstdio>
#include <memory>

#include "cli/CheckReport.h"

namespace qm::cli {

// check --format codequality: GitLab's Code Quality report, a JSON array of one issue per
// finding (description, check_name, fingerprint, severity, location with path and first line),
// which a merge request shows beside the changed lines.
std::unique_ptr<CheckWriter> MakeCodeQualityWriter(std::FILE* out);

// The fingerprint of a finding: the same from one run to the next while the finding stays
// (its file, kind, message and its place among the findings of that file alike), whatever
// lines above it move; different for every finding of a run. 32 hexadecimal digits.
std::string CodeQualityFingerprint(const std::string& path, const std::string& kind,
                                   const std::string& message, long occurrence);

}  // namespace qm::cli
