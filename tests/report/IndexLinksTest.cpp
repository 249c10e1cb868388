// The relative hrefs of the index: each resolves, as a browser resolves it, to its page.

#include "report/page/IndexLinks.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QUrl>
#include <string>

namespace qm {
namespace {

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
        {"it's;a=b&c+d,e@f.bas.htm", "it's;a=b&c+d,e@f.bas.htm"},
        {"c:old.bas.htm", "c%3Aold.bas.htm"},
        {"back\\slash.bas.htm", "back%5Cslash.bas.htm"},
    };
    const QUrl index = QUrl::fromLocalFile(QStringLiteral("/srv/docs site/index.htm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string href = RelativeHref(c.page);
        EXPECT_EQ(href, c.href);
        const QUrl page = index.resolved(QUrl::fromEncoded(QByteArray::fromStdString(href)));
        EXPECT_TRUE(page.isLocalFile());
        // The bytes of the path a browser opens: the percent-encoded path, decoded.
        EXPECT_EQ(
            QByteArray::fromPercentEncoding(page.path(QUrl::FullyEncoded).toLatin1()).toStdString(),
            "/srv/docs site/" + c.page);
    }
}

}  // namespace
}  // namespace qm
