#include "ui/windows/HeaderFooterText.h"

#include <QByteArray>
#include <QList>
#include <QStringView>

#include <cstddef>
#include <vector>

namespace {

// One character of a stored text: the bytes it was read from and how the editor shows it.
struct Unit {
    std::size_t from = 0;
    std::size_t size = 0;
    QString shown;
};

// The length of the UTF-8 sequence that starts at `at`, or 0 when none starts there.
std::size_t Utf8Length(const std::string& s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t n = 0;
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
    } else {
        return 0;
    }
    if (at + n > s.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return n;
}

std::vector<Unit> Units(const std::string& stored) {
    std::vector<Unit> units;
    std::size_t at = 0;
    while (at < stored.size()) {
        Unit u{at, 1, {}};
        if (stored[at] == '\r' && at + 1 < stored.size() && stored[at + 1] == '\n') {
            u = {at, 2, QStringLiteral("\n")};
        } else if (stored[at] == '\r' || stored[at] == '\n') {
            u.shown = QStringLiteral("\n");
        } else if (const std::size_t n = Utf8Length(stored, at); n > 0) {
            u.size = n;
            u.shown = QString::fromUtf8(stored.data() + at, static_cast<qsizetype>(n));
        } else {
            u.shown = QString(QChar::ReplacementCharacter);
        }
        // A sequence Qt refuses (an overlong form, say) shows as Qt shows it, still one unit.
        at += u.size;
        units.push_back(std::move(u));
    }
    return units;
}

// Text the user typed: CR LF for each line break.
std::string Typed(QStringView text) {
    std::string out;
    const QList<QStringView> lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            out += "\r\n";
        }
        out += lines[i].toUtf8().toStdString();
    }
    return out;
}

}  // namespace

QString HeaderFooterText::ToEditor(const std::string& stored) {
    QString shown;
    for (const Unit& u : Units(stored)) {
        shown += u.shown;
    }
    return shown;
}

std::string HeaderFooterText::ToStored(const std::string& stored, const QString& edited) {
    const std::vector<Unit> units = Units(stored);
    const QStringView text(edited);
    // The units before and after the edit, each shown unchanged where it was.
    std::size_t head = 0;
    qsizetype start = 0;
    while (head < units.size() && text.sliced(start).startsWith(units[head].shown)) {
        start += units[head].shown.size();
        ++head;
    }
    std::size_t tail = units.size();
    qsizetype end = text.size();
    while (tail > head && end - units[tail - 1].shown.size() >= start &&
           text.sliced(0, end).endsWith(units[tail - 1].shown)) {
        end -= units[tail - 1].shown.size();
        --tail;
    }
    const std::size_t headBytes = head == 0 ? 0 : units[head - 1].from + units[head - 1].size;
    const std::size_t tailBytes = tail == units.size() ? stored.size() : units[tail].from;
    std::string out = stored.substr(0, headBytes);
    if (end > start) {
        out += Typed(text.sliced(start, end - start));
    }
    out += stored.substr(tailBytes);
    return out;
}
