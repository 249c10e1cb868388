#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/fs/FileSystem.h"

namespace qm {

// Hands out page names for the entries of one project run, in list order: the first path
// with a given file name gets NAME.htm, the second different path with that name NAME.2.htm,
// the third NAME.3.htm; the same path again gets the name it got before.
class PageNamer {
  public:
    std::string Next(const File& file);

  private:
    // For each file name, the different paths seen with it, in order of first appearance.
    std::unordered_map<std::string, std::vector<std::string>> seen_;
};

}  // namespace qm
