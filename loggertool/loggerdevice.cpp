/*
 * Converts discovery datagrams into LoggerDevice values, and six MAC bytes to and from their
 * colon-separated text; the helpers read little-endian words and lenient hex digits.
 */
#include "loggertool/loggerdevice.h"

#include <QStringList>

namespace {

quint32 u32At(QByteArrayView bytes, qsizetype at)
{
    quint32 v = 0;
    // The byte at the given offset goes to the lowest bits, so 01 02 03 04 read as 0x04030201.
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(bytes[at + i])) << (8 * i);
    return v;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return 0xF;
}

} // namespace

QByteArray LoggerDevice::request()
{
    return QByteArray(kRequestSize, '\0');
}

std::optional<LoggerDevice> LoggerDevice::fromAnswer(QByteArrayView datagram)
{
    if (datagram.size() < kRequestSize)
        return std::nullopt;
    const QByteArrayView mac = datagram.first(6);
    if (mac == QByteArrayView("\0\0\0\0\0\0", 6))
        return std::nullopt;
    LoggerDevice device;
    device.mac = macText(mac);
    // The address, mask and gateway words start at bytes 6, 10 and 14.
    device.ip = u32At(datagram, 6);
    device.mask = u32At(datagram, 10);
    device.gateway = u32At(datagram, 14);
    return device;
}

QString LoggerDevice::macText(QByteArrayView bytes)
{
    QStringList parts;
    // Only the first six bytes are written, and fewer bytes give fewer groups.
    for (const char b : bytes.first(qMin<qsizetype>(6, bytes.size())))
        parts << QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

QByteArray LoggerDevice::parseMac(const QString &text)
{
    QByteArray out;
    for (int i = 0; i < 6; ++i) {
        // The pairs start every three characters, at 0, 3, 6 and so on, so the separator between
        // them is never read.
        const qsizetype at = qsizetype(i) * 3;
        const int hi = hexValue(text.size() > at ? text.at(at) : QLatin1Char('F'));
        const int lo = hexValue(text.size() > at + 1 ? text.at(at + 1) : QLatin1Char('F'));
        out.append(char(hi * 16 + lo));
    }
    return out;
}
