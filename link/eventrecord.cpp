/*
 * Decodes one 16-byte event record field by field, skipping byte 6; eventHex renders the four
 * event bytes as the text from which the button digit and code are cut.
 */
#include "link/eventrecord.h"

std::optional<EventRecord> EventRecord::fromBytes(QByteArrayView bytes)
{
    if (bytes.size() < kSize)
        return std::nullopt;
    EventRecord r;
    r.seconds = quint8(bytes[0]);
    r.minutes = quint8(bytes[1]);
    r.hours = quint8(bytes[2]);
    r.day = quint8(bytes[3]);
    r.month = quint8(bytes[4]);
    r.year = 2000 + quint8(bytes[5]);
    for (int i = 0; i < 4; ++i) {
        r.event[i] = quint8(bytes[7 + i]);
        r.extra[i] = quint8(bytes[11 + i]);
    }
    r.battery = quint8(bytes[15]);
    return r;
}

QString EventRecord::eventHex() const
{
    QString text;
    // Each byte gives exactly two digits, so 0x0A becomes "0A".
    for (quint8 b : event)
        text += QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return text;
}
