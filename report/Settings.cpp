/*
 * Stores text settings in per-user INI files through QSettings, and turns window sizes into
 * localized text and back. The header and footer accessors go through the virtual Read and Write,
 * so a different Settings implementation serves them unchanged. Each Read or Write opens its own
 * QSettings object, so the calls share no member state.
 */
#include "report/Settings.h"

#include <QByteArray>
#include <QLocale>
#include <QSettings>
#include <QString>
#include <QVariant>

#include "core/AppInfo.h"

namespace qm {

namespace {
constexpr const char* kConfig = "Config";

QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A value as the store keeps it: text while it is UTF-8, its bytes otherwise (a path with a
// Latin-1 name, say), which the store then writes in its own escaped form and reads back as
// they were.
QVariant Stored(const std::string& s) {
    const QString text = Q(s);
    // fromUtf8 puts U+FFFD in place of malformed bytes, so the text no longer converts back to the
    // input. A lone byte E9 returns as EF BF BD, for example, and the value is kept as bytes.
    if (text.toStdString() == s) {
        return text;
    }
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

std::string Settings::Header() {
    return Read(app::kProductName, kConfig, "Header", {});
}
std::string Settings::Footer() {
    return Read(app::kProductName, kConfig, "Footer", {});
}
void Settings::SetHeader(const std::string& value) {
    Write(app::kProductName, kConfig, "Header", value);
}
void Settings::SetFooter(const std::string& value) {
    Write(app::kProductName, kConfig, "Footer", value);
}

std::string SettingsStore::Read(const std::string& application, const std::string& section,
                                const std::string& key, const std::string& def) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Q(application), Q(application));
    store.beginGroup(Q(section));
    const QVariant v = store.value(Q(key));
    // Only an absent key gives `def`; a value stored empty is valid and comes back empty.
    if (!v.isValid()) {
        return def;
    }
    if (v.typeId() == QMetaType::QByteArray) {
        return v.toByteArray().toStdString();
    }
    return v.toString().toStdString();
}

void SettingsStore::Write(const std::string& application, const std::string& section,
                          const std::string& key, const std::string& value) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, Q(application), Q(application));
    store.beginGroup(Q(section));
    store.setValue(Q(key), Stored(value));
    store.endGroup();
    store.sync();
}

// Seven significant digits, without grouping: where the separator is a comma, 11520.5 is formatted
// as "11,520.5" and returned as "11520.5".
std::string SettingsStore::SizeToText(float twips) {
    return QLocale::system()
        .toString(twips, 'g', 7)
        .remove(QLocale::system().groupSeparator())
        .toStdString();
}

std::optional<float> SettingsStore::TextToSize(const std::string& text) {
    bool ok = false;
    const float v = QLocale::system().toFloat(Q(text).trimmed(), &ok);
    // The flag tells a typed 0 from a failed conversion, which also yields 0; blank text fails.
    if (!ok) {
        return std::nullopt;
    }
    return v;
}

}  // namespace qm
