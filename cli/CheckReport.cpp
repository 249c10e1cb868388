#include "cli/CheckReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <utility>

#include "core/base/AppInfo.h"

namespace qm::cli {

namespace {

QString Q(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

void CheckReport::Add(File file, const DocCheck::Result& result) {
    if (file.error.empty()) {
        ++filesRead_;
        procedures_ += result.procedures;
        documented_ += result.documented;
        file.findings = result.findings;
    }
    files_.push_back(std::move(file));
}

long CheckReport::CoverageTenths() const {
    return procedures_ == 0 ? 1000 : documented_ * 1000 / procedures_;
}

std::string CheckReport::CoverageText() const {
    const long tenths = CoverageTenths();
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string CheckReport::Summary() const {
    return "files: " + std::to_string(filesRead_) + ", procedures: " + std::to_string(procedures_) +
           ", documented: " + std::to_string(documented_) + ", coverage: " + CoverageText() + "%";
}

std::string CheckReport::Text() const {
    std::string text;
    for (const File& file : files_) {
        for (const DocCheck::Finding& f : file.findings) {
            text += file.shown;
            text += ':';
            text += std::to_string(f.line);
            text += ": warning: ";
            text += f.message;
            text += " [";
            text += DocCheck::KindName(f.kind);
            text += "]\n";
        }
    }
    return text;
}

std::string CheckReport::Json() const {
    QJsonArray files;
    for (const File& file : files_) {
        QJsonObject entry;
        entry["path"] = Q(file.shown);
        if (!file.error.empty()) {
            entry["error"] = Q(file.error);
        }
        QJsonArray findings;
        for (const DocCheck::Finding& f : file.findings) {
            QJsonObject finding;
            finding["line"] = static_cast<qint64>(f.line);
            finding["kind"] = DocCheck::KindName(f.kind);
            finding["message"] = Q(f.message);
            findings.append(finding);
        }
        entry["findings"] = findings;
        files.append(entry);
    }
    QJsonObject summary;
    summary["files"] = static_cast<qint64>(filesRead_);
    summary["procedures"] = static_cast<qint64>(procedures_);
    summary["documented"] = static_cast<qint64>(documented_);
    summary["coverage"] = static_cast<double>(CoverageTenths()) / 10.0;
    QJsonObject root;
    root["tool"] = "quillmark-cli";
    root["version"] = Q(app::VersionText());
    root["files"] = files;
    root["summary"] = summary;
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace qm::cli
