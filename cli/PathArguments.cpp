/*
 * Runs the PATHs of a command through one FileCollection, and makes typed folders full. A failure
 * is reported and counted, and the loop goes on to the next item.
 */
#include "cli/PathArguments.h"

#include <exception>

#include "cli/ErrorWords.h"

#include "core/fs/FileCollection.h"
#include "core/fs/FileSystem.h"

namespace qm::cli {

CollectedPaths CollectPaths(const std::vector<CommandLine::Item>& items, Console& console,
                            const std::function<void(const CommandLine::Item&)>& afterItem) {
    CollectedPaths collected;
    std::string filterText;
    // The lambda holds filterText by reference, so the loop sets it before each AddDropped.
    FileCollection collection(collected.entries, [&] { return filterText; });
    for (const CommandLine::Item& item : items) {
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
    // Empty text also stays as it is and never reaches FullPath.
    if (text.empty() || text.front() == '/') {
        return text;
    }
    return FullPath(text);
}

}  // namespace qm::cli
