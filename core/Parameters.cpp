#include "core/Parameters.h"

namespace qm {

Parameter& Parameters::Add(const std::string& ParameterName,
                           const std::string& ParameterDescription, const std::string& sKey) {
    Parameter p;
    p.SetParameterName(ParameterName);
    p.SetParameterDescription(ParameterDescription);
    return Append(std::move(p), sKey);
}

}  // namespace qm
