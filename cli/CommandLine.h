#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm::cli {

// The arguments of quillmark-cli, checked. `error` is set for a usage error.
struct CommandLine {
    enum class Command { None, Help, Version, Report, Project, Check, Init };

    // One PATH of `project`, with the filter text in force for it.
    struct Item {
        std::string path;
        std::string filterText;
    };

    Command command = Command::None;
    std::string file;                        // report: the source file
    std::optional<std::string> page;         // report: -o PAGE
    std::optional<std::string> root;         // project: --root
    std::optional<std::string> output;       // project: --output
    std::vector<Item> items;                 // project, check: the PATHs, in order
    bool relativeLinks = false;              // project: --relative-links
    std::string format = "text";             // check: --format
    std::optional<std::string> minCoverage;  // check: --min-coverage
    bool fix = false;                        // check: --fix
    // check: --select and --ignore, the kinds of finding reported (and fixed): those selected
    // (all when none is), less those ignored
    std::vector<std::string> select;
    std::vector<std::string> ignore;
    // project: --site, and --source-encoding, --title, --lang, --source-url and
    // --no-cross-references with it
    bool site = false;
    std::optional<std::string> sourceEncoding;
    std::optional<std::string> title;      // --title
    std::optional<std::string> lang;       // --lang
    std::optional<std::string> sourceUrl;  // --source-url
    bool noCrossReferences = false;        // --no-cross-references
    std::optional<std::string> headerFile;
    std::optional<std::string> footerFile;
    std::optional<bool> extended;  // --extended / --no-extended: the reading for this run
    bool formatGiven = false;      // check: --format was given
    // init: --force, replace a project file that is there; project: replace an index.htm or
    // page this program did not write
    bool force = false;
    bool quiet = false;  // -q, --quiet: only what went wrong on standard error
    bool clean = false;  // project: --clean, remove the pages of sources no longer in the project
    // --config FILE: the project file to use instead of the one found; --no-config: none
    std::optional<std::string> config;
    bool noConfig = false;
    // The project file whose settings the run took (a full path); empty when none.
    std::string projectFile;
    std::string error;

    // `args` without the program name.
    static CommandLine Parse(const std::vector<std::string>& args);
    // Parse, without what a project file may still give: the root, output and PATHs that
    // project and check need are left to Require.
    static CommandLine ParseArguments(const std::vector<std::string>& args);
    // Sets `error` when project or check still lacks what it needs (a root, an output, a
    // PATH), or --source-encoding is given without --site.
    void Require();
    // The text of --help.
    static std::string Help();
    // The short usage shown after a usage error.
    static std::string Usage();
};

}  // namespace qm::cli
