/*
 * Builds receiver command records as uppercase hexadecimal text and decides from their type digit
 * whether a data line follows.
 */
#include "link/commandrecord.h"

namespace CommandRecord {

namespace {

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // Lowercase letters and any other character count as zero in the sum.
    return 0;
}

} // namespace

QString checksum(const QString &record)
{
    unsigned sum = 0;
    // Position 1 is the ":"; even positions are high nibbles.
    for (qsizetype i = 0; i < record.size(); ++i) {
        // Example ":01": ':' is position 1 and adds 0, '0' at position 2 adds 0 × 16, '1' at
        // position 3 adds 1; the sum is 1, so the checksum is 256 − 1 = 255, "FF".
        const int position = int(i) + 1;
        const int v = digitValue(record.at(i));
        sum += (position % 2 == 0) ? unsigned(v) * 16 : unsigned(v);
    }
    sum &= 0xFF;
    return hex(int((256 - sum) & 0xFF), 2);
}

QChar typeChar(const QString &record)
{
    return record.size() >= 9 ? record.at(8) : QChar();
}

bool isReadType(QChar type, bool wakeUpMode)
{
    if (type == QLatin1Char('1') || type == QLatin1Char('7') || type == QLatin1Char('9'))
        return true;
    return wakeUpMode && type == QLatin1Char('B');
}

QString hex(int value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

} // namespace CommandRecord
