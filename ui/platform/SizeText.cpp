/*
 * Converts sizes to text and back in the system locale, so both directions agree on the decimal
 * separator.
 */
#include "ui/platform/SizeText.h"

#include <QLocale>
#include <QString>

std::string SizeToText(float twips) {
    // Seven significant digits keep 12345.25 whole; six would lose its last digit.
    return QLocale::system()
        .toString(twips, 'g', 7)
        .remove(QLocale::system().groupSeparator())
        .toStdString();
}

std::optional<float> TextToSize(const std::string& text) {
    bool ok = false;
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const float v = QLocale::system().toFloat(q.trimmed(), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return v;
}
