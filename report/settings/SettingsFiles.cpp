#include "report/settings/SettingsFiles.h"

#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace qm {

namespace {

QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string Bytes(const QString& s) {
    return s.toStdString();
}

}  // namespace

SettingsFiles::Application& SettingsFiles::Files(const std::string& application) {
    auto [it, added] = applications_.try_emplace(application);
    Application& app = it->second;
    if (added) {
        // The files the store reads for (application, application), in its order: the user's
        // file of the application and of the organisation, then those of the system's
        // configuration folders, each folder's application file before the organisation files.
        const QString name = Q(application);
        app.files.push_back(
            Bytes(QSettings(QSettings::IniFormat, QSettings::UserScope, name, name).fileName()));
        app.files.push_back(
            Bytes(QSettings(QSettings::IniFormat, QSettings::UserScope, name).fileName()));
        QStringList system =
            QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        if (!system.isEmpty()) {
            system.removeFirst();  // the user's own folder
        }
        for (const QString& folder : system) {
            app.files.push_back(Bytes(folder + QStringLiteral("/") + name + QStringLiteral("/") +
                                      name + QStringLiteral(".ini")));
        }
        for (const QString& folder : system) {
            app.files.push_back(
                Bytes(folder + QStringLiteral("/") + name + QStringLiteral(".ini")));
        }
    }
    return app;
}

bool SettingsFiles::Unchanged(Application& app, std::size_t deciding) const {
    if (app.stamps.size() != app.files.size()) {
        return false;
    }
    std::uint64_t checked = 0;  // the first 64 proofs, each looked at once
    for (std::size_t i = 0; i <= deciding && i < app.files.size(); ++i) {
        const std::size_t p = app.proofOf[i];
        const std::uint64_t bit = p < 64 ? std::uint64_t{1} << p : 0;
        if ((checked & bit) != 0 || (held_ && app.proven[p] != 0)) {
            continue;
        }
        checked |= bit;
        if (!app.proofStamps[p].StillHolds(FileStamp::Of(app.proofPaths[p]))) {
            return false;
        }
        app.proven[p] = held_ ? 1 : 0;
    }
    return true;
}

void SettingsFiles::Stamp(Application& app) {
    app.stamps.clear();
    app.proofPaths.clear();
    app.proofStamps.clear();
    app.proofOf.clear();
    for (const std::string& file : app.files) {
        app.stamps.push_back(FileStamp::Of(file));
        std::string proof = file;
        FileStamp stamp = app.stamps.back();
        while (!stamp.exists) {
            const std::size_t slash = proof.find_last_of('/');
            if (slash == std::string::npos) {
                break;  // no folder above: nothing proves the file absent
            }
            proof.erase(slash == 0 ? 1 : slash);
            stamp = FileStamp::Of(proof);
            if (slash == 0) {
                break;
            }
        }
        std::size_t p = 0;
        while (p < app.proofPaths.size() && app.proofPaths[p] != proof) {
            ++p;
        }
        if (p == app.proofPaths.size()) {
            app.proofPaths.push_back(proof);
            app.proofStamps.push_back(stamp);
        }
        app.proofOf.push_back(p);
    }
    app.proven.assign(app.proofPaths.size(), 0);
}

std::optional<std::string> SettingsFiles::Read(const std::string& application,
                                               const std::string& section, const std::string& key) {
    Application& app = Files(application);
    const std::string id = section + '\n' + key;
    if (const auto it = app.values.find(id);
        it != app.values.end() && Unchanged(app, it->second.deciding)) {
        return it->second.text;
    }
    if (!Unchanged(app, app.files.size())) {
        // Stamped before the files are read, so that a change during the read shows later.
        app.values.clear();
        Stamp(app);
    }
    Value value;
    const QString name = Q(application);
    QSettings store(QSettings::IniFormat, QSettings::UserScope, name, name);
    store.beginGroup(Q(section));
    const QVariant v = store.value(Q(key));
    value.deciding = app.files.size() - 1;
    if (v.isValid()) {
        // Text, or the bytes of a value that is not UTF-8, as the store writes it.
        value.text = v.typeId() == QMetaType::QByteArray ? v.toByteArray().toStdString()
                                                         : v.toString().toStdString();
    }
    if (value.text) {
        // The first file that holds the key decides it; the files after it do not matter.
        for (std::size_t i = 0; i < app.files.size(); ++i) {
            if (!app.stamps[i].exists) {
                continue;
            }
            QSettings file(Q(app.files[i]), QSettings::IniFormat);
            file.beginGroup(Q(section));
            if (file.contains(Q(key))) {
                value.deciding = i;
                break;
            }
        }
    }
    // A stamp that proves nothing (a file or folder that changed just now, or none at all)
    // among those that decide the value keeps it from being kept: it may change unseen.
    for (std::size_t i = 0; i <= value.deciding; ++i) {
        const FileStamp& proof = app.proofStamps[app.proofOf[i]];
        if (!proof.exists || !proof.settled) {
            return value.text;
        }
    }
    app.values[id] = value;
    return value.text;
}

void SettingsFiles::Forget(const std::string& application) {
    applications_.erase(application);
}

void SettingsFiles::Hold(bool held) {
    held_ = held;
    for (auto& [name, app] : applications_) {
        app.proven.assign(app.proofPaths.size(), 0);
    }
}

}  // namespace qm
