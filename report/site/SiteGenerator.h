#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/base/Prompts.h"
#include "report/page/PageSettings.h"
#include "report/project/InOrderPipeline.h"
#include "report/project/ProjectGenerator.h"
#include "report/site/SiteIndex.h"

namespace qm::site {

struct SiteOptions {
    // The encoding (an iconv name) of every source that is not UTF-8; empty: each such
    // source's own, as the detector finds it.
    std::string sourceEncoding;
    // The size at which a part of the search data is full and written (see SiteIndex).
    std::size_t searchPartBytes = SiteIndex::kPartBytes;
    // The project's title, the documents' language and the link to a source line.
    SiteLabels labels;
    // Cross-references: the names of the project read first, then linked on every page
    // (See Also, the types of declarations, the authors' links to old pages), each
    // procedure's calls and callers, each file's neighbours, and the page of modules.
    bool crossReferences = true;
    // The program whose processes draw the pictures of the neighbours, several at once (see
    // PictureProcesses); empty: they are drawn in this process, one at a time.
    std::string pictureProgram;
};

// Generate's other output: the same entries, page names, checks and messages, written as a
// small site in UTF-8 into the output folder: one page per entry, index.htm, the search data
// search.js, and quillmark.css and quillmark.js, which every page shares. Every link is
// relative. A source whose encoding cannot be told is read in the encoding of most sources
// before it in the list (those not in UTF-8) when that reads every byte of it, else as
// Windows-1252, with a message.
GenerateResult GenerateSite(const std::vector<std::string>& entries, std::string& rootPath,
                            std::string& outputPath, PageSettings& settings, Prompts& prompts,
                            const GenerateHooks& hooks = {}, const SiteOptions& options = {});

// How far a site run on `threads` workers builds its entries ahead: as far as the pages' run,
// with an entry's reads, and its page, row and search data once built, counted in the bound.
PipelineLimits AheadLimits(unsigned threads);

// The message for a source whose encoding could not be told.
std::string UndecidedEncodingMessage(const std::string& entry);
// The same for one read in `encoding`, that of most sources before it in the run.
std::string MajorityEncodingMessage(const std::string& entry, const std::string& encoding);

}  // namespace qm::site
