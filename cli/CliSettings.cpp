/*
 * Answers from the command line's text where one was given, even an empty one, and otherwise from
 * the stored settings.
 */
#include "cli/CliSettings.h"

namespace qm::cli {

std::string CliSettings::Header() {
    return header_ ? *header_ : stored_.Header();
}

std::string CliSettings::Footer() {
    return footer_ ? *footer_ : stored_.Footer();
}

PageSettings::Frame CliSettings::HeaderAndFooter() {
    // With both replaced, the stored frame is not read.
    if (header_ && footer_) {
        return {*header_, *footer_};
    }
    Frame frame = stored_.HeaderAndFooter();
    if (header_) {
        frame.header = *header_;
    }
    if (footer_) {
        frame.footer = *footer_;
    }
    return frame;
}

}  // namespace qm::cli
