/*
 * Reads settings through files_ but writes them through QSettings, so the two paths meet only in
 * the INI file and in the Forget call that ends each write.
 */
#include "report/SettingsStore.h"

#include <QSettings>
#include <QString>
#include <optional>
#include <utility>

namespace qm {

namespace {
QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

std::string SettingsStore::Read(const std::string& application, const std::string& section,
                                const std::string& key, const std::string& def) {
    std::optional<std::string> value = files_.Read(application, section, key);
    // Tests for presence, not content: a value present but empty is returned instead of `def`.
    if (value) {
        return std::move(*value);
    }
    return def;
}

void SettingsStore::Write(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& value) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Q(application), Q(application));
    store.beginGroup(Q(section));
    store.setValue(Q(key), Q(value));
    store.endGroup();
    store.sync();
    // Comes after sync, so the change has been passed to the file before files_ drops the
    // application.
    files_.Forget(application);
}

}  // namespace qm
