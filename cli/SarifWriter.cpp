#include "cli/SarifWriter.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>

#include "core/base/AppInfo.h"

namespace qm::cli {

namespace {

constexpr const char* kBaseId = "SRCROOT";

QString Q(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QJsonObject Text(const QString& text) {
    QJsonObject o;
    o["text"] = text;
    return o;
}

// A relative path as a URI reference: every segment percent-encoded, the slashes kept.
std::string RelativeUri(const std::string& relative) {
    const QByteArray encoded = QByteArray::fromStdString(relative).toPercentEncoding("/");
    return encoded.toStdString();
}

QJsonArray Rules() {
    QJsonArray rules;
    for (const DocCheck::Kind kind : DocCheck::kKinds) {
        QJsonObject rule;
        rule["id"] = DocCheck::KindName(kind);
        const QString help = DocCheck::KindHelp(kind);
        rule["shortDescription"] = Text(help.left(help.indexOf('.') + 1));
        rule["fullDescription"] = Text(help);
        rule["help"] = Text(help);
        QJsonObject configuration;
        configuration["level"] = "warning";
        rule["defaultConfiguration"] = configuration;
        rules.append(rule);
    }
    return rules;
}

QJsonObject Location(const CheckReport::File& file, long line, const std::string& base) {
    QJsonObject artifact;
    const std::string prefix = base == "/" ? base : base + "/";
    if (file.path.compare(0, prefix.size(), prefix) == 0) {
        artifact["uri"] = Q(RelativeUri(file.path.substr(prefix.size())));
        artifact["uriBaseId"] = kBaseId;
    } else {
        artifact["uri"] = Q(SarifWriter::FileUri(file.path));
    }
    QJsonObject region;
    region["startLine"] = static_cast<qint64>(line);
    QJsonObject physical;
    physical["artifactLocation"] = artifact;
    physical["region"] = region;
    QJsonObject location;
    location["physicalLocation"] = physical;
    return location;
}

QJsonArray Results(const CheckReport& report, const std::string& base) {
    QJsonArray results;
    for (const CheckReport::File& file : report.Files()) {
        for (const DocCheck::Finding& f : file.findings) {
            QJsonObject result;
            result["ruleId"] = DocCheck::KindName(f.kind);
            result["ruleIndex"] = static_cast<int>(f.kind);
            result["level"] = "warning";
            result["message"] = Text(Q(f.message));
            result["locations"] = QJsonArray{Location(file, f.line, base)};
            results.append(result);
        }
    }
    return results;
}

// Whether the run read every file; the files it could not read, as notifications.
QJsonObject Invocation(const CheckReport& report) {
    QJsonArray notifications;
    for (const CheckReport::File& file : report.Files()) {
        if (!file.error.empty()) {
            QJsonObject notification;
            notification["level"] = "error";
            notification["message"] = Text(Q(file.shown + ": " + file.error));
            notifications.append(notification);
        }
    }
    QJsonObject invocation;
    invocation["executionSuccessful"] = report.AllRead();
    if (!notifications.isEmpty()) {
        invocation["toolExecutionNotifications"] = notifications;
    }
    return invocation;
}

}  // namespace

std::string SarifWriter::FileUri(const std::string& absolutePath) {
    return "file://" + RelativeUri(absolutePath);
}

std::string SarifWriter::Write(const CheckReport& report, const std::string& baseFolder) {
    QJsonObject driver;
    driver["name"] = "quillmark-cli";
    driver["version"] = Q(app::VersionText());
    driver["semanticVersion"] = Q(app::VersionText());
    driver["rules"] = Rules();
    QJsonObject tool;
    tool["driver"] = driver;

    QJsonObject base;
    std::string baseUri = FileUri(baseFolder);
    if (baseUri.empty() || baseUri.back() != '/') {
        baseUri += '/';
    }
    base["uri"] = Q(baseUri);
    QJsonObject bases;
    bases[kBaseId] = base;

    QJsonObject properties;
    properties["files"] = static_cast<qint64>(report.FilesRead());
    properties["procedures"] = static_cast<qint64>(report.Procedures());
    properties["documented"] = static_cast<qint64>(report.Documented());
    properties["coverage"] = static_cast<double>(report.CoverageTenths()) / 10.0;

    QJsonObject run;
    run["tool"] = tool;
    run["originalUriBaseIds"] = bases;
    run["invocations"] = QJsonArray{Invocation(report)};
    run["results"] = Results(report, baseFolder);
    run["properties"] = properties;

    QJsonObject log;
    log["$schema"] = "https://json.schemastore.org/sarif-2.1.0.json";
    log["version"] = "2.1.0";
    log["runs"] = QJsonArray{run};
    return QJsonDocument(log).toJson(QJsonDocument::Indented).toStdString();
}

}  // namespace qm::cli
