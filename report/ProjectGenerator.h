#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Prompts.h"
#include "Settings.h"

namespace qm {

// Where the project window puts the focus after Generate.
enum class GenerateFocus { Unchanged, RootPath, OutputPath };

struct GenerateResult {
    GenerateFocus focus = GenerateFocus::Unchanged;
    bool validated = false;     // the inputs passed and the run went through the list
    int pagesWritten = 0;       // pages written completely
    int pagesFailed = 0;        // pages whose write was given up
    int entriesSkipped = 0;     // entries that named no file any more, or failed otherwise
    bool indexWritten = false;  // index.htm written completely
};

struct GenerateHooks {
    // Called with true before the work on the entries starts and with false after it.
    std::function<void(bool)> busy;
    // Called after each entry with the number done so far and the total.
    std::function<void(std::size_t, std::size_t)> progress;
    // Threads that read the entries and build their pages ahead of their turn; 1 builds each
    // page in its turn. Messages, questions and hooks stay on the calling thread in list
    // order; only a page that is certain to go to a new file is written ahead. The files
    // written are the same. The header and footer are then read once per run.
    unsigned threads = 1;
};

// Writes one page per entry and index.htm into the output folder. The two path texts are
// those of the project window's boxes; a trailing separator is removed from each, in place.
GenerateResult Generate(const std::vector<std::string>& entries, std::string& rootPath,
                        std::string& outputPath, Settings& settings, Prompts& prompts,
                        const GenerateHooks& hooks = {});

// The page name of each entry: NAME.htm for the first path with a given file name, NAME.2.htm,
// NAME.3.htm ... for later different paths with the same name; the same path keeps its name.
// Entries that name no file get an empty text.
std::vector<std::string> PageNames(const std::vector<std::string>& entries);

// The description of the entry's file-level block, from a read of its own.
std::string FileDescription(const std::string& entry, Prompts& prompts);

// The entry with every occurrence of the root text removed, left to right.
std::string LinkText(const std::string& entry, const std::string& root);

}  // namespace qm
