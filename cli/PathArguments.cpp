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
    FileCollection collection(collected.entries, [&] { return filterText; });
    for (const CommandLine::Item& item : items) {
        struct stat st {};
        if (VbProject::IsProjectFile(item.path) && ::stat(item.path.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode)) {
            // A project names its sources, whatever the filter: exactly those are taken.
            const VbProject project = VbProject::Read(FullPath(item.path));
            for (const std::string& problem : project.problems) {
                console.Line(problem);
            }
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
                console.Line(path + ": not collected completely: " + ErrorWords(e));
            });
        if (afterItem) {
            afterItem(item);
        }
    }
    return collected;
}

std::string TypedFolder(const std::string& text) {
    if (text.empty() || text.front() == '/') {
        return text;
    }
    return FullPath(text);
}

}  // namespace qm::cli
