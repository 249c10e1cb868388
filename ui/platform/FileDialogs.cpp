/*
 * Splits at each bar and pairs the parts: "A|*.a|B" gives one entry, and the unpaired B is
 * dropped.
 */
#include "ui/platform/FileDialogs.h"

#include <QStringList>

QList<FileFilter> FileDialogs::ParseFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<FileFilter> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        entries.append({parts[i], parts[i + 1]});
    }
    return entries;
}
