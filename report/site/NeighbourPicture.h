#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/site/NameTable.h"
#include "report/site/PictureProcesses.h"

namespace qm::site {

// The most neighbours a picture draws on each side (the files it uses, those that use it);
// the rest are counted in one box.
inline constexpr std::size_t kPictureNeighbours = 10;

// The picture of a file's neighbours, one step out: the files that use it on the left, the
// file in the middle, the files it uses on the right, each a link to its page (relative to
// the file's own page). Laid out by Graphviz (dot) as SVG, for inline use in the page: its
// colours come from the stylesheet, so that it reads in light and in dark. Empty when the file
// has no neighbours or the layout fails. Safe to call from several threads: drawn by one of
// `processes` when given and one of them can, else here, one at a time (the library is not
// made for threads).
std::string NeighbourPicture(const NameTable& table, std::uint32_t file,
                             PictureProcesses* processes = nullptr);

// The SVG of a graph in the dot language, laid out here, one at a time; empty when the layout
// fails.
std::string DrawPicture(std::string_view dot);

}  // namespace qm::site
