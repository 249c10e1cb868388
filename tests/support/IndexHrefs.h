#pragma once

#include <QByteArray>
#include <QUrl>
#include <string>
#include <vector>

namespace qm::test {

// The hrefs of the index's links, in their order, as the index spells them.
inline std::vector<std::string> IndexHrefs(const std::string& index) {
    static const std::string kOpen = "<a href=\"";
    std::vector<std::string> hrefs;
    for (std::size_t at = index.find(kOpen); at != std::string::npos; at = index.find(kOpen, at)) {
        at += kOpen.size();
        const std::size_t end = index.find('"', at);
        if (end == std::string::npos) {
            break;
        }
        hrefs.push_back(index.substr(at, end - at));
        at = end;
    }
    return hrefs;
}

// The bytes of the local path that a browser opens for `href`, read in the index at the local
// path `indexPath` (given as bytes): the href resolved against the index's file URL, then its
// percent-encoded path decoded. Empty when the href does not lead to a local file.
inline std::string OpenedPath(const std::string& indexPath, const std::string& href) {
    const QUrl index = QUrl::fromEncoded(
        "file://" + QByteArray::fromStdString(indexPath).toPercentEncoding("/"), QUrl::StrictMode);
    const QUrl page = index.resolved(QUrl::fromEncoded(QByteArray::fromStdString(href)));
    if (!page.isValid() || !page.isLocalFile()) {
        return {};
    }
    return QByteArray::fromPercentEncoding(page.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

}  // namespace qm::test
