#pragma once

#include <string>

#include "core/scan/Reading.h"

namespace qm {

// The header and footer that frame every page and the index, as the page builders read them:
// each is read when a page needs it, so a change saved meanwhile applies to the next page.
class PageSettings {
  public:
    struct Frame {
        std::string header;
        std::string footer;
    };

    virtual ~PageSettings() = default;

    virtual std::string Header() = 0;
    virtual std::string Footer() = 0;
    // Both, as they are at one moment: what one page reads.
    virtual Frame HeaderAndFooter() { return {Header(), Footer()}; }
    // How the sources are read (the setting "ExtendedReading"); read once for each page, at
    // its start.
    virtual Reading ReadingMode() { return Reading::kDefault; }
};

}  // namespace qm
