#pragma once

#include <optional>
#include <string>

#include "report/Settings.h"

namespace qm::cli {

// The stored settings, with the page header and footer optionally replaced by texts given on
// the command line. Everything else, writes included, goes to the store unchanged.
class CliSettings : public Settings {
  public:
    explicit CliSettings(Settings& stored) : stored_(stored) {}

    void OverrideHeader(std::string text) { header_ = std::move(text); }
    void OverrideFooter(std::string text) { footer_ = std::move(text); }

    std::string Read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& def) override;
    void Write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override;

  private:
    Settings& stored_;
    std::optional<std::string> header_;
    std::optional<std::string> footer_;
};

}  // namespace qm::cli
