#pragma once

#include <string>
#include <vector>

namespace qm {

// A Visual Basic project (.vbp) or group (.vbg) given where sources are expected: the project
// names its sources, so they are taken rather than the folder's every file.
struct VbProject {
    // The sources it names, full paths, in the file's order (a group's projects in turn).
    std::vector<std::string> files;
    // One line for each entry that names no file here, or project that cannot be read, saying
    // which: "modA.bas (Module=modA; ..\modA.bas): File not found".
    std::vector<std::string> problems;

    // Whether the path ends in .vbp or .vbg, in any letter case.
    static bool IsProjectFile(const std::string& path);
    // Reads the project or group at `path` (a full path): a project's Module=, Class=, Form=
    // and UserControl= entries; a group's Project= and StartupProject= entries, read as
    // projects in turn (each once). Paths are those of Windows, backslashes and any letter
    // case, relative to the file that names them.
    static VbProject Read(const std::string& path);
    // The path `windowsPath` (backslashes or slashes; relative to `folder`) names on this
    // system: each step matched to the entry of the folder that has its name in any letter
    // case when no entry has it exactly. Empty when a step names nothing, or the path begins
    // with a drive letter.
    static std::string Resolve(const std::string& folder, const std::string& windowsPath);
};

}  // namespace qm
