#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/fs/FileSystem.h"
#include "core/scan/Reading.h"
#include "report/site/CrossLinks.h"
#include "report/site/NameTable.h"
#include "report/site/PictureProcesses.h"
#include "report/site/SitePage.h"

namespace qm::site {

// The cross-references of a site run: the names of every entry, read before the first page
// is written, and the count of the links made from them.
struct CrossReferences {
    NameTable table;
    LinkCounts counts;
    std::unique_ptr<PictureProcesses> pictures;  // that draw the pictures, or none
};

// Reads the names of every entry, in list order, on up to `threads` threads: only the
// names are kept, a file at a time. `pages` holds each entry's page, as the run writes it
// (report/site/SitePaths.h). A source that is not UTF-8 is read in `sourceEncoding` when
// given, else in the one the detector tells. When `stop` says so, the reading ends at once,
// the table left unfinished: the run that asked stops before its first page.
void ReadProjectNames(const std::vector<std::string>& entries, Reading reading,
                      const std::string& sourceEncoding, const std::vector<std::string>& pages,
                      unsigned threads, CrossReferences& xref,
                      const std::function<bool()>& stop = {});

// The line the run ends with when some of the authors' links to pages of the old kind named
// nothing of the site; empty when none.
std::string OldLinksMessage(const LinkCounts& counts);

// The project's page of its modules that the most others use: a complete document.
std::string ModulesPage(const NameTable& table, const std::string& header,
                        const std::string& footer, const SiteLabels& labels);
inline constexpr const char* kModulesPageName = "modules.htm";
// The index's link to it.
std::string ModulesLink();

}  // namespace qm::site
