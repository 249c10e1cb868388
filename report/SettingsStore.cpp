#include "report/SettingsStore.h"

#include <QLocale>
#include <QSettings>
#include <QString>

namespace qm {

namespace {
QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

std::string SettingsStore::Read(const std::string& application, const std::string& section,
                                const std::string& key, const std::string& def) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Q(application), Q(application));
    store.beginGroup(Q(section));
    const QVariant v = store.value(Q(key));
    if (!v.isValid()) {
        return def;
    }
    return v.toString().toStdString();
}

void SettingsStore::Write(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& value) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Q(application), Q(application));
    store.beginGroup(Q(section));
    store.setValue(Q(key), Q(value));
    store.endGroup();
    store.sync();
}

std::string SettingsStore::SizeToText(float twips) {
    return QLocale::system()
        .toString(twips, 'g', 7)
        .remove(QLocale::system().groupSeparator())
        .toStdString();
}

std::optional<float> SettingsStore::TextToSize(const std::string& text) {
    bool ok = false;
    const float v = QLocale::system().toFloat(Q(text).trimmed(), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return v;
}

}  // namespace qm
