/*
 * Scans the tree below the working folder for Visual Basic and ASP sources and saves the folders
 * that hold them as a project file in the working folder. Run settles first whether it may write
 * there, then has FindSourceFolders fill the two folder lists, adds the fixed values and saves.
 * Each way out before the save leaves the disk as it was, so a refused run can simply be repeated.
 */
#include "cli/InitCommand.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "core/fs/FileCollection.h"
#include "report/settings/ProjectFile.h"

namespace qm::cli {

namespace {

namespace fs = std::filesystem;

constexpr int kOk = 0;
constexpr int kFailed = 1;
// Where the pages go: beside the sources, never among them.
constexpr const char* kOutput = "docs";

// The folders to give for each kind: "." when the working folder holds such a file itself,
// else each folder directly below it whose tree holds one. Hidden folders (.git, .vs) and the
// output folder are passed over; links are not followed, so no tree is walked twice.
void FindSourceFolders(const fs::path& here, ProjectFile& file) {
    std::set<std::string> vb;
    std::set<std::string> asp;
    bool vbHere = false;
    bool aspHere = false;
    std::error_code ec;
    // Folders that may not be read are skipped. Any other error lands in `ec` and ends the loop,
    // and what was found up to then is still used.
    fs::recursive_directory_iterator it(here, fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        // Kept apart from `ec`, which the loop condition tests: an entry whose type cannot be read
        // is passed over and the walk goes on.
        std::error_code kind;
        if (it->is_directory(kind)) {
            // The output folder is left out at the top level only: docs is not entered, src/docs
            // is.
            if (name.front() == '.' || (it.depth() == 0 && name == kOutput)) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (!it->is_regular_file(kind)) {
            continue;
        }
        const bool isVb = FileCollection::Admits(kVisualBasicFilter, path.string());
        const bool isAsp = FileCollection::Admits(kAspFilter, path.string());
        if (!isVb && !isAsp) {
            continue;
        }
        // The first part of the relative path is the folder to list: src/forms/a.frm gives "src",
        // while a.frm at the top gives ".".
        const fs::path relative = path.lexically_relative(here);
        const bool top = it.depth() == 0;
        const std::string folder = top ? "." : relative.begin()->string();
        if (isVb) {
            vbHere = vbHere || top;
            vb.insert(folder);
        }
        if (isAsp) {
            aspHere = aspHere || top;
            asp.insert(folder);
        }
    }
    // "." covers the whole tree, so it replaces the folders below it; listing both would name the
    // same files twice. Otherwise the set gives each folder once and in sorted order, whatever
    // order the disk returned.
    file.vb =
        vbHere ? std::vector<std::string>{"."} : std::vector<std::string>(vb.begin(), vb.end());
    file.asp =
        aspHere ? std::vector<std::string>{"."} : std::vector<std::string>(asp.begin(), asp.end());
}

}  // namespace

int InitCommand::Run(const CommandLine& cl, Console& console) {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec) {
        console.Line("init: the working folder cannot be read: " + ec.message());
        return kFailed;
    }
    const fs::path target = here / ProjectFile::kName;
    // The status of the link itself is asked for, so a link whose target is gone counts as being
    // there too.
    if (fs::exists(fs::symlink_status(target, ec)) && !cl.force) {
        console.Line(target.string() +
                     " is there already; it is left unchanged (--force "
                     "replaces it)");
        return kFailed;
    }
    ProjectFile file;
    FindSourceFolders(here, file);
    // This comes before the save, so even with --force an existing file survives when no source is
    // found.
    if (file.vb.empty() && file.asp.empty()) {
        console.Line(
            "init: no Visual Basic (*.frm, *.bas, *.cls, *.ctl) or ASP (*.asp, *.inc) "
            "file below " +
            here.string() + "; nothing written");
        return kFailed;
    }
    file.root = ".";
    file.output = kOutput;
    file.extended = false;
    std::string error;
    if (!file.Save(target.string(), error)) {
        console.Line(target.string() + ": " + error);
        return kFailed;
    }
    // {"forms", "src"} becomes "forms, src"; an empty list becomes "none".
    const auto list = [](const std::vector<std::string>& paths) {
        std::string text;
        for (const std::string& p : paths) {
            text += (text.empty() ? "" : ", ") + p;
        }
        return text.empty() ? std::string("none") : text;
    };
    console.Note("wrote " + target.string() + ": vb = " + list(file.vb) +
                 "; asp = " + list(file.asp) + "; output = " + kOutput);
    return kOk;
}

}  // namespace qm::cli
