/*
 * Converts with QFile's name codec in both directions; the bytes are handed over by length, not as
 * a C string.
 */
#include "ui/platform/ByteText.h"

#include <QByteArray>
#include <QFile>

QString ByteText::FromBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ByteText::ToBytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}
