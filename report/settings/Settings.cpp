/*
 * Turns the page settings into Read and Write calls on the store a derived class supplies, all
 * under one product name and section. Nothing is cached here, so each getter asks the store again.
 * Getters pass an empty default, so an absent value and a stored empty one look the same.
 */
#include "report/settings/Settings.h"

#include "core/base/AppInfo.h"

namespace qm {

namespace {
// The one place that knows where the page settings are kept.
constexpr const char* kPageSection = "Config";
// Renaming a key would leave values already stored under the old name unread.
constexpr const char* kHeaderKey = "Header";
constexpr const char* kFooterKey = "Footer";
constexpr const char* kExtendedReadingKey = "ExtendedReading";
}  // namespace

std::string Settings::Header() {
    return Read(app::kProductName, kPageSection, kHeaderKey, {});
}
std::string Settings::Footer() {
    return Read(app::kProductName, kPageSection, kFooterKey, {});
}
Settings::Frame Settings::HeaderAndFooter() {
    // The destructor ends the hold after both reads, also when one of them throws, so it cannot
    // outlast this call.
    struct Hold {
        Settings& settings;
        explicit Hold(Settings& s) : settings(s) { settings.HoldUnchanged(true); }
        ~Hold() { settings.HoldUnchanged(false); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    } hold(*this);
    Frame frame;
    frame.header = Header();
    frame.footer = Footer();
    return frame;
}
Reading Settings::ReadingMode() {
    return ExtendedReading() ? Reading::kExtended : Reading::kDefault;
}
bool Settings::ExtendedReading() {
    return Read(app::kProductName, kPageSection, kExtendedReadingKey, {}) == "1";
}
void Settings::SetExtendedReading(bool on) {
    Write(app::kProductName, kPageSection, kExtendedReadingKey, on ? "1" : "0");
}
void Settings::SetHeader(const std::string& value) {
    Write(app::kProductName, kPageSection, kHeaderKey, value);
}
void Settings::SetFooter(const std::string& value) {
    Write(app::kProductName, kPageSection, kFooterKey, value);
}

}  // namespace qm
