#pragma once

#include <map>
#include <string>
#include <tuple>

#include "Settings.h"

namespace qm::test {

// Settings kept in memory, so a test never touches the user's store.
class MemorySettings : public Settings {
  public:
    std::string Read(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& def) override {
        const auto it = values.find({application, section, key});
        return it == values.end() ? def : it->second;
    }
    void Write(const std::string& application, const std::string& section, const std::string& key,
               const std::string& value) override {
        values[{application, section, key}] = value;
    }

    std::map<std::tuple<std::string, std::string, std::string>, std::string> values;
};

}  // namespace qm::test
