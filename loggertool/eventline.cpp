/*
 * Formats one stored event as a fixed-column line, repairing its date first. It also provides the
 * column cut and the time check that the list and the export use to read the lines back.
 */
#include "loggertool/eventline.h"

#include <QTime>

namespace EventLine {

namespace {

// Two digits always, so that the columns never shift.
QString two(int value)
{
    // Truncation is on, so 123 becomes "12" and 7 becomes "07".
    return QString::number(value).rightJustified(2, QLatin1Char('0'), true);
}

QString hex2(quint8 value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

Date repairedDate(int day, int month, int year)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        month = 1;
    if (day < 1)
        day = 1;
    // Any year divisible by 4 gets a 29-day February, so day 30 of month 2 in 2100 becomes 29.
    const int length = month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
    return {qMin(day, length), month, year};
}

QString format(int number, const EventRecord &r)
{
    const Date date = repairedDate(r.day, r.month, r.year);
    QString line = QString::number(number).rightJustified(5, QLatin1Char(' '));
    line += QLatin1Char(' ') + two(date.day) + QLatin1Char('.') + two(date.month) + QLatin1Char('.')
        + QString::number(date.year).rightJustified(4, QLatin1Char('0'));
    line += QLatin1Char(' ') + two(r.hours) + QLatin1Char(':') + two(r.minutes) + QLatin1Char(':') + two(r.seconds);
    line += QStringLiteral("   ") + r.eventHex() + QStringLiteral("  ");
    for (const quint8 b : r.extra)
        line += hex2(b) + QLatin1Char(':');
    line += QStringLiteral("  ") + hex2(r.battery);
    return line;
}

bool hasRealTime(const EventRecord &r)
{
    return QTime::isValid(r.hours, r.minutes, r.seconds);
}

QString columns(const QString &line, int first, int length)
{
    // A short line gives what remains of it, padded with blanks: columns("ab", 2, 3) returns "b
    // ".
    return line.mid(first - 1, length).leftJustified(length, QLatin1Char(' '));
}

} // namespace EventLine
