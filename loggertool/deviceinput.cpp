#include "loggertool/deviceinput.h"

#include <QStringList>

namespace {

// Only ASCII digits count: QString's number parsing would also take "+1", " 1" or "0x".
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = 99;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v < base ? v : -1;
}

std::optional<uint> number(const QString &text, int base, qsizetype maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    uint value = 0;
    for (const QChar c : text) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * uint(base) + uint(digit);
    }
    return value;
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
        const std::optional<uint> n = number(part, 10, 3);
        if (!n || *n > 255)
            return std::nullopt;
        value = (value << 8) | *n;
    }
    return value;
}

std::optional<QByteArray> DeviceInput::mac(const QString &text)
{
    const QStringList pairs = text.trimmed().split(QLatin1Char(':'));
    if (pairs.size() != 6)
        return std::nullopt;
    QByteArray bytes;
    for (const QString &pair : pairs) {
        const std::optional<uint> n = pair.size() == 2 ? number(pair, 16, 2) : std::nullopt;
        if (!n)
            return std::nullopt;
        bytes.append(char(*n));
    }
    return bytes;
}
