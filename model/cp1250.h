#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Conversion between Unicode and the single-byte code page 1250 that every
// text file of the suite uses. Characters the code page lacks become '?'.
namespace Cp1250 {

QString decode(QByteArrayView bytes);
// Writes the bytes.size() code units of the bytes at out; returns the end.
char16_t *decodeInto(char16_t *out, QByteArrayView bytes);
QByteArray encode(const QString &text);
// The character of one byte.
QChar decodeByte(char byte);
// The byte of one UTF-16 code unit; '?' where the code page has none.
char encodeUnit(char16_t unit);
// Writes text at out, which has room for text.size() bytes; returns the end.
char *encodeInto(char *out, QStringView text);
// Writes text at out, which has room for text.size() bytes, with each line
// break (CR LF, CR or LF) made one blank, as SingleLine::of does; returns the end.
char *encodeSingleLine(char *out, QStringView text);

} // namespace Cp1250
