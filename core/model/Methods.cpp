/*
 * Builds a Method from separate texts and appends it under an optional key.
 */
#include "core/model/Methods.h"

namespace qm {

Method& Methods::Add(const std::string& MethodName, const std::string& Description,
                     const std::string& Example, std::shared_ptr<qm::Parameters> Parameters,
                     const std::string& ReturnValue, const std::string& Since,
                     const std::string& Usage, const std::string& Author,
                     const std::string& Version, const std::string& sKey) {
    Method m;
    m.SetMethodName(MethodName);
    m.SetDescription(Description);
    m.SetExample(Example);
    m.SetParameters(std::move(Parameters));
    m.SetReturnValue(ReturnValue);
    m.SetSince(Since);
    m.SetUsage(Usage);
    m.SetAuthor(Author);
    m.SetVersion(Version);
    // A key that is already taken throws std::invalid_argument before anything is added. The
    // returned reference stays valid while further items are added.
    return Append(std::move(m), sKey);
}

}  // namespace qm
