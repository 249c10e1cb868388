#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "report/settings/Settings.h"

namespace qm::test {

// Settings kept in memory. It tells an absent value from an empty one, and can be made to fail
// so a test sees what a window does when the store breaks.
class MemorySettings : public Settings {
  public:
    using Key = std::tuple<std::string, std::string, std::string>;

    std::string Read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& def) override {
        if (failing) {
            throw std::runtime_error("settings store unavailable");
        }
        const auto it = values.find({application, section, key});
        return it == values.end() ? def : it->second;
    }
    void Write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override {
        if (failing) {
            throw std::runtime_error("settings store unavailable");
        }
        values[{application, section, key}] = value;
    }

    std::optional<std::string> Stored(const std::string& application, const std::string& section,
                                      const std::string& key) const {
        const auto it = values.find({application, section, key});
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    std::map<Key, std::string> values;
    bool failing = false;
};

}  // namespace qm::test
