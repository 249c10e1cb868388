#pragma once

#include <string>
#include <utility>

#include "report/page/PageSettings.h"

namespace qm {

// A header, footer and reading given as values, read once elsewhere: the same for every page built
// with them, whatever the store holds meanwhile. Safe to read from several threads at once.
class FixedPageSettings : public PageSettings {
  public:
    FixedPageSettings(std::string header, std::string footer, Reading reading = Reading::kDefault)
        : header_(std::move(header)), footer_(std::move(footer)), reading_(reading) {}

    std::string Header() override { return header_; }
    std::string Footer() override { return footer_; }
    Reading ReadingMode() override { return reading_; }

  private:
    const std::string header_;
    const std::string footer_;
    const Reading reading_;
};

}  // namespace qm
