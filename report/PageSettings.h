#pragma once

#include <string>

namespace qm {

// The header and footer that frame every page and the index, as the page builders read them:
// each is read when a page needs it, so a change saved meanwhile applies to the next page.
class PageSettings {
  public:
    virtual ~PageSettings() = default;

    virtual std::string Header() = 0;
    virtual std::string Footer() = 0;
};

}  // namespace qm
