#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Console.h"

namespace qm::cli {

// The files the PATHs of a command name, collected as project and check both collect them.
struct CollectedPaths {
    std::vector<std::string> entries;  // full paths, in the order found, a file found twice twice
    int itemsFailed = 0;               // PATHs that could not be collected completely
};

// Each PATH is a drop of its own on the project window, so a --filter between PATHs acts as
// switching the window's filter between drops. A PATH that cannot be collected completely is
// named with its error, and what it gave before the error stays; `afterItem`, when given, is
// called once each PATH has been collected, for what a command says about it.
CollectedPaths CollectPaths(const std::vector<CommandLine::Item>& items, Console& console,
                            const std::function<void(const CommandLine::Item&)>& afterItem = {});

// A folder typed for --root or --output as the project window takes the text of its boxes: an
// absolute path as typed (the index keeps its spelling in links and link texts), a relative one
// made full from the working folder by the one rule every path of the program is made full by
// (FullPath), as a relative text would lead nowhere once the index is opened.
std::string TypedFolder(const std::string& text);

// For a path that names nothing and holds a backslash, as one copied from Windows does: what to
// write instead (" (folders are separated by / here: src/modA.bas)"); empty for any other
// path.
std::string BackslashHint(const std::string& path);

}  // namespace qm::cli
