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
// The ASCII characters that end a plain run besides those above 0x7F.
enum class PlainStops { None, LineBreaks, LineBreaksAndSemicolons };
// Writes the longest start of [p, end) that holds only ASCII characters and
// none of stops at out, narrowed, 8 units at a time (fewer than 8 left are the
// caller's); advances out and returns where the run ended.
const char16_t *narrowPlainRun(char *&out, const char16_t *p, const char16_t *end, PlainStops stops);
// Writes text at out, which has room for text.size() bytes; returns the end.
char *encodeInto(char *out, QStringView text);
// Writes text at out, which has room for text.size() bytes, with each line
// break (CR LF, CR or LF) made one blank, as SingleLine::of does; returns the end.
char *encodeSingleLine(char *out, QStringView text);

} // namespace Cp1250
