#pragma once

// Stand-ins for the user's settings and message boxes, so a benchmark measures the scan and the
// page, not the settings store.

#include <string>

#include "core/base/Prompts.h"
#include "report/settings/Settings.h"

namespace qm::bench {

class EmptySettings : public Settings {
  public:
    std::string Read(const std::string&, const std::string&, const std::string&,
                     const std::string& def) override {
        return def;
    }
    void Write(const std::string&, const std::string&, const std::string&,
               const std::string&) override {}
};

class CountingPrompts : public Prompts {
  public:
    void ShowMessage(const std::string&, MessageIcon) override { ++messages; }
    bool AskRetry(const std::string&) override {
        ++messages;
        return false;
    }
    int messages = 0;
};

}  // namespace qm::bench
