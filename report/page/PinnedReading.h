#pragma once

#include <string>

#include "report/page/PageSettings.h"

namespace qm {

// Page settings whose reading was settled once, as a command started, while the header and
// footer are read from the settings given whenever a page needs them: every page of one
// command is read alike, whatever is stored meanwhile.
class PinnedReading : public PageSettings {
  public:
    PinnedReading(PageSettings& settings, Reading reading)
        : settings_(settings), reading_(reading) {}

    std::string Header() override { return settings_.Header(); }
    std::string Footer() override { return settings_.Footer(); }
    Frame HeaderAndFooter() override { return settings_.HeaderAndFooter(); }
    Reading ReadingMode() override { return reading_; }

  private:
    PageSettings& settings_;
    const Reading reading_;
};

}  // namespace qm
