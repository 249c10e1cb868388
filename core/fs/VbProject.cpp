/*
 * Turns a project or project group into the list of source files it names, with Windows-style
 * paths matched to real entries on disk. Read starts ReadInto, which walks the text line by line,
 * lets ListedPath pick the lines that name something to read, and passes each path to Resolve. In
 * a group the resolved files are read in turn by recursion; in a project they join the result's
 * files. One result and one set of paths already read are shared by the whole recursion, and a
 * failure adds a line to problems while the rest is still read.
 */
#include "core/fs/VbProject.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "core/base/Ascii.h"
#include "core/fs/FsError.h"
#include "core/fs/TextFile.h"

namespace qm {

namespace {

namespace fs = std::filesystem;

// Quotes go along with the blanks, and so does the CR that stays on a CR LF line split at LF: `
// "Main.frm"\r` gives `Main.frm`.
std::string Trimmed(const std::string& text) {
    const std::size_t from = text.find_first_not_of(" \t\r\"");
    if (from == std::string::npos) {
        return {};
    }
    const std::size_t to = text.find_last_not_of(" \t\r\"");
    return text.substr(from, to - from + 1);
}

// The entry of `folder` named `name`: exactly, else in another letter case; empty when none.
std::string Step(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    if (fs::exists(folder / name, ec)) {
        return name;
    }
    // When several entries differ only in letter case, the first in directory order wins, and that
    // order is unspecified. A folder that can't be read ends the loop and counts as no match.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualsIgnoringCase(entry, name)) {
            return entry;
        }
    }
    return {};
}

// The path that the value of a line with `key` names, trimmed, when the key lists what is
// read (the sources of a project, or the projects of a group); empty for any other key.
std::string ListedPath(const std::string& key, std::string value, bool group) {
    const bool named = EqualsIgnoringCase(key, "Module") || EqualsIgnoringCase(key, "Class");
    const bool source =
        named || EqualsIgnoringCase(key, "Form") || EqualsIgnoringCase(key, "UserControl");
    const bool member =
        EqualsIgnoringCase(key, "Project") || EqualsIgnoringCase(key, "StartupProject");
    if (group ? !member : !source) {
        return {};
    }
    // Module=Name; path and Class=Name; path name the source after the semicolon.
    if (named) {
        const std::size_t semicolon = value.find(';');
        value = semicolon == std::string::npos ? value : value.substr(semicolon + 1);
    }
    return Trimmed(value);
}

void ReadInto(const std::string& path, bool group, VbProject& project,
              std::set<std::string>& readProjects) {
    // Entered before the file is read, so groups that list each other end, and a project under
    // both StartupProject and Project is read once.
    if (!readProjects.insert(fs::path(path).lexically_normal().string()).second) {
        return;
    }
    std::string text;
    try {
        text = ReadWholeText(path);
    } catch (const FsError& e) {
        project.problems.push_back(path + ": " + e.Description());
        return;
    } catch (const std::exception& e) {
        project.problems.push_back(path + ": " + e.what());
        return;
    }
    const std::string folder = fs::path(path).parent_path().string();
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        // Only the first equals sign splits, so a path may contain others; a line without one is
        // skipped.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = Trimmed(line.substr(0, eq));
        const std::string value = ListedPath(key, line.substr(eq + 1), group);
        if (value.empty()) {
            continue;
        }
        const std::string found = VbProject::Resolve(folder, value);
        if (found.empty()) {
            std::string problem = path;
            // The value is quoted as listed, module name included: `/p/App.vbp: Module=Util;
            // Util.bas: File not found`.
            problem.append(": ").append(key).append("=").append(Trimmed(line.substr(eq + 1)));
            problem.append(": ").append(FsError::DescriptionOf(53));
            project.problems.push_back(std::move(problem));
        } else if (group) {
            ReadInto(found, EqualsIgnoringCase(fs::path(found).extension().string(), ".vbg"),
                     project, readProjects);
        } else {
            // Not checked for duplicates: a source that two projects of a group share is listed
            // twice.
            project.files.push_back(found);
        }
    }
}

}  // namespace

bool VbProject::IsProjectFile(const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    return EqualsIgnoringCase(ext, ".vbp") || EqualsIgnoringCase(ext, ".vbg");
}

// Everything but a .vbg extension is read as a single project.
VbProject VbProject::Read(const std::string& path) {
    VbProject project;
    std::set<std::string> readProjects;
    ReadInto(path, EqualsIgnoringCase(fs::path(path).extension().string(), ".vbg"), project,
             readProjects);
    return project;
}

std::string VbProject::Resolve(const std::string& folder, const std::string& windowsPath) {
    // A path with a drive letter, such as `C:\Lib\A.bas`, is never looked up and counts as not
    // found.
    if (windowsPath.size() >= 2 && windowsPath[1] == ':') {
        return {};
    }
    fs::path at(folder);
    if (!windowsPath.empty() && (windowsPath[0] == '\\' || windowsPath[0] == '/')) {
        at = "/";
    }
    std::size_t from = 0;
    while (from <= windowsPath.size()) {
        std::size_t end = windowsPath.find_first_of("\\/", from);
        if (end == std::string::npos) {
            end = windowsPath.size();
        }
        const std::string step = windowsPath.substr(from, end - from);
        from = end + 1;
        if (step.empty() || step == ".") {
            continue;
        }
        if (step == "..") {
            // Purely lexical: from `/src/App`, `..\Lib\A.bas` goes on in `/src`, even if `App` is
            // a link to elsewhere.
            at = at.parent_path();
            continue;
        }
        // Going one component at a time corrects the letter case of folders too: `FORMS\main.frm`
        // finds `Forms/Main.frm`.
        const std::string entry = Step(at, step);
        if (entry.empty()) {
            return {};
        }
        at /= entry;
    }
    std::error_code ec;
    return fs::is_regular_file(at, ec) ? at.lexically_normal().string() : std::string{};
}

}  // namespace qm
