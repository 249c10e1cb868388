/*
 * A keyed collection of Parameter entries; leaving out the key of Add passes an empty one.
 */
#pragma once

#include <string>

#include "core/KeyedCollection.h"
#include "core/Parameter.h"

namespace qm {

class Parameters : public KeyedCollection<Parameter> {
  public:
    Parameter& Add(const std::string& ParameterName, const std::string& ParameterDescription,
                   const std::string& sKey = {});
};

}  // namespace qm
