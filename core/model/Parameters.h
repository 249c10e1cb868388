#pragma once

#include <string>

#include "core/model/KeyedCollection.h"
#include "core/model/Parameter.h"

namespace qm {

class Parameters : public KeyedCollection<Parameter> {
  public:
    // The texts are taken over: a caller that passes temporaries hands them on uncopied.
    Parameter& Add(std::string ParameterName, std::string ParameterDescription,
                   const std::string& sKey = {});
};

}  // namespace qm
