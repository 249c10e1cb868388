/*
 * Builds a Parameter from its two texts and adds it to the collection, with or without a key.
 */
#include "core/Parameters.h"

#include <utility>

namespace qm {

Parameter& Parameters::Add(std::string ParameterName, std::string ParameterDescription,
                           const std::string& sKey) {
    // An empty key means no key: the entry is appended first and filled in place.
    if (sKey.empty()) {
        Parameter& p = AppendNew();
        p.SetParameterName(std::move(ParameterName));
        p.SetParameterDescription(std::move(ParameterDescription));
        return p;
    }
    Parameter p;
    p.SetParameterName(std::move(ParameterName));
    p.SetParameterDescription(std::move(ParameterDescription));
    return Append(std::move(p), sKey);
}

}  // namespace qm
