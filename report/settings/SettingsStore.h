#pragma once

#include <string>

#include "report/settings/Settings.h"
#include "report/settings/SettingsFiles.h"

namespace qm {

// The settings store of the desktop: one INI file per application name under the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), written through QSettings. A value
// is read from the files again only when one of those that decide it may have changed, so a
// value saved by any writer is seen at the next read, and one that stayed costs a stat.
class SettingsStore : public Settings {
  public:
    std::string Read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& def) override;
    void Write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override;

  protected:
    void HoldUnchanged(bool held) override { files_.Hold(held); }

  private:
    SettingsFiles files_;
};

}  // namespace qm
