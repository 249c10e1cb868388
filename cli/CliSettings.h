#pragma once

#include <optional>
#include <string>
#include <utility>

#include "report/page/PageSettings.h"

namespace qm::cli {

// The stored page settings, with the header and footer optionally replaced by texts given on
// the command line, and the reading by --extended or --no-extended.
class CliSettings : public PageSettings {
  public:
    explicit CliSettings(PageSettings& stored) : stored_(stored) {}

    void OverrideHeader(std::string text) { header_ = std::move(text); }
    void OverrideFooter(std::string text) { footer_ = std::move(text); }
    void OverrideReading(Reading reading) { reading_ = reading; }

    std::string Header() override;
    std::string Footer() override;
    Frame HeaderAndFooter() override;
    Reading ReadingMode() override { return reading_ ? *reading_ : stored_.ReadingMode(); }

  private:
    PageSettings& stored_;
    std::optional<std::string> header_;
    std::optional<std::string> footer_;
    std::optional<Reading> reading_;
};

}  // namespace qm::cli
