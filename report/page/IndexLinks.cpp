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

// The URL as the value of an attribute: an "&" there would start a character reference
// ("a&copy.bas" would lead to "a\xC2\xA9.bas").
std::string AsAttribute(std::string url) {
    for (std::size_t at = url.find('&'); at != std::string::npos; at = url.find('&', at + 5)) {
        url.replace(at, 1, "&amp;");
    }
    return url;
}

}  // namespace

std::string RelativeUrl(std::string_view pageName) {
    return PercentEncoded(pageName);
}

std::string RelativeHref(std::string_view pageName) {
    return AsAttribute(PercentEncoded(pageName));
}

std::string AbsoluteHref(std::string_view pagePath) {
    // The separator "/" is printable ASCII and none of the encoded bytes: it stays.
    return AsAttribute(PercentEncoded(pagePath));
}

}  // namespace qm
