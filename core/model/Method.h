#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/model/Parameters.h"

namespace qm {

// One documented procedure, or the comment block of a whole file.
class Method {
  public:
    const std::string& Version() const { return version_; }
    void SetVersion(std::string vData) { version_ = std::move(vData); }
    const std::string& Author() const { return author_; }
    void SetAuthor(std::string vData) { author_ = std::move(vData); }
    const std::string& Usage() const { return usage_; }
    void SetUsage(std::string vData) { usage_ = std::move(vData); }
    const std::string& Since() const { return since_; }
    void SetSince(std::string vData) { since_ = std::move(vData); }
    const std::string& ReturnValue() const { return return_value_; }
    void SetReturnValue(std::string vData) { return_value_ = std::move(vData); }
    // The collection is shared with whoever set it, not copied; null until set.
    const std::shared_ptr<qm::Parameters>& Parameters() const { return parameters_; }
    void SetParameters(std::shared_ptr<qm::Parameters> vData) { parameters_ = std::move(vData); }
    const std::string& Example() const { return example_; }
    void SetExample(std::string vData) { example_ = std::move(vData); }
    const std::string& Description() const { return description_; }
    void SetDescription(std::string vData) { description_ = std::move(vData); }
    const std::string& MethodName() const { return method_name_; }
    void SetMethodName(std::string vData) { method_name_ = std::move(vData); }
    // The @see texts of the extended reading, joined; always empty in the default reading.
    const std::string& SeeAlso() const { return see_also_; }
    void SetSeeAlso(std::string vData) { see_also_ = std::move(vData); }

  private:
    std::string method_name_;
    std::string description_;
    std::string example_;
    std::shared_ptr<qm::Parameters> parameters_;
    std::string return_value_;
    std::string since_;
    std::string usage_;
    std::string author_;
    std::string version_;
    std::string see_also_;
};

}  // namespace qm
