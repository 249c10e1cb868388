#include "report/Settings.h"

#include "core/AppInfo.h"

namespace qm {

namespace {
// The one place that knows where the page settings are kept.
constexpr const char* kPageSection = "Config";
constexpr const char* kHeaderKey = "Header";
constexpr const char* kFooterKey = "Footer";
}  // namespace

std::string Settings::Header() {
    return Read(app::kProductName, kPageSection, kHeaderKey, {});
}
std::string Settings::Footer() {
    return Read(app::kProductName, kPageSection, kFooterKey, {});
}
void Settings::SetHeader(const std::string& value) {
    Write(app::kProductName, kPageSection, kHeaderKey, value);
}
void Settings::SetFooter(const std::string& value) {
    Write(app::kProductName, kPageSection, kFooterKey, value);
}

}  // namespace qm
