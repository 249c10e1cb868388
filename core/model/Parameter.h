/*
 * Holds the name and description of one entry, both empty until set; the setters move their
 * argument in, so a temporary is not copied.
 */
#pragma once

#include <string>
#include <utility>

namespace qm {

// One @param entry.
class Parameter {
  public:
    const std::string& ParameterDescription() const { return description_; }
    void SetParameterDescription(std::string vData) { description_ = std::move(vData); }
    const std::string& ParameterName() const { return name_; }
    void SetParameterName(std::string vData) { name_ = std::move(vData); }

  private:
    std::string name_;
    std::string description_;
};

}  // namespace qm
