#pragma once

#include <string>

#include "KeyedCollection.h"
#include "Parameter.h"

namespace qm {

class Parameters : public KeyedCollection<Parameter> {
  public:
    Parameter& Add(const std::string& ParameterName, const std::string& ParameterDescription,
                   const std::string& sKey = {});
};

}  // namespace qm
