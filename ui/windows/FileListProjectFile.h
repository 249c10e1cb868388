#pragma once

#include <string>
#include <vector>

#include "report/settings/ProjectFile.h"

// The project window's values as a project file holds them, and back: what Save Project File
// writes and Open Project File shows.
struct FileListValues {
    std::string rootPath;
    std::string outputPath;
    std::vector<std::string> vb;   // list entries taken with the Visual Basic filter
    std::vector<std::string> asp;  // and with the ASP filter
};

// The project file for the values, to be saved in `folder`: a path below the folder (or the
// folder itself) written relative to it, as a repository keeps it, any other in full; each list
// entry under the kind of file it is.
qm::ProjectFile ProjectFileOf(const std::string& rootPath, const std::string& outputPath,
                              const std::vector<std::string>& entries, const std::string& folder);
// The values a project file read from `folder` gives: its paths made full against the folder.
FileListValues ValuesOf(const qm::ProjectFile& file, const std::string& folder);
