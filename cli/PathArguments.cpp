/*
 * Turns the PATHs of a command into one list of files and words the hints about paths typed in a
 * form this system does not use. CollectPaths handles the items in order, through one
 * FileCollection whose filter changes from item to item. A failure is printed and counted and the
 * loop goes on, so the caller has to look at `itemsFailed` as well as at the entries.
 */
#include "cli/PathArguments.h"

#include <sys/stat.h>

#include <exception>

#include "cli/ErrorWords.h"

#include "core/fs/FileCollection.h"
#include "core/fs/FileSystem.h"
#include "core/fs/VbProject.h"

namespace qm::cli {

CollectedPaths CollectPaths(const std::vector<CommandLine::Item>& items, Console& console,
                            const std::function<void(const CommandLine::Item&)>& afterItem) {
    CollectedPaths collected;
    std::string filterText;
    // The collection asks for the filter through this reference, so `filterText` has to be set
    // before each AddDropped call.
    FileCollection collection(collected.entries, [&] { return filterText; });
    for (const CommandLine::Item& item : items) {
        struct stat st {};
        // A folder whose name looks like a project file fails the S_ISREG test and is collected
        // below like any other PATH.
        if (VbProject::IsProjectFile(item.path) && ::stat(item.path.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode)) {
            // A project names its sources, whatever the filter: exactly those are taken.
            const VbProject project = VbProject::Read(FullPath(item.path));
            for (const std::string& problem : project.problems) {
                console.Line(problem);
            }
            // However many problems the project has, they add one here; files that fail to be
            // collected are added separately below.
            collected.itemsFailed += project.problems.empty() ? 0 : 1;
            filterText = kVisualBasicFilter;
            collected.itemsFailed += collection.AddDropped(
                project.files, [&](const std::string& path, const std::exception& e) {
                    console.Line(path + ": not collected completely: " + ErrorWords(e));
                });
            continue;
        }
        filterText = item.filterText;
        collected.itemsFailed += collection.AddDropped(
            {item.path}, [&](const std::string& path, const std::exception& e) {
                console.Line(path + ": not collected completely: " + ErrorWords(e) +
                             BackslashHint(path));
            });
        if (afterItem) {
            afterItem(item);
        }
    }
    return collected;
}

std::string BackslashHint(const std::string& path) {
    struct stat st {};
    // A backslash is a legal character in a name here, so a path that exists as typed, even as a
    // dangling link, gets no hint.
    if (path.find('\\') == std::string::npos || ::lstat(path.c_str(), &st) == 0) {
        return {};
    }
    std::string slashed = path;
    for (char& c : slashed) {
        c = c == '\\' ? '/' : c;
    }
    // For C:\src\a.bas, turning the slashes would still leave a path that leads nowhere, so the
    // text names the drive "C:" instead of offering C:/src/a.bas.
    if (slashed.size() >= 2 && slashed[1] == ':') {
        return " (a Windows drive such as " + slashed.substr(0, 2) +
               " names nothing here: give the path where that folder is here, with / between "
               "folders)";
    }
    return " (folders are separated by / here: " + slashed + ")";
}

std::string TypedFolder(const std::string& text) {
    // An empty text stays empty and is not made into a path.
    if (text.empty() || text.front() == '/') {
        return text;
    }
    return FullPath(text);
}

}  // namespace qm::cli
