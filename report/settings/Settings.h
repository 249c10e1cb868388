#pragma once

#include <string>

#include "report/page/PageSettings.h"

namespace qm {

// The per-user settings: text values addressed by application, section and key.
class Settings : public PageSettings {
  public:
    // The stored text, or `def` when the application, section or key is absent.
    virtual std::string Read(const std::string& application, const std::string& section,
                             const std::string& key, const std::string& def) = 0;
    // Creates or replaces the value; the empty text is stored as an empty value.
    virtual void Write(const std::string& application, const std::string& section,
                       const std::string& key, const std::string& value) = 0;

    // The page settings, under the product name, section "Config"; the empty text when
    // absent. Every store keeps them at the same place, so these are not overridden.
    std::string Header() final;
    std::string Footer() final;
    // Both read together: whatever proves the stored files unchanged is looked at once.
    Frame HeaderAndFooter() final;
    // "ExtendedReading" in the same section: "1" is on, anything else or nothing off.
    Reading ReadingMode() final;
    bool ExtendedReading();
    void SetExtendedReading(bool on);
    void SetHeader(const std::string& value);
    void SetFooter(const std::string& value);

  protected:
    // While held, what a read has found unchanged is taken as unchanged by the reads after it,
    // until the hold ends: the values read meanwhile are those of one moment.
    virtual void HoldUnchanged(bool /*held*/) {}
};

}  // namespace qm
