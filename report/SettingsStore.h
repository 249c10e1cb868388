#pragma once

#include <string>

#include "report/Settings.h"

namespace qm {

// The settings store of the desktop: one INI file per application name under the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), written through QSettings.
class SettingsStore : public Settings {
  public:
    std::string Read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& def) override;
    void Write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override;
};

}  // namespace qm
