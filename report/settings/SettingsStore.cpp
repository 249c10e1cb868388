#include "report/settings/SettingsStore.h"

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace qm {

namespace {
QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A value as the store keeps it: text while it is UTF-8, its bytes otherwise (a path with a
// Latin-1 name, say), which the store then writes in its own escaped form and reads back as
// they were.
QVariant Stored(const std::string& s) {
    const QString text = Q(s);
    if (text.toStdString() == s) {
        return text;
    }
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

std::string SettingsStore::Read(const std::string& application, const std::string& section,
                                const std::string& key, const std::string& def) {
    std::optional<std::string> value = files_.Read(application, section, key);
    if (value) {
        return std::move(*value);
    }
    return def;
}

void SettingsStore::Write(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& value) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Q(application), Q(application));
    store.beginGroup(Q(section));
    store.setValue(Q(key), Stored(value));
    store.endGroup();
    store.sync();
    files_.Forget(application);
}

}  // namespace qm
