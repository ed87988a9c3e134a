#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

// The lines of a link trace file: one burst of bytes as its time in
// milliseconds, the direction, the bytes in hexadecimal and as text; a note
// about the link; the heading of a trace. Masked bytes show as "**" and "*".
// Lines end with CR LF like every text file of the programs.
namespace TraceFormat {

enum class Direction { Out, In };

// "    1234 TX  3A 30 35  |:05|"; mask is empty or one byte per byte, non-zero = masked.
QByteArray burstLine(qint64 ms, Direction direction, QByteArrayView bytes, QByteArrayView mask = {});
// "    1234 --  text"
QByteArray noteLine(qint64 ms, const QString &text);
// The first line of a trace: the program and the local time at which time 0 was.
QByteArray heading(const QString &program, const QDateTime &start);

} // namespace TraceFormat
