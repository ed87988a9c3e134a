/*
 * Implements the typing rules as free functions with no shared state: serial number normalising,
 * conversion between minutes, seconds and milliseconds and 100 ms units, parsing of time texts,
 * button codes and type lookup.
 */
#include "model/editrules.h"

namespace EditRules {

namespace {

bool allHex(QStringView text)
{
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> checkSerial(const QString &typed, const std::optional<QString> &typePrefix)
{
    // Example: "1a2b3" with no prefix gives "x0" followed by "1A2B3".
    if (typed.size() == 5 && allHex(typed))
        return typePrefix.value_or(QStringLiteral("x0")) + typed.toUpper();
    // This check comes before the all-hex one because "x" is not a hex digit; "X" is stored as a
    // small "x".
    if (typed.size() == 7 && (typed.at(0) == QLatin1Char('x') || typed.at(0) == QLatin1Char('X'))
        && allHex(QStringView(typed).mid(1)))
        return QLatin1Char('x') + typed.mid(1).toUpper();
    if (typed.size() == 7 && allHex(typed))
        return typed.toUpper();
    return std::nullopt;
}

int timeUnits(const TimeParts &parts)
{
    // Round half to even on the hundreds.
    const int ms = std::max(parts.milliseconds, 0);
    // Example: 1250 ms gives hundreds 12 and rest 50, and 12 is even, so it stays 1200; 1350 gives
    // 13, which is odd, so it rounds to 1400.
    int hundreds = ms / 100;
    const int rest = ms % 100;
    if (rest > 50 || (rest == 50 && hundreds % 2 == 1))
        ++hundreds;
    const qint64 total = qint64(std::max(parts.minutes, 0)) * 60000 + qint64(std::max(parts.seconds, 0)) * 1000
        + qint64(hundreds) * 100;
    // The total is a whole number of hundreds, so the division is exact; negative parts count as
    // 0, and a zero time is raised to 1 unit.
    return int(std::clamp<qint64>(total / 100, 1, 0xFFFF));
}

TimeParts partsOf(int units)
{
    const qint64 t = qint64(units) * 100;
    // Example: 1234 units is 123400 ms, which gives 2 minutes, 3 seconds and 400 milliseconds.
    return TimeParts{int(t / 60000), int((t / 1000) % 60), int(t % 1000)};
}

std::optional<TimeParts> parseTimeText(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // The comma is searched for only after the colon.
    const qsizetype comma = text.indexOf(QLatin1Char(','), colon + 1);
    if (colon < 0 || comma < 0)
        return std::nullopt;
    bool okMin = false, okSec = false, okMs = false;
    TimeParts parts;
    parts.minutes = text.left(colon).toInt(&okMin);
    parts.seconds = text.mid(colon + 1, comma - colon - 1).toInt(&okSec);
    // Negative numbers pass here; timeUnits treats them as 0.
    parts.milliseconds = text.mid(comma + 1).toInt(&okMs);
    if (!okMin || !okSec || !okMs)
        return std::nullopt;
    return parts;
}

int buttonCode(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QChar c = text.at(0);
    // "0" and small letters fall through to 0.
    if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return 0;
}

QString hexDigit(int value)
{
    // Only the low four bits count, so 0x1A gives "A".
    return QString::number(value & 0xF, 16).toUpper();
}

int findType(const QList<TransmitterType> &types, const QString &name)
{
    // Searching from the end returns the last match.
    for (int i = int(types.size()) - 1; i >= 0; --i) {
        if (types.at(i).name == name)
            return i;
    }
    return -1;
}

} // namespace EditRules
