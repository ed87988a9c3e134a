/*
 * Parses a typed IPv4 address and a MAC address field by field. Any text with the wrong number of
 * fields, or a field that is not strictly digits, is refused.
 */
#include "loggertool/deviceinput.h"

#include "model/decimaldigits.h"

#include <QStringList>

namespace {

// Only ASCII hex digits count: QByteArray::fromHex would skip anything else.
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

} // namespace

std::optional<quint32> DeviceInput::address(const QString &text)
{
    QString compact = text.simplified();
    compact.remove(QLatin1Char(' '));
    const QStringList parts = compact.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString &part : parts) {
        // Plain digits only: QString's number parsing would also take "+1" or "0x1".
        int n = 0;
        if (!parseDecimalDigits(part, n, 3) || n > 255)
            return std::nullopt;
        value = (value << 8) | quint32(n);
    }
    return value;
}

std::optional<QByteArray> DeviceInput::mac(const QString &text)
{
    // Only whitespace around the whole text is trimmed; a blank inside a pair fails the size or
    // digit check.
    const QStringList pairs = text.trimmed().split(QLatin1Char(':'));
    if (pairs.size() != 6)
        return std::nullopt;
    QByteArray bytes;
    for (const QString &pair : pairs) {
        if (pair.size() != 2 || !isHexDigit(pair.at(0)) || !isHexDigit(pair.at(1)))
            return std::nullopt;
        // Both characters are checked as hex, so fromHex yields exactly one byte and a success
        // always has six bytes.
        bytes.append(QByteArray::fromHex(pair.toLatin1()));
    }
    return bytes;
}
