#pragma once

#include <string>

#include "core/Methods.h"
#include "core/Prompts.h"
#include "report/PageSettings.h"

namespace qm {

// The complete HTML page that documents one source file, from "<html>" to "</html>", with the
// stored header and footer (each read once). Throws FsError when the path names no file.
std::string CreateFileReport(const std::string& cFileName, PageSettings& settings,
                             Prompts& prompts);

// The page for a file whose text and name are already known (no file access, no settings).
std::string BuildFileReport(const std::string& fileName, const Method& fileMethod,
                            const Methods& procedures, const std::string& header,
                            const std::string& footer);

// The eight texts of the style block shared by the pages and the index.
extern const char* const kStyleBlock;
// "<br>" and CR LF.
extern const char* const kBr;

}  // namespace qm
