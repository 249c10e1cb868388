#pragma once

#include <string>
#include <vector>

#include "report/project/ProjectGenerator.h"

namespace qm::test {

// One check Generate makes before it reads any file: the list (empty, or one file), the texts
// of the two path boxes, and what must follow: the one message, where the focus goes, and what
// the boxes hold afterwards. Nothing may be written. "@" stands for a temporary folder that
// holds Src/Main.bas and an empty Docs/ (TempFolder::Expand).
struct GenerateCheck {
    const char* name;
    bool entries;
    std::string root, output;
    std::string message;
    GenerateFocus focus;
    std::string rootAfter, outputAfter;
};

// Every check in the order Generate makes them; the project generator's test and the project
// window's test both run each case, each through its own layer.
inline const std::vector<GenerateCheck>& GenerateChecks() {
    static const std::string folderMissing =
        "This folder does not exist. Please choose a valid folder.";
    static const std::vector<GenerateCheck> checks = {
        {"no entries, before any box", false, "", "", "Please choose some files.",
         GenerateFocus::Unchanged, "", ""},
        {"no entries, boxes not shortened", false, "@/Src/", "@/Docs/", "Please choose some files.",
         GenerateFocus::Unchanged, "@/Src/", "@/Docs/"},
        {"empty root", true, "", "", "Please choose a root folder.", GenerateFocus::RootPath, "",
         ""},
        {"empty root before empty output", true, "", "@/Docs", "Please choose a root folder.",
         GenerateFocus::RootPath, "", "@/Docs"},
        {"blank root passes to the output check", true, "  ", "", "Please choose a output folder.",
         GenerateFocus::OutputPath, "  ", ""},
        {"empty output", true, "@/Src/", "", "Please choose a output folder.",
         GenerateFocus::OutputPath, "@/Src/", ""},
        {"empty output, root without separator", true, "@/Src", "",
         "Please choose a output folder.", GenerateFocus::OutputPath, "@/Src", ""},
        {"blank root is no folder", true, "  ", "@/Docs", folderMissing, GenerateFocus::RootPath,
         "  ", "@/Docs"},
        {"missing root", true, "@/Nope", "@/Docs", folderMissing, GenerateFocus::RootPath, "@/Nope",
         "@/Docs"},
        {"missing root, shortened anyway", true, "@/Nope/", "@/Docs/", folderMissing,
         GenerateFocus::RootPath, "@/Nope", "@/Docs"},
        {"missing root before missing output", true, "@/Nope", "@/Nope2", folderMissing,
         GenerateFocus::RootPath, "@/Nope", "@/Nope2"},
        {"root names a file", true, "@/Src/Main.bas", "@/Docs", folderMissing,
         GenerateFocus::RootPath, "@/Src/Main.bas", "@/Docs"},
        {"missing output", true, "@/Src", "@/Nope", folderMissing, GenerateFocus::OutputPath,
         "@/Src", "@/Nope"},
        {"missing output, both shortened", true, "@/Src/", "@/Nope/", folderMissing,
         GenerateFocus::OutputPath, "@/Src", "@/Nope"},
        {"output names a file", true, "@/Src", "@/Src/Main.bas", folderMissing,
         GenerateFocus::OutputPath, "@/Src", "@/Src/Main.bas"},
    };
    return checks;
}

}  // namespace qm::test
