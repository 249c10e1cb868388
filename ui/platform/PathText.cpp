/*
 * Carries paths through line edits and URLs without losing bytes that Qt's decoding cannot
 * represent. Each box has a dynamic property holding a hash from shown text to original bytes: Set
 * and Type add to it through Keep, and Get looks up the current text, encoding it when there is no
 * entry. Locate needs no box; it searches the folders on disk for names that decode to the text
 * shown.
 */
#include "ui/platform/PathText.h"

#include <QByteArray>
#include <QFile>
#include <QLineEdit>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantHash>

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kBytesProperty = "pathBytes";

QByteArray Bytes(const std::string& s) {
    return {s.data(), static_cast<qsizetype>(s.size())};
}

// Links are not followed, so a dangling link counts as existing; a failed check counts as missing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
               std::filesystem::file_type::not_found &&
           !ec;
}

// The name in `folder` that Qt shows as `shown`; nothing when there is none.
std::optional<std::string> NameShownAs(const std::string& folder, const QString& shown) {
    // An empty folder means the root, matching the empty prefix Locate starts from. If several
    // names decode alike, the first one the directory yields is taken.
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? std::string("/") : folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (QFile::decodeName(Bytes(name)) == shown) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace

void PathText::Set(QLineEdit* box, const std::string& path) {
    const QByteArray bytes = Bytes(path);
    box->setText(QFile::decodeName(bytes));
    Keep(box, bytes);
}

void PathText::Keep(QLineEdit* box, const QByteArray& bytes) {
    // Every path the box was given, by the text it shows, so that Undo, or the same text
    // typed again, finds its bytes too.
    QVariantHash kept = box->property(kBytesProperty).toHash();
    // Paths that show the same text share one entry, so the one kept last wins.
    kept.insert(QFile::decodeName(bytes), bytes);
    box->setProperty(kBytesProperty, kept);
}

void PathText::Type(QLineEdit* box, const std::string& path) {
    const QByteArray bytes = Bytes(path);
    // Replacing the selection keeps the box's undo history, which setText would clear.
    box->selectAll();
    box->insert(QFile::decodeName(bytes));
    Keep(box, bytes);
}

std::string PathText::Get(const QLineEdit* box) {
    const QVariant kept = box->property(kBytesProperty).toHash().value(box->text());
    if (kept.isValid()) {
        return kept.toByteArray().toStdString();
    }
    return QFile::encodeName(box->text()).toStdString();
}

std::optional<std::string> PathText::FromUrl(const QUrl& url) {
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    // The decoded forms of QUrl replace bytes that are not UTF-8; the encoded path keeps them.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!url.host().isEmpty()) {
        path = "//" + QUrl::toAce(url.host()) + path;
    }
    return path.toStdString();
}

std::string PathText::Locate(const QString& shown) {
    std::string direct = QFile::encodeName(shown).toStdString();
    // Relative text is never searched for; it is returned as encoded, whether or not it exists.
    if (!shown.startsWith(QLatin1Char('/')) || Exists(direct)) {
        return direct;
    }
    std::string found;
    // Walks down from the root. A part that exists as encoded is used directly, and only a missing
    // one costs a directory scan. If one part cannot be matched, the plain encoding of the whole
    // text is returned, not a half-resolved path.
    for (const QString& part : shown.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        std::string next = found + "/" + QFile::encodeName(part).toStdString();
        if (!Exists(next)) {
            const std::optional<std::string> name = NameShownAs(found, part);
            if (!name) {
                return direct;
            }
            next = found + "/" + *name;
        }
        found = std::move(next);
    }
    // Text made only of slashes has no parts and leaves the result empty.
    return found.empty() ? direct : found;
}
