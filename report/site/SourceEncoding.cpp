#include "report/site/SourceEncoding.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/base/Ascii.h"

namespace qm::site {

namespace {

// Whether the encoding is Windows-1252 or the ISO 8859-1 it extends, which detectors name for
// Western text and which browsers read as Windows-1252 too.
bool IsWindows1252(const std::string& encoding) {
    const std::string e = ToUpperAscii(encoding);
    return e == "WINDOWS-1252" || e == "CP1252" || e == "ISO-8859-1" || e == "ISO8859-1" ||
           e == "ISO_8859-1" || e == "LATIN1" || e == "L1";
}

// Whether iconv_open failed: it gives the handle whose value is -1 then.
bool Failed(iconv_t cd) {
    return reinterpret_cast<std::intptr_t>(cd) == -1;
}

// The bytes in `encoding`, converted by iconv. Strict: nothing when a byte does not read.
// Otherwise each byte that does not read becomes U+FFFD, counted in `replaced`.
std::optional<std::string> Convert(std::string_view bytes, const std::string& encoding, bool strict,
                                   std::size_t* replaced = nullptr) {
    const iconv_t cd = ::iconv_open("UTF-8", encoding.c_str());
    if (Failed(cd)) {
        return std::nullopt;
    }
    std::string out(bytes.size() * 3 + 16, '\0');
    // iconv's input is not const in its declaration, though it never writes there.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    bool ok = true;
    // The input, then one call without input that ends a shift state (ISO-2022 and the like).
    bool flushing = false;
    while (true) {
        char* to = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t r = flushing ? ::iconv(cd, nullptr, nullptr, &to, &outLeft)
                                       : ::iconv(cd, &in, &inLeft, &to, &outLeft);
        used = out.size() - outLeft;
        if (r != static_cast<std::size_t>(-1)) {
            // Success means that all the input was read.
            if (flushing) {
                break;
            }
            flushing = true;
        } else if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (!flushing && !strict && (errno == EILSEQ || errno == EINVAL)) {
            // In place: the room left is still there for the rest, so a text of many such
            // bytes takes no longer than one of a few.
            if (out.size() - used < 3) {
                out.resize(out.size() * 2 + 3);
            }
            std::memcpy(out.data() + used, "\xEF\xBF\xBD", 3);
            used += 3;
            ++in;
            --inLeft;
            if (replaced != nullptr) {
                ++*replaced;
            }
        } else {
            ok = false;
            break;
        }
    }
    ::iconv_close(cd);
    if (!ok) {
        return std::nullopt;
    }
    out.resize(used);
    return out;
}

// Where the next byte beyond ASCII is, from `from`; the size when there is none.
std::size_t NextHighByte(std::string_view bytes, std::size_t from) {
    std::size_t i = from;
    // Source text is mostly ASCII: eight bytes at a time.
    while (i + 8 <= bytes.size()) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, sizeof w);
        if ((w & 0x8080808080808080ull) != 0) {
            break;
        }
        i += 8;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
        ++i;
    }
    return i;
}

// What the detector is given of the bytes: the lines that hold a byte beyond ASCII, as far
// as a bound. ASCII tells no encoding from another, and a detector reads slowly, so a large
// file of code with a few such lines is told as quickly and as surely as a small one.
std::string DetectionSample(std::string_view bytes) {
    constexpr std::size_t kEnough = std::size_t(64) << 10;
    std::string sample;
    for (std::size_t i = NextHighByte(bytes, 0); i < bytes.size() && sample.size() < kEnough;
         i = NextHighByte(bytes, i)) {
        const std::size_t breakBefore = bytes.rfind('\n', i);
        const std::size_t start = breakBefore == std::string_view::npos ? 0 : breakBefore + 1;
        const std::size_t breakAfter = bytes.find('\n', i);
        const std::size_t end =
            breakAfter == std::string_view::npos ? bytes.size() : breakAfter + 1;
        // A very long line is cut, at a line's bound of its own.
        const std::size_t from = std::max(start, i > kEnough / 4 ? i - kEnough / 4 : 0);
        sample.append(bytes, from, std::min(end, i + kEnough / 4) - from);
        i = std::min(end, i + kEnough / 4);
    }
    if (sample.empty()) {
        sample.assign(bytes.substr(0, kEnough));
    }
    return sample;
}

// What the detector names for the bytes, in the name our converter reads best, or empty.
std::string Detect(std::string_view bytes) {
    uchardet_t ud = ::uchardet_new();
    if (ud == nullptr) {
        return {};
    }
    const std::string sample = DetectionSample(bytes);
    std::string name;
    if (::uchardet_handle_data(ud, sample.data(), sample.size()) == 0) {
        ::uchardet_data_end(ud);
        if (const char* found = ::uchardet_get_charset(ud)) {
            name = found;
        }
    }
    ::uchardet_delete(ud);
    // Code written on Windows uses the Windows forms: Shift-JIS with the backslash where
    // the standard form has the yen sign, and Korean beyond the EUC-KR set.
    const std::string upper = ToUpperAscii(name);
    if (upper == "SHIFT_JIS") {
        return "CP932";
    }
    if (upper == "EUC-KR") {
        return "UHC";
    }
    return name;
}

// How a text in UTF-16 or UTF-32 is told: its encoding, and the bytes of its byte order mark.
struct WideForm {
    const char* encoding;
    std::size_t mark;
};

// The form of a text in UTF-16 or UTF-32, with its byte order mark or without: text that is
// mostly ASCII, as code is, has a NUL at the same places of nearly every unit.
std::optional<WideForm> WideEncodingOf(std::string_view bytes) {
    const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    if (starts("\xFF\xFE\0\0"sv) && bytes.size() % 4 == 0) {
        return WideForm{"UTF-32LE", 4};
    }
    if (starts("\0\0\xFE\xFF"sv) && bytes.size() % 4 == 0) {
        return WideForm{"UTF-32BE", 4};
    }
    if (starts("\xFF\xFE"sv) && bytes.size() % 2 == 0) {
        return WideForm{"UTF-16LE", 2};
    }
    if (starts("\xFE\xFF"sv) && bytes.size() % 2 == 0) {
        return WideForm{"UTF-16BE", 2};
    }
    if (bytes.size() < 4 || bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    const std::size_t units = std::min<std::size_t>(bytes.size(), 4096) / 4;
    std::size_t zeros[4] = {};
    for (std::size_t k = 0; k < units * 4; ++k) {
        zeros[k % 4] += bytes[k] == '\0' ? 1 : 0;
    }
    const auto most = [&](std::size_t z) { return z * 10 >= units * 9; };
    const auto few = [&](std::size_t z) { return z * 10 <= units; };
    if (bytes.size() % 4 == 0 && few(zeros[0]) && zeros[2] == units && zeros[3] == units) {
        return WideForm{"UTF-32LE", 0};
    }
    if (bytes.size() % 4 == 0 && few(zeros[3]) && zeros[0] == units && zeros[1] == units) {
        return WideForm{"UTF-32BE", 0};
    }
    if (few(zeros[0] + zeros[2]) && most((zeros[1] + zeros[3]) / 2)) {
        return WideForm{"UTF-16LE", 0};
    }
    if (few(zeros[1] + zeros[3]) && most((zeros[0] + zeros[2]) / 2)) {
        return WideForm{"UTF-16BE", 0};
    }
    return std::nullopt;
}

// The bytes in `encoding` when it reads every one of them.
std::optional<std::string> ReadAll(std::string_view bytes, const std::string& encoding) {
    if (encoding.empty()) {
        return std::nullopt;
    }
    if (IsWindows1252(encoding)) {
        return Windows1252ToUtf8(bytes);
    }
    return Convert(bytes, encoding, true);
}

}  // namespace

namespace {

// The length of the well-formed UTF-8 sequence that starts with a byte of 0x80 or more at `p`,
// or 0 when it is not one.
std::ptrdiff_t SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char b = *p;
    int more;
    std::uint32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        cp = b & 0x07u;
    } else {
        return 0;
    }
    if (end - p <= more) {
        return 0;
    }
    for (int k = 1; k <= more; ++k) {
        if ((p[k] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (p[k] & 0x3Fu);
    }
    const bool overlongOrOutside = (more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                                   (more == 3 && (cp < 0x10000 || cp > 0x10FFFF));
    return overlongOrOutside ? 0 : more + 1;
}

// Whether the n bytes at p are all ASCII.
template <std::size_t n>
bool AllAscii(const unsigned char* p) {
    std::uint64_t w[n / 8];
    std::memcpy(w, p, sizeof w);
    std::uint64_t any = 0;
    for (const std::uint64_t x : w) {
        any |= x;
    }
    return (any & 0x8080808080808080ull) == 0;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        // Most source text is ASCII: 32 bytes at a time, then 8, then one.
        if (end - p >= 32 && AllAscii<32>(p)) {
            p += 32;
        } else if (end - p >= 8 && AllAscii<8>(p)) {
            p += 8;
        } else if (*p < 0x80) {
            ++p;
        } else if (const std::ptrdiff_t n = SequenceLength(p, end); n > 0) {
            p += n;
        } else {
            return false;
        }
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    // The UTF-8 of each byte from 0x80 on, its length first.
    static constexpr auto kHigh = [] {
        constexpr std::uint16_t kC1[32] = {
            0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
        std::array<std::array<char, 4>, 128> t{};
        for (std::uint32_t b = 0x80; b < 0x100; ++b) {
            const std::uint32_t cp = b < 0xA0 ? kC1[b - 0x80] : b;
            auto& e = t[b - 0x80];
            if (cp < 0x800) {
                e = {2, static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F)),
                     0};
            } else {
                e = {3, static_cast<char>(0xE0 | (cp >> 12)),
                     static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (cp & 0x3F))};
            }
        }
        return t;
    }();
    // Written in place, ASCII in runs: code is mostly ASCII, with a letter beyond it here and
    // there in its comments.
    std::string out(bytes.size() * 3, '\0');
    char* to = out.data();
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t high = NextHighByte(bytes, i);
        std::memcpy(to, bytes.data() + i, high - i);
        to += high - i;
        if (high == bytes.size()) {
            break;
        }
        const auto& e = kHigh[static_cast<unsigned char>(bytes[high]) - 0x80];
        std::memcpy(to, e.data() + 1, 3);
        to += e[0];
        i = high + 1;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

DecodedText DecodeToUtf8(std::string_view bytes, const std::string& named) {
    DecodedText d;
    if (!named.empty()) {
        d.encoding = named;
        if (IsWindows1252(named)) {
            d.text = Windows1252ToUtf8(bytes);
        } else if (auto text = Convert(bytes, named, false, &d.replaced)) {
            d.text = std::move(*text);
        }
        return d;
    }
    if (const auto wide = WideEncodingOf(bytes)) {
        if (auto text = Convert(bytes.substr(wide->mark), wide->encoding, true)) {
            d.encoding = wide->encoding;
            d.text = std::move(*text);
            return d;
        }
    }
    // Text has no NUL outside UTF-16 and UTF-32: bytes with one (a database named .asp, say)
    // are told as undecided rather than as whatever their lines beyond ASCII look like.
    d.encoding = bytes.find('\0') == std::string_view::npos ? Detect(bytes) : std::string();
    if (auto text = ReadAll(bytes, d.encoding)) {
        d.text = std::move(*text);
        return d;
    }
    d.decided = false;
    d.encoding = "WINDOWS-1252";
    d.text = Windows1252ToUtf8(bytes);
    return d;
}

std::string DecodeName(std::string_view name, const std::string& named, const std::string& hint) {
    if (IsUtf8(name)) {
        return std::string(name);
    }
    if (!named.empty()) {
        return DecodeToUtf8(name, named).text;
    }
    if (hint != "UTF-8") {
        if (auto text = ReadAll(name, hint)) {
            return std::move(*text);
        }
    }
    if (auto text = ReadAll(name, Detect(name))) {
        return std::move(*text);
    }
    return Windows1252ToUtf8(name);
}

std::optional<std::string> DecodeWhole(std::string_view bytes, const std::string& encoding) {
    return ReadAll(bytes, encoding);
}

bool IsWindows1252Name(const std::string& encoding) {
    return IsWindows1252(encoding);
}

void EncodingTally::Count(const std::string& encoding) {
    if (encoding != "UTF-8") {
        ++counts_[encoding];
    }
}

std::string EncodingTally::Most() const {
    if (counts_.empty()) {
        return {};
    }
    const auto most =
        std::max_element(counts_.begin(), counts_.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return IsWindows1252(most->first) ? std::string() : most->first;
}

bool LooksWide(std::string_view bytes) {
    return WideEncodingOf(bytes).has_value();
}

bool CanDecode(const std::string& encoding) {
    if (encoding.empty()) {
        return false;
    }
    if (IsWindows1252(encoding)) {
        return true;
    }
    const iconv_t cd = ::iconv_open("UTF-8", encoding.c_str());
    if (Failed(cd)) {
        return false;
    }
    ::iconv_close(cd);
    return true;
}

}  // namespace qm::site
