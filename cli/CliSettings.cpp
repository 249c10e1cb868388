#include "cli/CliSettings.h"

namespace qm::cli {

std::string CliSettings::Header() {
    return header_ ? *header_ : stored_.Header();
}

std::string CliSettings::Footer() {
    return footer_ ? *footer_ : stored_.Footer();
}

}  // namespace qm::cli
