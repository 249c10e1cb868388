// The hrefs of the index, relative and absolute, as written in the attribute: each resolves, as a
// browser resolves it, to its page.

#include "report/page/IndexLinks.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QUrl>
#include <string>

namespace qm {
namespace {

// The bytes of the local path a browser opens for the href, read in the index at `index`: the
// attribute's "&amp;" read as the "&" of the URL first, as the page's parser reads it.
std::string Opened(const QUrl& index, const std::string& href) {
    std::string url = href;
    for (auto at = url.find("&amp;"); at != std::string::npos; at = url.find("&amp;", at + 1)) {
        url.erase(at + 1, 4);
    }
    const QUrl page = index.resolved(QUrl::fromEncoded(QByteArray::fromStdString(url)));
    EXPECT_TRUE(page.isLocalFile()) << href;
    return QByteArray::fromPercentEncoding(page.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

TEST(RelativeHref, ResolvesFromTheIndexToThePage) {
    struct Case {
        std::string page;
        std::string href;
    };
    const Case cases[] = {
        {"Base64.cls.htm", "Base64.cls.htm"},
        {"my page.bas.htm", "my%20page.bas.htm"},
        {"a#b.asp.htm", "a%23b.asp.htm"},
        {"100%.inc.htm", "100%25.inc.htm"},
        {"why?.bas.htm", "why%3F.bas.htm"},
        {"say \"hi\".bas.htm", "say%20%22hi%22.bas.htm"},
        {"caf\xe9.bas.htm", "caf%E9.bas.htm"},
        {"\xc3\xa9t\xc3\xa9.frm.htm", "%C3%A9t%C3%A9.frm.htm"},
        {"tab\tand\x7f.bas.htm", "tab%09and%7F.bas.htm"},
        {"default.asp.2.htm", "default.asp.2.htm"},
        {"it's;a=b&c+d,e@f.bas.htm", "it's;a=b&amp;c+d,e@f.bas.htm"},
        {"a&copy.bas.htm", "a&amp;copy.bas.htm"},
        {"c:old.bas.htm", "c%3Aold.bas.htm"},
        {"back\\slash.bas.htm", "back%5Cslash.bas.htm"},
    };
    const QUrl index = QUrl::fromLocalFile(QStringLiteral("/srv/docs site/index.htm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string href = RelativeHref(c.page);
        EXPECT_EQ(href, c.href);
        EXPECT_EQ(Opened(index, href), "/srv/docs site/" + c.page);
    }
}

// The folders of an absolute href are encoded as its name is, the separators stay, and a path
// that needs no encoding is its own href, so such an index stays as it was.
TEST(AbsoluteHref, ResolvesFromAnyIndexToThePage) {
    struct Case {
        std::string page;
        std::string href;
    };
    const Case cases[] = {
        {"/home/jo/Docs/Main.bas.htm", "/home/jo/Docs/Main.bas.htm"},
        {"/home/jo/it's;a=b&c+d,e@f/x-y_z~.bas.htm",
         "/home/jo/it's;a=b&amp;c+d,e@f/x-y_z~.bas.htm"},
        {"/srv/a&copy.bas.htm", "/srv/a&amp;copy.bas.htm"},
        {"/home/jo/my docs/a b.bas.htm", "/home/jo/my%20docs/a%20b.bas.htm"},
        {"/srv/#1/a#1.bas.htm", "/srv/%231/a%231.bas.htm"},
        {"/srv/100%/%41%00.bas.htm", "/srv/100%25/%2541%2500.bas.htm"},
        {"/srv/why?/q?.bas.htm", "/srv/why%3F/q%3F.bas.htm"},
        {"/srv/\"q\"/say \"hi\".bas.htm", "/srv/%22q%22/say%20%22hi%22.bas.htm"},
        {"/srv/caf\xe9/caf\xe9.bas.htm", "/srv/caf%E9/caf%E9.bas.htm"},
        {"/srv/\xe4\xb8\xad/\xc3\xa9t\xc3\xa9.frm.htm", "/srv/%E4%B8%AD/%C3%A9t%C3%A9.frm.htm"},
        {"/srv/t\tx/\x7f\x01.bas.htm", "/srv/t%09x/%7F%01.bas.htm"},
        {"/srv/c:/d:e.bas.htm", "/srv/c%3A/d%3Ae.bas.htm"},
        {"/srv/back\\slash.bas.htm", "/srv/back%5Cslash.bas.htm"},
        {"/srv/Docs//Main.bas.htm", "/srv/Docs//Main.bas.htm"},
        {"/Main.bas.htm", "/Main.bas.htm"},
    };
    const QUrl indexes[] = {QUrl::fromLocalFile(QStringLiteral("/srv/docs site/index.htm")),
                            QUrl::fromLocalFile(QStringLiteral("/index.htm"))};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string href = AbsoluteHref(c.page);
        EXPECT_EQ(href, c.href);
        for (const QUrl& index : indexes) {
            EXPECT_EQ(Opened(index, href), c.page) << index.toString().toStdString();
        }
    }
}

}  // namespace
}  // namespace qm
