#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class QLineEdit;
class QUrl;

// Paths are bytes, and not every name on disk is valid UTF-8 (old shares often hold Latin-1
// names). Qt shows such a name with replacement characters, which name nothing when they are
// turned back into bytes, so a box keeps the exact bytes of the path it was given beside the
// text it shows.
class PathText {
  public:
    // Shows the path in the box and keeps its bytes.
    static void Set(QLineEdit* box, const std::string& path);
    // Puts the path in the box as typing it would: it replaces the text, and Undo takes it
    // back. The box keeps its bytes.
    static void Type(QLineEdit* box, const std::string& path);
    // The path the box holds: the bytes it was given for the text it shows, else its text.
    static std::string Get(const QLineEdit* box);

    // The local path a file URL names, byte for byte as its percent-encoding spells it; nothing
    // for a URL that names no local file.
    static std::optional<std::string> FromUrl(const QUrl& url);

    // The bytes of the existing path that Qt shows as this text. A name that is not valid
    // UTF-8 comes back from Qt's own dialogs as its replacement characters; it is looked up
    // among the names of its folder. A text that names nothing is taken as it is.
    static std::string Locate(const QString& shown);

  private:
    static void Keep(QLineEdit* box, const QByteArray& bytes);
};
