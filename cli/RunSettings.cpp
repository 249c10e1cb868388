/*
 * Merges the project file into the parsed command line and then derives from the result what a run
 * needs: its reading, header, footer and summary text. TakeProjectFile has to run first, because
 * RunReading and RunPageSettings go by `cl.projectFile` and `cl.extended`, which it fills. Each
 * merge step looks at whether the command line already holds a value before it takes the file's.
 * Stored settings come in only when no project file was taken.
 */
#include "cli/RunSettings.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/CheckCommand.h"
#include "cli/ErrorWords.h"
#include "core/fs/FileCollection.h"
#include "core/fs/FileSystem.h"
#include "core/fs/TextFile.h"
#include "report/settings/ProjectFile.h"
#include "report/settings/SettingsStore.h"
#include "report/site/SourceEncoding.h"

namespace qm::cli {

namespace {

using Command = CommandLine::Command;

// Takes the file's path `value`, made full against the file's folder, where the command line
// gave none.
void TakePath(const std::string& folder, const std::optional<std::string>& value,
              std::optional<std::string>& to) {
    if (!to && value) {
        to = ProjectFile::Resolve(folder, *value);
    }
}

// The file's [project] values that only project takes.
bool ApplyProject(const ProjectFile& file, const std::string& folder, CommandLine& cl) {
    TakePath(folder, file.root, cl.root);
    TakePath(folder, file.output, cl.output);
    // A switch can only be turned on by the file: a false there does not undo --site or
    // --relative-links from the command line.
    cl.site = cl.site || file.site.value_or(false);
    cl.relativeLinks = cl.relativeLinks || file.relativeLinks.value_or(false);
    // The site's name: the pages of the default form have no place for one.
    if (!cl.title && file.title && cl.site) {
        cl.title = file.title;
    }
    if (!cl.sourceEncoding && file.sourceEncoding) {
        // Tested here so that the message can name the project file and its key as the source of
        // the bad value.
        if (!site::CanDecode(*file.sourceEncoding)) {
            cl.error = cl.projectFile + ": [project] source-encoding " + *file.sourceEncoding +
                       ": not an encoding this system reads (iconv --list)";
            return false;
        }
        cl.sourceEncoding = file.sourceEncoding;
    }
    return true;
}

// Takes a [check] value as its option takes it; false, with the option's complaint about it
// in `cl.error`, when the option refuses it.
bool TakeCheckValue(const char* option, const std::string& value, CommandLine& cl) {
    if (CheckCommand::TakeOption(option, value, cl)) {
        return true;
    }
    // `option + 2` skips the two dashes, so "--format" is shown as "format". The substr drops the
    // option's name and one character after it from the complaint, which therefore has to begin
    // with the option exactly as passed in.
    cl.error = cl.projectFile + ": [check] " + (option + 2) + ": " +
               CheckCommand::OptionError(option, value).substr(std::string(option).size() + 1);
    return false;
}

// The kinds of a [check] list as one option value, separated by commas.
std::string KindList(const std::vector<std::string>& kinds) {
    // {"a", "b"} becomes "a,b", so that a list from the file goes through the same option parsing
    // as a typed one.
    std::string text;
    for (const std::string& kind : kinds) {
        text += (text.empty() ? "" : ",") + kind;
    }
    return text;
}

// The file's [check] values, which only check takes.
bool ApplyCheck(const ProjectFile& file, CommandLine& cl) {
    if (!cl.minCoverage && file.minCoverage &&
        !TakeCheckValue("--min-coverage", *file.minCoverage, cl)) {
        return false;
    }
    if (!cl.formatGiven && file.format && !TakeCheckValue("--format", *file.format, cl)) {
        return false;
    }
    // An empty list means that the option was not given. The two lists are judged separately:
    // --select on the command line leaves the file's ignore list in force.
    if (cl.select.empty() && !file.select.empty() &&
        !TakeCheckValue("--select", KindList(file.select), cl)) {
        return false;
    }
    if (cl.ignore.empty() && !file.ignore.empty() &&
        !TakeCheckValue("--ignore", KindList(file.ignore), cl)) {
        return false;
    }
    return true;
}

// Takes the file's values where the command line gave none.
bool Apply(const ProjectFile& file, const std::string& folder, CommandLine& cl) {
    TakePath(folder, file.headerFile, cl.headerFile);
    TakePath(folder, file.footerFile, cl.footerFile);
    if (!cl.extended) {
        cl.extended = file.extended;
    }
    // One PATH on the command line sets aside both lists of the file, not just the one of its
    // kind. Each folder taken from the file carries the filter of its list, Visual Basic first.
    if ((cl.command == Command::Project || cl.command == Command::Check) && cl.items.empty()) {
        for (const std::string& p : file.vb) {
            cl.items.push_back({ProjectFile::Resolve(folder, p), kVisualBasicFilter});
        }
        for (const std::string& p : file.asp) {
            cl.items.push_back({ProjectFile::Resolve(folder, p), kAspFilter});
        }
    }
    if (cl.command == Command::Project) {
        return ApplyProject(file, folder, cl);
    }
    if (cl.command == Command::Check) {
        return ApplyCheck(file, cl);
    }
    // Other commands take no more than the header file, the footer file and the reading from the
    // project file.
    return true;
}

}  // namespace

bool TakeProjectFile(CommandLine& cl) {
    if (cl.noConfig) {
        if (cl.config) {
            cl.error = "--config and --no-config cannot be given together";
            return false;
        }
        return true;
    }
    std::string found;
    if (cl.config) {
        found = FullPath(*cl.config);
    } else {
        std::error_code ec;
        const std::filesystem::path here = std::filesystem::current_path(ec);
        // Without a readable working folder there is nowhere to search from, so the run goes on as
        // if no project file existed; finding none is no error either.
        if (ec) {
            return true;
        }
        found = ProjectFile::Find(here.string());
        if (found.empty()) {
            return true;
        }
    }
    ProjectFile file;
    std::string error;
    if (!ProjectFile::Load(found, file, error)) {
        // A file named by --config is reported as the user typed it, one that was found by its
        // full path.
        cl.error = (cl.config ? "--config " + *cl.config : found) + ": " + error;
        return false;
    }
    // Set before Apply, whose error texts begin with this path.
    cl.projectFile = found;
    // Relative paths in the file count from its own folder, not from the working folder: with
    // /w/quillmark.ini found from /w/src, "docs" means /w/docs.
    return Apply(file, std::filesystem::path(found).parent_path().string(), cl);
}

Reading RunReading(const CommandLine& cl) {
    if (cl.extended) {
        return *cl.extended ? Reading::kExtended : Reading::kDefault;
    }
    // A project file that says nothing about the reading still rules out the stored setting, so
    // the project reads the same for each user.
    if (!cl.projectFile.empty()) {
        return Reading::kDefault;
    }
    SettingsStore store;
    return store.ReadingMode();
}

std::optional<FixedPageSettings> RunPageSettings(const CommandLine& cl, Console& console) {
    PageSettings::Frame frame;
    Reading reading = Reading::kDefault;
    // The store is opened only if at least one of the three values is still open. The files loaded
    // below then replace their part of the frame, so --header-file alone keeps the stored footer.
    if (cl.projectFile.empty() && (!cl.headerFile || !cl.footerFile || !cl.extended)) {
        SettingsStore store;
        frame = store.HeaderAndFooter();
        reading = store.ReadingMode();
    }
    if (cl.extended) {
        reading = *cl.extended ? Reading::kExtended : Reading::kDefault;
    }
    // Any standard exception from reading becomes a message and false, and the caller then gives
    // up the run's settings. A header that fails ends it before the footer is tried.
    const auto load = [&](const std::string& option, const std::string& path, std::string& text) {
        try {
            text = ReadWholeText(path);
            return true;
        } catch (const std::exception& e) {
            console.Line(option + " " + path + ": " + ErrorWords(e));
            return false;
        }
    };
    if (cl.headerFile && !load("--header-file", *cl.headerFile, frame.header)) {
        return std::nullopt;
    }
    if (cl.footerFile && !load("--footer-file", *cl.footerFile, frame.footer)) {
        return std::nullopt;
    }
    return std::optional<FixedPageSettings>(std::in_place, std::move(frame.header),
                                            std::move(frame.footer), reading);
}

// The reading is passed in, not worked out again, so the text shows the one the caller used, as in
// "reading: extended, project file: /w/quillmark.ini".
std::string RunFacts(Reading reading, const CommandLine& cl) {
    std::string text = reading == Reading::kExtended ? "reading: extended" : "reading: default";
    if (!cl.projectFile.empty()) {
        text += ", project file: " + cl.projectFile;
    }
    return text;
}

}  // namespace qm::cli
