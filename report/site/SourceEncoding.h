#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qm::site {

// Whether the bytes are well-formed UTF-8: no overlong form, no surrogate, nothing beyond
// U+10FFFF, no sequence cut short.
bool IsUtf8(std::string_view bytes);

// A source's text in UTF-8, and how it was read.
struct DecodedText {
    std::string text;
    // The encoding the bytes were read in (an iconv name), or "UTF-8" when they were that.
    std::string encoding;
    // False when no encoding could be told that reads the bytes: they were then read as
    // Windows-1252, which gives a character for every byte.
    bool decided = true;
    // Bytes that the encoding named with --source-encoding has no character for; each is
    // shown as U+FFFD.
    std::size_t replaced = 0;
};

// Whether the bytes look like UTF-16 or UTF-32, with a byte order mark or without one: text
// of mostly ASCII in those forms can be well-formed UTF-8 too, its NULs and all.
bool LooksWide(std::string_view bytes);

// The text of bytes that are not UTF-8 (check with IsUtf8 and LooksWide first: UTF-8 is taken
// as it is). They are read in `named` when that is not empty, otherwise in UTF-16 or UTF-32
// when they look like it and read so, otherwise in the encoding the detector finds in them,
// provided that encoding reads every byte.
DecodedText DecodeToUtf8(std::string_view bytes, const std::string& named);

// The bytes in `encoding`, when it reads every one of them; or nothing.
std::optional<std::string> DecodeWhole(std::string_view bytes, const std::string& encoding);

// A file name or path in UTF-8. Bytes that are UTF-8 stay as they are; others are read in
// `named` when given, else in `hint` (the encoding the file's own text was read in) when that
// reads every byte, else in what the detector finds in the name, else as Windows-1252.
std::string DecodeName(std::string_view name, const std::string& named, const std::string& hint);

// Whether the name is Windows-1252's, or that of the ISO 8859-1 it extends.
bool IsWindows1252Name(const std::string& encoding);

// Whether the system's converter reads the named encoding.
bool CanDecode(const std::string& encoding);

// The encodings told of a run's sources so far, in list order, for a source whose own cannot
// be told: it is read in the one of most sources before it.
class EncodingTally {
  public:
    // A source read in `encoding` (told, not taken for want of another); UTF-8 is not counted.
    void Count(const std::string& encoding);
    // The encoding of most sources so far, or empty when there is none or it is Windows-1252,
    // which an undecided source is read in anyway.
    std::string Most() const;

  private:
    std::map<std::string, std::size_t> counts_;
};

// Windows-1252, with the five bytes it leaves undefined read as the C1 controls of the same
// value, as browsers read them: every byte gives a character.
std::string Windows1252ToUtf8(std::string_view bytes);

}  // namespace qm::site
