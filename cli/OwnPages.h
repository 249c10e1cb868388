#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::cli {

// Whether a file that begins with `head` (its first bytes, kHeadBytes of them or all it has)
// is a page or index this program writes: the default page and index, and the site's, each
// recognised by the fixed bytes they begin with, whatever header, title or reading they had.
bool WrittenByThisProgram(std::string_view head);

// The first bytes WrittenByThisProgram needs, at most.
inline constexpr std::size_t kHeadBytes = 4096;

// The page names of a default project run over `entries`, in list order (NAME.htm, NAME.2.htm
// for a second file of the same name, ...).
std::vector<std::string> DefaultPageNames(const std::vector<std::string>& entries);

// The files that a project run writing `pages` (paths relative to `output`, as the run names
// them) would replace although this program did not write them: index.htm and each page that
// exists as a regular file and begins otherwise, in the run's order.
std::vector<std::string> ForeignTargets(const std::vector<std::string>& pages,
                                        const std::string& output);

// The pages this program wrote into `output` on earlier runs (NAME.htm files that begin as its
// pages begin) that a run writing `pages` does not write: those of sources no longer in the
// project; with `nested`, in the folders below `output` too (a site's pages mirror the
// sources' folders). index.htm and every other file are never among them.
std::vector<std::string> StalePages(const std::vector<std::string>& pages,
                                    const std::string& output, bool nested = false);

}  // namespace qm::cli
