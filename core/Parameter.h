/*
 * Holds a name and a description, both empty until set; the setters copy their argument and the
 * getters return references into the object.
 */
#pragma once

#include <string>

namespace qm {

// One @param entry.
class Parameter {
  public:
    const std::string& ParameterDescription() const { return description_; }
    void SetParameterDescription(const std::string& vData) { description_ = vData; }
    const std::string& ParameterName() const { return name_; }
    void SetParameterName(const std::string& vData) { name_ = vData; }

  private:
    std::string name_;
    std::string description_;
};

}  // namespace qm
