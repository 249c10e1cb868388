#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Prompts.h"
#include "report/page/FileReport.h"
#include "report/page/PageSettings.h"

namespace qm {

// What Generate says when the root or the output folder does not exist.
inline constexpr const char* kFolderMissingMessage =
    "This folder does not exist. Please choose a valid folder.";

// Where the project window puts the focus after Generate.
enum class GenerateFocus { Unchanged, RootPath, OutputPath };

struct GenerateResult {
    GenerateFocus focus = GenerateFocus::Unchanged;
    bool validated = false;     // the inputs passed and the run went through the list
    int pagesWritten = 0;       // pages written completely
    int pagesFailed = 0;        // pages whose write was given up
    int entriesSkipped = 0;     // entries that named no file any more, or failed otherwise
    bool indexWritten = false;  // index.htm written completely
    bool interrupted = false;   // the stop hook ended the run before the list's end
};

struct GenerateHooks {
    // Called with true before the work on the entries starts and with false after it.
    std::function<void(bool)> busy;
    // Called after each entry with the number done so far and the total.
    std::function<void(std::size_t, std::size_t)> progress;
    // Called with the path of a page, or of the index, right before the calling thread writes
    // it, so a caller can name the file that a failed write was for.
    std::function<void(const std::string&)> writing;
    // Threads that read the entries and build their pages ahead of their turn; 1 builds each
    // page in its turn. Messages, questions and hooks stay on the calling thread in list
    // order; only a page that is certain to go to a new file is written ahead. The files
    // written are the same. The header and footer are then read once per run.
    unsigned threads = 1;
    // The caller found every entry a regular file right before the run, as a folder walk that
    // listed them does: the run then looks none of them up again before it starts.
    bool entriesAreFiles = false;
    // Link each page from the index by its name relative to the index, percent-encoded,
    // instead of by its absolute path, so the output folder can be moved or published.
    bool relativeLinks = false;
    // Asked before each entry: true ends the run there, with the page in hand finished. The
    // entries left get no page, pages built ahead for them are removed again, and neither the
    // index nor "Done!" follows: an index of part of the list would pass for the whole.
    std::function<bool()> stop;
};

// Writes one page per entry and index.htm into the output folder. The two path texts are
// those of the project window's boxes; a trailing separator is removed from each, in place.
GenerateResult Generate(const std::vector<std::string>& entries, std::string& rootPath,
                        std::string& outputPath, PageSettings& settings, Prompts& prompts,
                        const GenerateHooks& hooks = {});

// The start of a run, shared by the pages and the site: the checks in the order the user meets
// them, each failure shown as its message (a trailing separator is removed from each path text,
// in place, before its folder is looked up); then, when they pass, the busy hook and the removal
// of the temporaries a killed run left in the output folder. False, with the focus in `result`,
// when a check failed and the run must not start.
bool StartGenerate(const std::vector<std::string>& entries, std::string& rootPath,
                   std::string& outputPath, Prompts& prompts, const GenerateHooks& hooks,
                   GenerateResult& result);

// One run over checked inputs, of the pages or of the site: the work on each entry in its
// turn, and the files that follow the last entry.
class GenerateRun {
  public:
    virtual ~GenerateRun() = default;
    virtual void Document(std::size_t i, GenerateResult& result) = 0;
    // Writes what follows the entries, the index last; whether all was written completely.
    virtual bool Finish() = 0;
};

// The course of a run, shared by the pages and the site: the checks of StartGenerate; then the
// run that `start` makes for the checked inputs takes each entry in list order, the stop hook
// asked before each and the progress told after it, and, unless it was stopped, finishes; it
// is let go (and what it built ahead for entries not reached with it) before the busy hook
// and "Done!".
GenerateResult RunGenerate(const std::vector<std::string>& entries, std::string& rootPath,
                           std::string& outputPath, Prompts& prompts, const GenerateHooks& hooks,
                           const std::function<std::unique_ptr<GenerateRun>()>& start);

// The description of the entry's file-level block, from a read of its own; or, when `known`
// comes from a read of the same file that is provably still its text, that read's (a read in the
// same reading).
std::string FileDescription(const std::string& entry, Prompts& prompts,
                            const KnownDescription* known = nullptr,
                            Reading reading = Reading::kDefault);

// The file `name` in the output folder, as the run writes it.
std::string OutputFile(const std::string& folder, const std::string& name);

// The entry with every occurrence of the root text removed, left to right.
std::string LinkText(const std::string& entry, const std::string& root);

}  // namespace qm
