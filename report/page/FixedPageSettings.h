#pragma once

#include <string>
#include <utility>

#include "report/page/PageSettings.h"

namespace qm {

// A header and footer given as texts, read once elsewhere: the same for every page built with
// them, whatever the store holds meanwhile. Safe to read from several threads at once.
class FixedPageSettings : public PageSettings {
  public:
    FixedPageSettings(std::string header, std::string footer)
        : header_(std::move(header)), footer_(std::move(footer)) {}

    std::string Header() override { return header_; }
    std::string Footer() override { return footer_; }

  private:
    const std::string header_;
    const std::string footer_;
};

}  // namespace qm
