#include "cli/BatchCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <tuple>

#include "cli/CheckCommand.h"
#include "cli/CliPrompts.h"
#include "cli/CommandLine.h"
#include "cli/ErrorWords.h"
#include "cli/InitCommand.h"
#include "cli/OwnPages.h"
#include "cli/PathArguments.h"
#include "cli/RunSettings.h"
#include "cli/StopSignals.h"
#include "core/base/AppInfo.h"
#include "core/base/Processors.h"
#include "core/fs/AtomicWrite.h"
#include "core/fs/FileCollection.h"
#include "core/fs/FileSystem.h"
#include "core/fs/TextFile.h"
#include "core/fs/VbProject.h"
#include "report/page/FileReport.h"
#include "report/project/ProjectGenerator.h"
#include "report/site/ProjectNames.h"
#include "report/site/SiteGenerator.h"
#include "report/site/SitePaths.h"

namespace qm::cli {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Whether both paths lead to the same existing file.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

int RunReport(const CommandLine& cl, std::FILE* out, Console& console, bool fromInput = false) {
    std::optional<FixedPageSettings> settings = RunPageSettings(cl, console);
    if (!settings) {
        return kFailed;
    }
    // Checked first, as the main window does before Parse, so that nothing is written.
    struct stat st {};
    if (::stat(cl.file.c_str(), &st) != 0) {
        console.Line(FileMissingMessage(cl.file) + BackslashHint(cl.file));
        return kFailed;
    }
    if (S_ISDIR(st.st_mode)) {
        console.Line(cl.file + " is a folder, not a source file.");
        return kFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        console.Line(cl.file + " is not a regular file.");
        return kFailed;
    }
    // A zip or a text file gives a page of nothing, which would pass for its documentation.
    if (!fromInput && !FileCollection::Admits(kVisualBasicFilter, cl.file) &&
        !FileCollection::Admits(kAspFilter, cl.file)) {
        console.Line(
            cl.file +
            ": not a Visual Basic (.frm .bas .cls .ctl) or ASP (.asp .inc) source; "
            "no page written" +
            (VbProject::IsProjectFile(cl.file) ? " (project and check take a project)" : ""));
        return kFailed;
    }
    if (cl.page && SameFile(cl.file, *cl.page)) {
        console.Line(*cl.page + " is the source file itself; it is left unchanged.");
        return kFailed;
    }

    CliPrompts prompts(console);
    std::string page;
    try {
        page = CreateFileReport(cl.file, *settings, prompts);
    } catch (const std::exception& e) {
        console.Line(cl.file + ": " + ErrorWords(e));
        return kFailed;
    }
    // A source that could not be read gives a page of no lines, which is no page of it: the
    // warning said why, and nothing is written, so `report x > x.htm` leaves no page to be
    // taken for one.
    if (prompts.Failed()) {
        return kFailed;
    }

    if (cl.page) {
        // A file is written whole or not at all, as the windows write theirs; a pipe, a
        // device or /dev/stdout gets the page straight.
        prompts.SetWriteTarget(*cl.page);
        if (!WriteTextOutput(*cl.page, page, prompts)) {
            return kFailed;
        }
    } else if (std::fwrite(page.data(), 1, page.size(), out) != page.size() ||
               std::fflush(out) != 0) {
        console.Line(std::string("cannot write the page to standard output: ") +
                     std::strerror(errno));
        return kFailed;
    }
    return prompts.Failed() ? kFailed : kOk;
}

// report -: the page of the source on standard input, read whole into a file of its own in
// the temporary folder (named "stdin", the page's title), which is removed afterwards.
int RunReportOfInput(const CommandLine& cl, std::FILE* out, Console& console) {
    std::string bytes;
    char chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0;) {
        bytes.append(chunk, n);
    }
    if (std::ferror(stdin) != 0) {
        console.Line(std::string("cannot read standard input: ") + std::strerror(errno));
        return kFailed;
    }
    std::string folder =
        (std::filesystem::temp_directory_path() / "quillmark-stdin-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        console.Line("cannot make a folder for standard input in " +
                     std::filesystem::temp_directory_path().string() + ": " + std::strerror(errno));
        return kFailed;
    }
    CommandLine fromInput = cl;
    fromInput.file = folder + "/stdin";
    int status = kFailed;
    try {
        AtomicWrite::Replace(fromInput.file, bytes);
        status = RunReport(fromInput, out, console, true);
    } catch (const FsError& e) {
        console.Line("cannot keep standard input in " + folder + ": " + e.Description());
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return status;
}

// The last line of a run that a signal stopped: what it wrote, and what it did not reach.
std::string InterruptedLine(const GenerateResult& result, std::size_t entries) {
    const auto count = [](int n) { return static_cast<std::size_t>(n); };
    const std::size_t failed = count(result.pagesFailed) + count(result.entriesSkipped);
    const std::size_t left = entries - count(result.pagesWritten) - failed;
    return "interrupted: " + std::to_string(result.pagesWritten) +
           (result.pagesWritten == 1 ? " page written, " : " pages written, ") +
           std::to_string(failed) + " failed, " + std::to_string(left) +
           " not reached; index.htm not written";
}

// A script names the folder to publish and expects it made, as any build tool makes its
// output folder: a missing output folder is created with its parents, once the run would
// otherwise start (sources collected, the root found). The windows keep their message.
bool MakeOutputFolder(const std::vector<std::string>& entries, const std::string& root,
                      const std::string& output, const std::string& typed, Console& console) {
    std::error_code ec;
    if (entries.empty() || root.empty() || output.empty() ||
        !std::filesystem::is_directory(root, ec) || std::filesystem::exists(output, ec)) {
        return true;
    }
    std::filesystem::create_directories(output, ec);
    if (ec) {
        console.Line("--output " + typed + ": This folder does not exist and cannot be created: " +
                     FsError::FromErrno(ec.value(), fserr::kPathFileAccess).Description());
        return false;
    }
    if (console.Terminal()) {
        console.Note("--output " + typed + ": folder created");
    }
    return true;
}

// A file where a folder belongs is not a folder that does not exist.
bool FoldersAreFolders(const CommandLine& cl, const std::vector<std::string>& entries,
                       const std::string& root, const std::string& output, Console& console) {
    for (const auto& [option, typed, folder] :
         {std::tuple{"--root", *cl.root, root}, std::tuple{"--output", *cl.output, output}}) {
        struct stat st {};
        if (!entries.empty() && ::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            console.Line(std::string(option) + " " + typed + " is a file, not a folder");
            return false;
        }
    }
    return true;
}

// A hand-written index.htm (classic ASP sites often have one) or page in the output folder
// would be replaced without a trace: nothing is written while one is there.
bool NoForeignTargets(const std::vector<std::string>& pages, const std::string& output,
                      Console& console) {
    const std::vector<std::string> foreign = ForeignTargets(pages, output);
    for (const std::string& path : foreign) {
        console.Line(path +
                     ": not a page this program wrote; it is left unchanged (--force "
                     "replaces it)");
    }
    if (!foreign.empty()) {
        console.Line("nothing written: " + std::to_string(foreign.size()) +
                     (foreign.size() == 1 ? " file" : " files") + " in --output would be replaced");
        return false;
    }
    return true;
}

// The hooks of a run at the command line: its progress and its stop by a signal.
GenerateHooks ProjectHooks(const CommandLine& cl, const std::vector<std::string>& entries,
                           CliPrompts& prompts, Console& console) {
    GenerateHooks hooks;
    // No window waits on this run: the pages are built on every processor we may use, while
    // the writes and messages stay in list order.
    hooks.threads = UsableProcessors();
    // Every entry was just found a regular file: a dropped file is looked up, a folder's own
    // listing names only its regular files and folders.
    hooks.entriesAreFiles = true;
    hooks.busy = [&](bool busy) {
        if (busy) {
            console.Progress(0, entries.size());
        } else {
            console.EndProgress();
        }
    };
    hooks.progress = [&](std::size_t done, std::size_t total) { console.Progress(done, total); };
    // A failed write names its file.
    hooks.writing = [&](const std::string& path) { prompts.SetWriteTarget(path); };
    hooks.relativeLinks = cl.relativeLinks;
    hooks.stop = [] { return StopSignals::Caught() != 0; };
    return hooks;
}

// What the options give a site beside the pages' settings.
site::SiteOptions SiteOptionsOf(const CommandLine& cl) {
    site::SiteOptions options;
    options.sourceEncoding = cl.sourceEncoding.value_or("");
    options.labels.title = cl.title.value_or("");
    options.labels.lang = cl.lang.value_or("en");
    options.labels.sourceUrl = cl.sourceUrl.value_or("");
    options.crossReferences = !cl.noCrossReferences;
    // The pictures are drawn by processes of this very program, as many as the pages' workers.
    options.pictureProgram = "/proc/self/exe";
    return options;
}

// A run the checks stopped before it started: a missing folder is named by its option.
void TellNotStarted(const CommandLine& cl, const GenerateResult& result, const std::string& held,
                    Console& console) {
    if (held == kFolderMissingMessage) {
        const bool rootMissing = result.focus == GenerateFocus::RootPath;
        const std::string& typed = rootMissing ? *cl.root : *cl.output;
        console.Line((rootMissing ? "--root " : "--output ") + typed + ": " + held +
                     BackslashHint(typed));
    }
}

// --clean, after a run that wrote every page and the index.
void RemoveStalePages(const std::vector<std::string>& pages, const std::string& output, bool nested,
                      Console& console) {
    std::size_t removed = 0;
    for (const std::string& stale : StalePages(pages, output, nested)) {
        std::error_code ec;
        if (std::filesystem::remove(stale, ec)) {
            ++removed;
        } else {
            console.Line(stale + ": not removed: " + ec.message());
        }
    }
    if (removed > 0) {
        console.Note("--clean: removed " + std::to_string(removed) +
                     (removed == 1 ? " page" : " pages") + " of sources no longer listed");
    }
}

// The last line of a run that went through but not wholly well; its exit status.
int TellFailedRun(const GenerateResult& result, std::size_t entries, Console& console) {
    if (result.interrupted) {
        console.Line(InterruptedLine(result, entries));
        return StopSignals::ExitStatus(StopSignals::Caught());
    }
    const std::size_t failed = entries - static_cast<std::size_t>(result.pagesWritten);
    console.Line(std::to_string(result.pagesWritten) +
                 (result.pagesWritten == 1 ? " page written, " : " pages written, ") +
                 std::to_string(failed) + " failed" +
                 (result.indexWritten ? "" : "; index.htm not written"));
    return kFailed;
}

int RunProject(const CommandLine& cl, Console& console) {
    const StopSignals stopSignals;
    // Read once, before the first page: no page asks the store again.
    std::optional<FixedPageSettings> settings = RunPageSettings(cl, console);
    if (!settings) {
        return kFailed;
    }

    const CollectedPaths collected = CollectPaths(
        cl.items, console, [&](const CommandLine::Item& item) { TellRefusedFile(item, console); });
    const std::vector<std::string>& entries = collected.entries;
    const int itemsFailed = collected.itemsFailed;

    // The index links to its pages by the output path, and the root text is cut out of the
    // collected (full) paths.
    std::string root = TypedFolder(*cl.root);
    std::string output = TypedFolder(*cl.output);
    if (!FoldersAreFolders(cl, entries, root, output, console) ||
        !MakeOutputFolder(entries, root, output, *cl.output, console)) {
        return kFailed;
    }
    // The pages the run writes, below the output folder (a site's mirror the source folders),
    // and the site's page of its modules.
    std::vector<std::string> pages =
        cl.site ? site::PagePaths(entries, root) : DefaultPageNames(entries);
    if (cl.site && !cl.noCrossReferences) {
        pages.emplace_back(site::kModulesPageName);
    }
    if (!cl.force && !NoForeignTargets(pages, output, console)) {
        return kFailed;
    }

    CliPrompts prompts(console);
    const GenerateHooks hooks = ProjectHooks(cl, entries, prompts, console);
    GenerateResult result;
    try {
        result = cl.site ? site::GenerateSite(entries, root, output, *settings, prompts, hooks,
                                              SiteOptionsOf(cl))
                         : Generate(entries, root, output, *settings, prompts, hooks);
    } catch (const std::exception& e) {
        console.EndProgress();
        console.Line(ErrorWords(e));
        return kFailed;
    }
    const std::string held = prompts.TakeHeld();
    if (!result.validated) {
        TellNotStarted(cl, result, held, console);
        return kFailed;
    }
    const bool ok = result.pagesFailed == 0 && result.entriesSkipped == 0 && result.indexWritten &&
                    itemsFailed == 0 && !prompts.Failed();
    if (!ok) {
        return TellFailedRun(result, entries.size(), console);
    }
    if (cl.clean) {
        RemoveStalePages(pages, output, cl.site, console);
    }
    // Nothing a script needs; a person at a terminal likes to see it.
    if (console.Terminal()) {
        console.Note(held);
    }
    return kOk;
}

}  // namespace

void TellRefusedFile(const CommandLine::Item& item, Console& console) {
    struct stat st {};
    if (::stat(item.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        FileCollection::Admits(item.filterText, item.path)) {
        return;
    }
    const bool vb = item.filterText == kVisualBasicFilter;
    const char* const other = vb ? kAspFilter : kVisualBasicFilter;
    std::string line = item.path + (vb ? ": not a Visual Basic file (--filter vb)"
                                       : ": not an ASP file (--filter asp)");
    if (FileCollection::Admits(other, item.path)) {
        line += vb ? "; use --filter asp" : "; use --filter vb";
    }
    console.Line(line);
}

int BatchCommand::Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                      bool errIsTerminal) {
    Console console(err, errIsTerminal);
    CommandLine cl = CommandLine::ParseArguments(args);
    console.SetQuiet(cl.quiet);
    if (cl.error.empty() && cl.command != CommandLine::Command::Help &&
        cl.command != CommandLine::Command::Version && cl.command != CommandLine::Command::Init) {
        // A project file that cannot be taken is said so alone: the usage is not what is wrong.
        if (!TakeProjectFile(cl)) {
            console.Line(cl.error);
            return kUsage;
        }
        cl.Require();
    }
    if (!cl.error.empty()) {
        console.Line(cl.error);
        const std::string usage = CommandLine::Usage();
        std::fwrite(usage.data(), 1, usage.size(), err);
        return kUsage;
    }
    switch (cl.command) {
        case CommandLine::Command::Help: {
            const std::string help = CommandLine::Help();
            std::fwrite(help.data(), 1, help.size(), out);
            return std::fflush(out) == 0 ? kOk : kFailed;
        }
        case CommandLine::Command::Version:
            std::fprintf(out, "quillmark-cli %s\n", app::VersionText().c_str());
            return std::fflush(out) == 0 ? kOk : kFailed;
        case CommandLine::Command::Report:
            return cl.file == "-" ? RunReportOfInput(cl, out, console)
                                  : RunReport(cl, out, console);
        case CommandLine::Command::Project:
            return RunProject(cl, console);
        case CommandLine::Command::Check:
            return CheckCommand::Run(cl, out, console);
        case CommandLine::Command::Init:
            return InitCommand::Run(cl, console);
        case CommandLine::Command::None:
            break;
    }
    return kUsage;
}

}  // namespace qm::cli
