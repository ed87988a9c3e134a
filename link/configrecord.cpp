/*
 * Converts the network configuration between its struct form, the little-endian bytes sent to and
 * read from the device, and dotted address text. toBytes and fromBytes agree on the first 18
 * bytes; the 5 trailing bytes are written as zeros and ignored on reading.
 */
#include "link/configrecord.h"

#include <QStringList>

namespace {

void putU32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

quint32 u32At(QByteArrayView bytes, qsizetype at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(bytes[at + i])) << (8 * i);
    return v;
}

} // namespace

QByteArray ConfigRecord::toBytes() const
{
    QByteArray out;
    out.reserve(kWrittenSize);
    for (quint32 v : {ip, mask, gateway, ntp})
        putU32(out, v);
    out.append(char(txFilter & 0xFF));
    out.append(char(txFilter >> 8));
    // 23 − 18 = 5 zero bytes pad the written record.
    out.append(kWrittenSize - kReadSize, '\0');
    return out;
}

std::optional<ConfigRecord> ConfigRecord::fromBytes(QByteArrayView bytes)
{
    if (bytes.size() < kReadSize)
        return std::nullopt;
    ConfigRecord r;
    r.ip = u32At(bytes, 0);
    r.mask = u32At(bytes, 4);
    r.gateway = u32At(bytes, 8);
    r.ntp = u32At(bytes, 12);
    r.txFilter = quint16(quint8(bytes[16]) | (quint8(bytes[17]) << 8));
    return r;
}

QString ConfigRecord::addressText(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

quint32 ConfigRecord::parseAddress(const QString &text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    const QStringList parts = compact.split(QLatin1Char('.'));
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint part = i < parts.size() ? parts.at(i).toUInt(&ok) : 0;
        v = (v << 8) | (ok ? (part & 0xFF) : 0);
    }
    return v;
}
