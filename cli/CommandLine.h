#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm::cli {

// The arguments of quillmark-cli, checked. `error` is set for a usage error.
struct CommandLine {
    enum class Command { None, Help, Version, Report, Project, Check };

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
    // project: --site, and --source-encoding, --title, --lang and --source-url with it
    bool site = false;
    std::optional<std::string> sourceEncoding;
    std::optional<std::string> title;      // --title
    std::optional<std::string> lang;       // --lang
    std::optional<std::string> sourceUrl;  // --source-url
    std::optional<std::string> headerFile;
    std::optional<std::string> footerFile;
    std::optional<bool> extended;  // --extended / --no-extended: the reading for this run
    std::string error;

    // `args` without the program name.
    static CommandLine Parse(const std::vector<std::string>& args);
    // The text of --help.
    static std::string Help();
    // The short usage shown after a usage error.
    static std::string Usage();
};

}  // namespace qm::cli
