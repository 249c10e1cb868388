/*
 * Derives each page name from the position of the file's path among those remembered for its name.
 */
#include "report/project/PageNamer.h"

namespace qm {

std::string PageNamer::Next(const File& file) {
    const std::string name = file.Name();
    auto& paths = seen_[name];
    std::size_t n = 0;
    while (n < paths.size() && paths[n] != file.Path()) {
        ++n;
    }
    // An unseen path leaves n at the old size, its own index once appended.
    if (n == paths.size()) {
        paths.push_back(file.Path());
    }
    return n == 0 ? name + ".htm" : name + "." + std::to_string(n + 1) + ".htm";
}

}  // namespace qm
