#include "cli/CliSettings.h"

#include "core/AppInfo.h"

namespace qm::cli {

std::string CliSettings::Read(const std::string& application, const std::string& section,
                              const std::string& key, const std::string& def) {
    // The page settings live under the product name in section "Config".
    if (application == app::kProductName && section == "Config") {
        if (key == "Header" && header_) {
            return *header_;
        }
        if (key == "Footer" && footer_) {
            return *footer_;
        }
    }
    return stored_.Read(application, section, key, def);
}

void CliSettings::Write(const std::string& application, const std::string& section,
                        const std::string& key, const std::string& value) {
    stored_.Write(application, section, key, value);
}

}  // namespace qm::cli
