#pragma once

#include <cstdint>
#include <string>

#include "report/site/NameTable.h"

namespace qm::site {

// The most neighbours a picture draws on each side (the files it uses, those that use it);
// the rest are counted in one box.
inline constexpr std::size_t kPictureNeighbours = 10;

// The picture of a file's neighbours, one step out: the files that use it on the left, the
// file in the middle, the files it uses on the right, each a link to its page (relative to
// the file's own page). Laid out by Graphviz (dot) as SVG, for inline use in the page: its
// colours come from the stylesheet, so that it reads in light and in dark. Empty when the file
// has no neighbours or the layout fails. Safe to call from several threads (one draws at a
// time: the library is not made for threads).
std::string NeighbourPicture(const NameTable& table, std::uint32_t file);

}  // namespace qm::site
