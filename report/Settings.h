#pragma once

#include <optional>
#include <string>

namespace qm {

// The per-user settings: text values addressed by application, section and key.
class Settings {
  public:
    virtual ~Settings() = default;

    // The stored text, or `def` when the application, section or key is absent.
    virtual std::string Read(const std::string& application, const std::string& section,
                             const std::string& key, const std::string& def) = 0;
    // Creates or replaces the value; the empty text is stored as an empty value.
    virtual void Write(const std::string& application, const std::string& section,
                       const std::string& key, const std::string& value) = 0;

    // The page settings, under the product name, section "Config".
    std::string Header();
    std::string Footer();
    void SetHeader(const std::string& value);
    void SetFooter(const std::string& value);
};

// The settings store of the desktop: one INI file per application name under the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), written through QSettings.
class SettingsStore : public Settings {
  public:
    std::string Read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& def) override;
    void Write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override;

    // A window size in twips as text, with the user's decimal separator.
    static std::string SizeToText(float twips);
    // The size a text holds; nothing when it is not a number.
    static std::optional<float> TextToSize(const std::string& text);
};

}  // namespace qm
