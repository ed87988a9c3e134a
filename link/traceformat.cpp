/*
 * Builds the text lines of a link trace. Each line starts with a millisecond column
 * right-justified to eight places, then holds either a direction with the bytes in hex and as
 * text, or a note. The heading names the program and the local start time. Lines end in CR LF;
 * program and note texts are encoded in CP1250, and the date in Latin-1.
 */
#include "link/traceformat.h"

#include "model/cp1250.h"

namespace {

constexpr int kTimeWidth = 8;
const char kHexDigits[] = "0123456789ABCDEF";

QByteArray timeColumn(qint64 ms)
{
    return QByteArray::number(ms).rightJustified(kTimeWidth, ' ');
}

} // namespace

namespace TraceFormat {

QByteArray burstLine(qint64 ms, Direction direction, QByteArrayView bytes, QByteArrayView mask)
{
    QByteArray line;
    line.reserve(kTimeWidth + 10 + 4 * bytes.size());
    line += timeColumn(ms);
    line += direction == Direction::Out ? " TX  " : " RX  ";
    const bool masked = !mask.isEmpty();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            line += ' ';
        // A non-empty mask is read at every index of bytes, so it must be at least as long as
        // bytes.
        if (masked && mask.at(i)) {
            line += "**";
            continue;
        }
        const auto b = quint8(bytes.at(i));
        line += kHexDigits[b >> 4];
        line += kHexDigits[b & 0x0F];
    }
    line += "  |";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes.at(i));
        if (masked && mask.at(i))
            line += '*';
        else
            line += (b >= 0x20 && b < 0x7F) ? char(b) : '.';
    }
    line += "|\r\n";
    return line;
}

QByteArray noteLine(qint64 ms, const QString &text)
{
    QString flat = text;
    // CR and LF become blanks, so a note can never break into a second trace line.
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return timeColumn(ms) + " --  " + Cp1250::encode(flat) + "\r\n";
}

QByteArray heading(const QString &program, const QDateTime &start)
{
    return Cp1250::encode(program) + " link trace, time 0 = "
        + start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1()
        + "; ms, TX sent, RX received, bytes in hex |as text|\r\n";
}

} // namespace TraceFormat
