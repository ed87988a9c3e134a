/*
 * Builds and parses the logger's binary frames. Every builder starts with header(), which writes
 * the little-endian length and command, and then appends its parameters. The parsers check the
 * frame's size and command before they read any field.
 */
#include "link/loggerframes.h"

#include <QString>

namespace LoggerFrames {

namespace {

void putU16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

quint16 u16At(QByteArrayView bytes, qsizetype at)
{
    // Little-endian: the bytes 0x08 0x00 give 8.
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

QByteArray header(quint16 length, quint16 command)
{
    QByteArray out;
    // The length in the header is the final frame size, so the reserve is exact.
    out.reserve(length);
    putU16(out, length);
    putU16(out, command);
    return out;
}

} // namespace

QByteArray bare(quint16 command)
{
    return header(kHeaderSize, command);
}

QByteArray readPage(quint16 page)
{
    QByteArray out = header(8, ReadPage);
    // Eight bytes: the header, a zero word, and the page number.
    putU16(out, 0);
    putU16(out, page);
    return out;
}

QByteArray writePage(quint16 page, QByteArrayView data)
{
    // Data beyond 256 bytes is cut off; the length counts the header, the zero word and the page
    // number: 8 + 256 = 264 for a full page.
    const QByteArrayView used = data.first(qMin<qsizetype>(data.size(), kPageSize));
    QByteArray out = header(quint16(8 + used.size()), WritePage);
    putU16(out, 0);
    putU16(out, page);
    out.append(used);
    return out;
}

QByteArray setClock(int seconds, int minutes, int hours, int day, int month, int year)
{
    QByteArray out = header(10, SetClock);
    // Each value is cut to one byte; the year goes out as its offset from 2000.
    for (int v : {seconds, minutes, hours, day, month, year - 2000})
        out.append(char(quint8(v)));
    return out;
}

QByteArray state() { return bare(State); }
QByteArray enableRx() { return bare(EnableRx); }
QByteArray disableRx() { return bare(DisableRx); }
QByteArray eraseEvents() { return bare(EraseEvents); }
QByteArray apply() { return bare(Apply); }
QByteArray firmwareEnd() { return bare(FirmwareEnd); }

std::optional<QByteArray> passThrough(QByteArrayView payload)
{
    if (payload.size() > 255)
        return std::nullopt;
    // Length 5 + payload: the 4-byte header plus the count byte.
    QByteArray out = header(quint16(5 + payload.size()), PassThrough);
    out.append(char(quint8(payload.size())));
    out.append(payload);
    return out;
}

quint16 frameLength(QByteArrayView frame)
{
    // Returns 0 when the frame is too short to hold the field.
    return frame.size() >= 2 ? u16At(frame, 0) : 0;
}

quint16 frameCommand(QByteArrayView frame)
{
    return frame.size() >= 4 ? u16At(frame, 2) : 0;
}

std::optional<PageReply> parsePage(QByteArrayView frame)
{
    // Needs 7 + 256 = 263 bytes: a 24-bit little-endian address at bytes 4 to 6, then the page
    // data.
    if (frame.size() < 7 + kPageSize || frameCommand(frame) != ReadPage)
        return std::nullopt;
    PageReply reply;
    reply.address = quint32(quint8(frame[4])) | (quint32(quint8(frame[5])) << 8) | (quint32(quint8(frame[6])) << 16);
    reply.data = frame.sliced(7, kPageSize).toByteArray();
    return reply;
}

std::optional<StateReply> parseState(QByteArrayView frame)
{
    if (frame.size() < kStateReplySize || frameCommand(frame) != State)
        return std::nullopt;
    StateReply reply;
    // The record count is bytes 6 and 7; bytes 4 and 5 are kept only in raw, which covers bytes 4
    // to 14.
    reply.recordCount = u16At(frame, 6);
    reply.seconds = quint8(frame[8]);
    reply.minutes = quint8(frame[9]);
    reply.hours = quint8(frame[10]);
    reply.day = quint8(frame[11]);
    reply.month = quint8(frame[12]);
    reply.year = 2000 + quint8(frame[13]);
    reply.raw = frame.sliced(4, 11).toByteArray();
    return reply;
}

QString diagnosticText(QByteArrayView frame)
{
    // A byte 0x0A becomes "0A ", so each byte takes three characters, the last one included.
    QString text;
    for (qsizetype i = kHeaderSize; i < frame.size(); ++i)
        text += QString::number(quint8(frame[i]), 16).toUpper().rightJustified(2, QLatin1Char('0')) + QLatin1Char(' ');
    return text;
}

int eventPageCount(int recordCount)
{
    // A ceiling division: 16 records need 1 page, and 17 need (17 + 15) / 16 = 2.
    return recordCount <= 0 ? 0 : (recordCount + kEventsPerPage - 1) / kEventsPerPage;
}

} // namespace LoggerFrames
