#include "report/page/IndexLinks.h"

namespace qm {

namespace {

std::string PercentEncoded(std::string_view pageName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string href;
    href.reserve(pageName.size());
    for (const char c : pageName) {
        const auto byte = static_cast<unsigned char>(c);
        // A colon would make the name read as a scheme, a backslash as a folder separator.
        if (byte <= 0x20 || byte >= 0x7f || c == '"' || c == '#' || c == '%' || c == '?' ||
            c == ':' || c == '\\') {
            href += '%';
            href += kHex[byte >> 4];
            href += kHex[byte & 0x0f];
        } else {
            href += c;
        }
    }
    return href;
}

}  // namespace

std::string RelativeHref(std::string_view pageName) {
    return PercentEncoded(pageName);
}

std::string AbsoluteHref(std::string_view pagePath) {
    // The separator "/" is printable ASCII and none of the encoded bytes: it stays.
    return PercentEncoded(pagePath);
}

}  // namespace qm
