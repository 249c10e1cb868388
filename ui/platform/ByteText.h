#pragma once

#include <QString>

#include <string>

// Paths and texts cross between the byte layers and the windows here, in the file system's
// encoding, so a path taken from a box names the same file as the bytes it was shown from.
class ByteText {
  public:
    static QString FromBytes(const std::string& bytes);
    static std::string ToBytes(const QString& text);
};
