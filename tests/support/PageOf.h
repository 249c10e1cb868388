#pragma once

#include <string>

#include "report/page/FileReport.h"
#include "tests/support/RecordingPrompts.h"

namespace qm::test {

// The page the report code gives for the file when asked for it alone, its messages kept
// apart: what every page a run writes for that file must equal.
inline std::string PageOf(const std::string& path, PageSettings& settings) {
    RecordingPrompts quiet;
    return CreateFileReport(path, settings, quiet);
}

}  // namespace qm::test
