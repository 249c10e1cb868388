// quillmark-cli project --relative-links: an index whose links work wherever the output folder
// goes, and otherwise the same bytes as the default index and pages.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QUrl>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "report/settings/SettingsStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/TempFolder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The hrefs of the index, in order.
std::vector<std::string> Hrefs(const std::string& index) {
    std::vector<std::string> hrefs;
    const std::string open = "<a href=\"";
    for (auto at = index.find(open); at != std::string::npos; at = index.find(open, at)) {
        at += open.size();
        hrefs.push_back(index.substr(at, index.find('"', at) - at));
    }
    return hrefs;
}

// The index with every href left out, to compare what lies around them.
std::string WithoutHrefs(std::string index) {
    const std::string open = "<a href=\"";
    for (auto at = index.find(open); at != std::string::npos; at = index.find(open, at + 1)) {
        const auto from = at + open.size();
        index.erase(from, index.find('"', from) - from);
    }
    return index;
}

// The local path, as bytes, that a browser opens for an href of the index at `index`.
std::string Resolved(const std::string& index, const std::string& href) {
    const QUrl base = QUrl::fromLocalFile(QString::fromStdString(index));
    const QUrl page = base.resolved(QUrl::fromEncoded(QByteArray::fromStdString(href)));
    EXPECT_TRUE(page.isLocalFile()) << href;
    return QByteArray::fromPercentEncoding(page.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

std::map<std::string, std::string> Pages(const std::string& folder) {
    std::map<std::string, std::string> pages;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().filename() != "index.htm") {
            pages[e.path().filename().string()] = TempFolder::Read(e.path().string());
        }
    }
    return pages;
}

TEST(CliRelativeLinks, EveryLinkResolvesToItsPageAndNothingElseChanges) {
    CliProcess::ConfigHome();
    SettingsStore store;
    store.SetHeader("<p>header</p>");
    store.SetFooter("");
    TempFolder tree;
    const std::string module = "x\r\n'@desc A module\r\nPublic Sub A()\r\n";
    for (const char* name : {"src/my module.bas", "src/a#b.bas", "src/100%.bas", "src/what?.bas",
                             "src/caf\xe9.bas", "src/\xc3\xa9t\xc3\xa9.cls", "src/x/default.frm",
                             "src/y/default.frm", "src/z/default.frm", "src/c:old.bas"}) {
        tree.Write(name, module);
    }
    const std::string src = tree.At("src");
    fs::create_directories(tree.At("plain"));
    fs::create_directories(tree.At("relative"));

    const auto plain =
        CliProcess::Run({"project", "--root", src, "--output", tree.At("plain"), src});
    const auto relative = CliProcess::Run(
        {"project", "--relative-links", "--root", src, "--output", tree.At("relative"), src});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(relative.status, 0) << relative.err;
    EXPECT_EQ(relative.err, "");

    const std::string index = tree.At("relative/index.htm");
    const std::string text = TempFolder::Read(index);
    const std::string plainText = TempFolder::Read(tree.At("plain/index.htm"));
    const std::vector<std::string> hrefs = Hrefs(text);
    ASSERT_EQ(hrefs.size(), 10u);
    // The default links by absolute path, percent-encoded; with the option each href is the
    // page's own name, percent-encoded the same way, and leads to the same page in its own
    // folder.
    const std::vector<std::string> plainHrefs = Hrefs(plainText);
    ASSERT_EQ(plainHrefs.size(), hrefs.size());
    for (std::size_t i = 0; i < hrefs.size(); ++i) {
        SCOPED_TRACE(hrefs[i]);
        EXPECT_EQ(hrefs[i].find('/'), std::string::npos);
        const std::string page = Resolved(index, hrefs[i]);
        const std::string plainPage = Resolved(tree.At("plain/index.htm"), plainHrefs[i]);
        EXPECT_EQ(plainHrefs[i], tree.At("plain/") + hrefs[i]);
        EXPECT_EQ(fs::path(plainPage).parent_path(), fs::path(tree.At("plain")));
        EXPECT_TRUE(fs::is_regular_file(plainPage));
        EXPECT_EQ(fs::path(page).filename(), fs::path(plainPage).filename());
        EXPECT_EQ(fs::path(page).parent_path(), fs::path(index).parent_path());
        EXPECT_TRUE(fs::is_regular_file(page));
    }
    EXPECT_NE(text.find("<a href=\"my%20module.bas.htm\">/my module.bas</a>"), std::string::npos);
    EXPECT_NE(text.find("<a href=\"default.frm.3.htm\">/z/default.frm</a>"), std::string::npos);
    EXPECT_EQ(WithoutHrefs(text), WithoutHrefs(plainText));
    EXPECT_EQ(Pages(tree.At("relative")), Pages(tree.At("plain")));

    // Moved elsewhere, under a name that needs encoding itself, every link still finds its page.
    fs::rename(tree.At("relative"), tree.At("moved away #1"));
    const std::string moved = tree.At("moved away #1/index.htm");
    for (const std::string& href : Hrefs(TempFolder::Read(moved))) {
        EXPECT_TRUE(fs::is_regular_file(Resolved(moved, href))) << href;
    }
}

TEST(CliRelativeLinks, IsAFlagOfProjectOnly) {
    const auto withValue = CliProcess::Run(
        {"project", "--relative-links=yes", "--root", "/", "--output", "/", "/nothing"});
    EXPECT_EQ(withValue.status, 2);
    EXPECT_EQ(withValue.err.rfind("quillmark-cli: --relative-links takes no value\n", 0), 0u)
        << withValue.err;
    const auto ofReport = CliProcess::Run({"report", "--relative-links", "a.bas"});
    EXPECT_EQ(ofReport.status, 2);
    EXPECT_EQ(ofReport.err.rfind(
                  "quillmark-cli: --relative-links is an option of project, not of report\n", 0),
              0u)
        << ofReport.err;
}

}  // namespace
}  // namespace qm::test
