#include "core/model/Parameters.h"

#include <utility>

namespace qm {

Parameter& Parameters::Add(std::string ParameterName, std::string ParameterDescription,
                           const std::string& sKey) {
    // Made where it is kept and filled there; a key already taken throws before anything is
    // added.
    Parameter& p = sKey.empty() ? AppendNew() : Append(Parameter(), sKey);
    p.SetParameterName(std::move(ParameterName));
    p.SetParameterDescription(std::move(ParameterDescription));
    return p;
}

}  // namespace qm
