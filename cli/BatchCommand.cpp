#include "cli/BatchCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

#include "cli/CheckCommand.h"
#include "cli/CliPrompts.h"
#include "cli/CliSettings.h"
#include "cli/CommandLine.h"
#include "core/AppInfo.h"
#include "core/FileCollection.h"
#include "core/FileSystem.h"
#include "core/FsError.h"
#include "core/TextFile.h"
#include "report/FileReport.h"
#include "report/PageProducer.h"
#include "report/ProjectGenerator.h"

namespace qm::cli {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

std::string ErrorText(const std::exception& e) {
    if (const auto* fs = dynamic_cast<const FsError*>(&e)) {
        return std::to_string(fs->Number()) + " : " + fs->Description();
    }
    return e.what();
}

// Loads --header-file and --footer-file; false (after a message) when one cannot be read.
bool LoadOverrides(const CommandLine& cl, CliSettings& settings, Console& console) {
    const auto load = [&](const std::string& option, const std::string& path, std::string& text) {
        try {
            FileSystemObject fso;
            text = fso.ReadAll(fso.GetFile(path));
            return true;
        } catch (const std::exception& e) {
            console.Line(option + " " + path + ": " + ErrorText(e));
            return false;
        }
    };
    std::string text;
    if (cl.headerFile) {
        if (!load("--header-file", *cl.headerFile, text)) {
            return false;
        }
        settings.OverrideHeader(text);
    }
    if (cl.footerFile) {
        if (!load("--footer-file", *cl.footerFile, text)) {
            return false;
        }
        settings.OverrideFooter(text);
    }
    return true;
}

// Whether both paths lead to the same existing file.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A path typed relative to the working folder, made absolute: the index links to its pages by
// the output path, and the root text is cut out of the collected (absolute) paths.
std::string Absolute(const std::string& path) {
    if (path.empty() || path.front() == '/') {
        return path;
    }
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

int RunReport(const CommandLine& cl, std::FILE* out, Console& console) {
    SettingsStore store;
    CliSettings settings(store);
    if (!LoadOverrides(cl, settings, console)) {
        return kFailed;
    }
    // Checked first, as the main window does before Parse, so that nothing is written.
    struct stat st {};
    if (::stat(cl.file.c_str(), &st) != 0) {
        console.Line("The file " + cl.file + " does not exists.");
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
    if (cl.page && SameFile(cl.file, *cl.page)) {
        console.Line(*cl.page + " is the source file itself; it is left unchanged.");
        return kFailed;
    }

    CliPrompts prompts(console);
    std::string page;
    try {
        page = CreateFileReport(cl.file, settings, prompts);
    } catch (const std::exception& e) {
        console.Line(cl.file + ": " + ErrorText(e));
        return kFailed;
    }

    if (cl.page) {
        prompts.SetWriteTarget(*cl.page);
        if (!WriteTextFile(*cl.page, page, prompts)) {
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

int RunProject(const CommandLine& cl, Console& console) {
    SettingsStore store;
    CliSettings settings(store);
    if (!LoadOverrides(cl, settings, console)) {
        return kFailed;
    }

    std::vector<std::string> entries;
    std::string filterText;
    FileCollection collection(entries, [&] { return filterText; });
    int itemsFailed = 0;
    for (const CommandLine::Item& item : cl.items) {
        // Each PATH is a drop of its own, so a --filter between PATHs acts as switching the
        // window's filter between drops.
        filterText = item.filterText;
        itemsFailed += collection.AddDropped(
            {item.path}, [&](const std::string& path, const std::exception& e) {
                console.Line(path + ": not collected completely: " + ErrorText(e));
            });
    }

    std::string root = Absolute(*cl.root);
    std::string output = Absolute(*cl.output);

    CliPrompts prompts(console);
    GenerateHooks hooks;
    // No window waits on this run: the pages are built on every processor we may use, while
    // the writes and messages stay in list order.
    hooks.threads = UsableProcessors();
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

    GenerateResult result;
    try {
        result = Generate(entries, root, output, settings, prompts, hooks);
    } catch (const std::exception& e) {
        console.EndProgress();
        console.Line(e.what());
        return kFailed;
    }
    const bool ok = result.validated && result.pagesFailed == 0 && result.entriesSkipped == 0 &&
                    result.indexWritten && itemsFailed == 0 && !prompts.Failed();
    return ok ? kOk : kFailed;
}

}  // namespace

int BatchCommand::Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                      bool errIsTerminal) {
    Console console(err, errIsTerminal);
    const CommandLine cl = CommandLine::Parse(args);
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
            return RunReport(cl, out, console);
        case CommandLine::Command::Project:
            return RunProject(cl, console);
        case CommandLine::Command::Check:
            return CheckCommand::Run(cl, out, console);
        case CommandLine::Command::None:
            break;
    }
    return kUsage;
}

}  // namespace qm::cli
