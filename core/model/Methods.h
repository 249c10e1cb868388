#pragma once

#include <memory>
#include <string>

#include "core/model/KeyedCollection.h"
#include "core/model/Method.h"

namespace qm {

class Methods : public KeyedCollection<Method> {
  public:
    // For tests: appends a Method made of these texts.
    Method& Add(const std::string& MethodName, const std::string& Description,
                const std::string& Example, std::shared_ptr<qm::Parameters> Parameters,
                const std::string& ReturnValue, const std::string& Since, const std::string& Usage,
                const std::string& Author, const std::string& Version,
                const std::string& sKey = {});
    // Appends a Method already filled in, without copying its texts.
    Method& Add(Method item, const std::string& sKey = {}) { return Append(std::move(item), sKey); }
    // Appends an empty Method without a key, for the caller to fill in where it lies.
    Method& AddNew() { return AppendNew(); }
};

}  // namespace qm
