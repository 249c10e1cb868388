// check --format codequality: GitLab's Code Quality report, checked field by field as GitLab
// reads it: an array of issues, each with a description, a check_name, a fingerprint unique in
// the report and stable across runs, a severity of GitLab's scale and a location with a path
// relative to the job's folder and a first line.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>
#include <string>

#include "tests/cli/CliProcess.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

QJsonArray Issues(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_TRUE(doc.isArray()) << text;
    return doc.array();
}

TEST(CliCodeQuality, EveryIssueHasTheFieldsGitLabReads) {
    CliProcess::ConfigHome();
    TempFolder repo;
    // Two undocumented procedures of the same message shape, a mistyped tag, and a file
    // without findings.
    repo.Write("src/modA.bas",
               "'\r\n'@desc A\r\nOption Explicit\r\n\r\nPublic Sub One()\r\nEnd Sub\r\n\r\n"
               "Public Sub One()\r\nEnd Sub\r\n\r\n'@Desc Two\r\nPublic Sub Two()\r\nEnd Sub\r\n");
    repo.Write("src/modB.bas", "'\r\n'@desc B\r\nOption Explicit\r\n");
    const auto r =
        CliProcess::Run({"check", "--format", "codequality", "src"}, {repo.Path(), false});
    EXPECT_EQ(r.status, 0) << r.err;
    const QJsonArray issues = Issues(r.out);
    ASSERT_EQ(issues.size(), 4) << r.out;
    const std::set<QString> scale = {"info", "minor", "major", "critical", "blocker"};
    std::set<QString> fingerprints;
    std::set<QString> checks;
    for (const QJsonValue& v : issues) {
        const QJsonObject issue = v.toObject();
        EXPECT_EQ(issue.keys(), (QStringList{"check_name", "description", "fingerprint", "location",
                                             "severity"}));
        EXPECT_FALSE(issue["description"].toString().isEmpty());
        checks.insert(issue["check_name"].toString());
        const QString fingerprint = issue["fingerprint"].toString();
        EXPECT_EQ(fingerprint.size(), 32);
        EXPECT_TRUE(fingerprints.insert(fingerprint).second) << fingerprint.toStdString();
        EXPECT_EQ(scale.count(issue["severity"].toString()), 1u);
        const QJsonObject location = issue["location"].toObject();
        EXPECT_EQ(location["path"].toString(), "src/modA.bas");
        EXPECT_GE(location["lines"].toObject()["begin"].toInt(), 1);
    }
    EXPECT_EQ(checks, (std::set<QString>{"undocumented-procedure", "malformed-tag"}));
    EXPECT_EQ(issues[0].toObject()["location"].toObject()["lines"].toObject()["begin"].toInt(), 5);

    // A line added above moves the lines, not the fingerprints.
    const auto again =
        CliProcess::Run({"check", "--format", "codequality", "src"}, {repo.Path(), false});
    std::string text = TempFolder::Read(repo.At("src/modA.bas"));
    text.insert(text.find("Option Explicit\r\n") + 17, "\r\n\r\n");
    repo.Write("src/modA.bas", text);
    const auto moved =
        CliProcess::Run({"check", "--format", "codequality", "src"}, {repo.Path(), false});
    const QJsonArray before = Issues(again.out);
    const QJsonArray after = Issues(moved.out);
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].toObject()["fingerprint"], before[i].toObject()["fingerprint"]);
        EXPECT_EQ(
            after[i].toObject()["location"].toObject()["lines"].toObject()["begin"].toInt(),
            before[i].toObject()["location"].toObject()["lines"].toObject()["begin"].toInt() + 2);
    }

    // Nothing found: an empty array, still a whole document.
    const auto clean =
        CliProcess::Run({"check", "--format", "codequality", "src/modB.bas"}, {repo.Path(), false});
    EXPECT_EQ(clean.out, "[]\n");
}

}  // namespace
}  // namespace qm::test
