#include "online/eventlistfile.h"

#include "model/cp1250.h"
#include "model/regularfile.h"
#include "model/safefilewriter.h"
#include "model/singleline.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace {

// Parses exactly the digits of text[at .. at+count) as a number; false when one is not a digit.
bool digits(QStringView text, qsizetype at, qsizetype count, int &value)
{
    if (count < 1 || at + count > text.size())
        return false;
    value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

// One or two digits up to the separator; moves at past the separator.
bool shortNumber(QStringView text, qsizetype &at, QChar separator, int &value)
{
    const qsizetype end = text.indexOf(separator, at);
    if (end < 0 || end - at > 2 || !digits(text, at, end - at, value))
        return false;
    at = end + 1;
    return true;
}

// A field's text converted on the stack when it is short, as numbers and times are.
class ShortText
{
public:
    explicit ShortText(QByteArrayView bytes)
    {
        if (bytes.size() > qsizetype(m_units.size())) {
            m_long = Cp1250::decode(bytes);
            m_view = m_long;
            return;
        }
        for (qsizetype i = 0; i < bytes.size(); ++i)
            m_units[std::size_t(i)] = Cp1250::decodeByte(bytes.at(i)).unicode();
        m_view = QStringView(m_units.data(), bytes.size());
    }
    QStringView view() const { return m_view; }

private:
    std::array<char16_t, 32> m_units;
    QString m_long;
    QStringView m_view;
};

// The parts of a time held as UTC from its milliseconds, without the calendar
// conversions of QDate: a store writes a time for every entry. False for other
// times, which take the slow way.
bool civilTime(const QDateTime &time, int &year, int &month, int &day, int &hour, int &minute, int &second)
{
    if (time.timeSpec() != Qt::UTC || !time.isValid())
        return false;
    constexpr qint64 msPerDay = 86400000;
    const qint64 ms = time.toMSecsSinceEpoch();
    const qint64 days = ms >= 0 ? ms / msPerDay : -((-ms + msPerDay - 1) / msPerDay);
    const qint64 inDay = ms - days * msPerDay;
    // Days since 1 March of year 0 of the proleptic Gregorian calendar, in eras of 400 years.
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shifted = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = int(shifted < 10 ? shifted + 3 : shifted - 9);
    const qint64 y = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // Before year 1 the calendars count years differently.
    if (y < 1 || y > 9999)
        return false;
    year = int(y);
    hour = int(inDay / 3600000);
    minute = int(inDay / 60000 % 60);
    second = int(inDay / 1000 % 60);
    return true;
}

// The time as formatTime gives it, at most 19 characters; returns its end.
char *writeTime(char *out, const QDateTime &time)
{
    const auto two = [&out](int v) {
        *out++ = char('0' + v / 10 % 10);
        *out++ = char('0' + v % 10);
    };
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!civilTime(time, year, month, day, hour, minute, second)) {
        // One calendar conversion for all three parts.
        time.date().getDate(&year, &month, &day);
        const QTime t = time.time();
        hour = t.hour();
        minute = t.minute();
        second = t.second();
    }
    two(day);
    *out++ = '.';
    two(month);
    *out++ = '.';
    two(year / 100);
    two(year % 100);
    if (hour != 0 || minute != 0 || second != 0) {
        *out++ = ' ';
        two(hour);
        *out++ = ':';
        two(minute);
        *out++ = ':';
        two(second);
    }
    return out;
}

// Whole digits at text[at .. at+count); -1 when one is not a digit.
int digitsAt(QByteArrayView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Days from 1 January 1970 to a valid date of the proleptic Gregorian calendar.
qint64 daysFromCivil(int year, int month, int day)
{
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool validDate(int year, int month, int day)
{
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A time exactly as a store writes it ("dd.MM.yyyy hh:mm:ss", or the date alone at
// midnight), read straight from its bytes: a long history holds one on every line.
// nullopt for any other text, which then takes the general way.
std::optional<QDateTime> writtenTime(QByteArrayView text, bool *asWritten)
{
    if ((text.size() != 10 && text.size() != 19) || text.at(2) != '.' || text.at(5) != '.')
        return std::nullopt;
    const int day = digitsAt(text, 0, 2);
    const int month = digitsAt(text, 3, 2);
    const int year = digitsAt(text, 6, 4);
    if (day < 0 || month < 0 || year < 0 || !validDate(year, month, day))
        return std::nullopt;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (text.size() == 19) {
        if (text.at(10) != ' ' || text.at(13) != ':' || text.at(16) != ':')
            return std::nullopt;
        hour = digitsAt(text, 11, 2);
        minute = digitsAt(text, 14, 2);
        second = digitsAt(text, 17, 2);
        if (hour < 0 || minute < 0 || second < 0 || hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        // Midnight is written as the date alone.
        if (asWritten && hour == 0 && minute == 0 && second == 0)
            *asWritten = false;
    }
    const qint64 ms = ((daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * qint64(60000) + second * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

} // namespace

namespace EventListFile {

FileLines readLines(const QString &path)
{
    FileLines result;
    if (!QFileInfo::exists(path))
        return result;
    QFile file;
    if (const std::optional<QString> refused = RegularFile::openForReading(file, path)) {
        result.stop = Stop{Stop::Why::CannotRead, 0, *refused};
        return result;
    }
    QByteArray &bytes = result.bytes;
    bytes.reserve(qMin(file.size(), kMaxBytes) + 1);
    std::array<char, 65536> chunk;
    qint64 got = 0;
    while (bytes.size() <= kMaxBytes && (got = file.read(chunk.data(), qint64(chunk.size()))) > 0)
        bytes.append(chunk.data(), got);
    const bool cut = bytes.size() > kMaxBytes;
    if (cut) {
        // Only lines that end within the limit are whole.
        const qsizetype lastEnd = bytes.lastIndexOf('\n', kMaxBytes - 1);
        bytes.truncate(lastEnd < 0 ? 0 : lastEnd + 1);
    }
    // One line per entry in a long history: room for them all at once.
    const qsizetype expected = bytes.size() / 48 + 16;
    result.lines.reserve(expected);
    result.numbers.reserve(expected);
    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    bool asWritten = !cut;
    const char *start = begin;
    int number = 0;
    while (start != end) {
        ++number;
        const auto *lf = static_cast<const char *>(std::memchr(start, '\n', std::size_t(end - start)));
        const char *const next = lf ? lf + 1 : end;
        const char *stop = lf ? lf : end;
        if (stop != start && stop[-1] == '\r')
            --stop;
        // A store ends every line, none of them empty, with CR LF.
        asWritten = asWritten && stop != start && stop + 2 == next;
        if (stop != start) {
            result.lines.append(QByteArrayView(start, stop));
            result.numbers.append(number);
        }
        start = next;
    }
    // ... and writes no other CR.
    for (const char *cr = begin; asWritten && cr != end; ++cr) {
        cr = static_cast<const char *>(std::memchr(cr, '\r', std::size_t(end - cr)));
        if (!cr)
            break;
        asWritten = cr + 1 != end && cr[1] == '\n';
    }
    result.linesAsWritten = asWritten;
    if (cut)
        result.stop = Stop{Stop::Why::TooLarge, number + 1, {}};
    return result;
}

QDateTime wallTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime zeroTime()
{
    // Every line of a list starts from it: made once.
    static const QDateTime zero = wallTime(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

QString formatTime(const QDateTime &time)
{
    QByteArray out;
    appendTimeField(out, time);
    out.chop(1);
    return QString::fromLatin1(out);
}

std::optional<QDateTime> parseTime(QStringView text, bool *asWritten)
{
    qsizetype at = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    if (!shortNumber(text, at, QLatin1Char('.'), day) || !shortNumber(text, at, QLatin1Char('.'), month)
        || !digits(text, at, 4, year))
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    // A store writes two-digit days and months, and a time only when it is not midnight, with seconds.
    const bool dateAsWritten = at == 6;
    at += 4;
    if (at == text.size()) {
        if (asWritten)
            *asWritten = *asWritten && dateAsWritten;
        return wallTime(date, QTime(0, 0));
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (text.at(at) != QLatin1Char(' '))
        return std::nullopt;
    ++at;
    const qsizetype hourAt = at;
    if (!shortNumber(text, at, QLatin1Char(':'), hour) || !digits(text, at, 2, minute))
        return std::nullopt;
    const bool hourAsWritten = at == hourAt + 3;
    at += 2;
    const bool withSeconds = at < text.size();
    if (withSeconds) {
        if (text.at(at) != QLatin1Char(':') || !digits(text, at + 1, 2, second) || at + 3 != text.size())
            return std::nullopt;
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    if (asWritten) {
        *asWritten = *asWritten && dateAsWritten && hourAsWritten && withSeconds
            && (hour != 0 || minute != 0 || second != 0);
    }
    return wallTime(date, time);
}

LineWriter::LineWriter(QByteArray &out, qsizetype textUnits, int fields)
    : m_out(out)
{
    // Numbers take at most 20 characters, a time 19, every field its "#", then CR LF.
    const qsizetype at = out.size();
    const qsizetype need = at + textUnits + qsizetype(fields) * 21 + 2;
    if (out.capacity() < need)
        out.reserve(std::max(need, 2 * out.capacity()));
    out.resize(need);
    m_at = out.data() + at;
}

LineWriter::~LineWriter()
{
    *m_at++ = '\r';
    *m_at++ = '\n';
    m_out.truncate(m_at - m_out.constData());
}

void LineWriter::field(QStringView text)
{
    m_at = Cp1250::encodeSingleLine(m_at, text);
    *m_at++ = '#';
}

void LineWriter::field(qint64 number)
{
    char digits[24];
    int n = 0;
    quint64 v = number < 0 ? 0 - quint64(number) : quint64(number);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (number < 0)
        digits[n++] = '-';
    while (n > 0)
        *m_at++ = digits[--n];
    *m_at++ = '#';
}

void LineWriter::timeField(const QDateTime &time)
{
    m_at = writeTime(m_at, time);
    *m_at++ = '#';
}

namespace {

// Writes one field through a writer and takes off the line end it adds.
template<typename Write>
void appendOne(QByteArray &line, qsizetype units, Write write)
{
    {
        LineWriter w(line, units, 1);
        write(w);
    }
    line.chop(2);
}

} // namespace

void appendField(QByteArray &line, QStringView text)
{
    appendOne(line, text.size(), [text](LineWriter &w) { w.field(text); });
}

void appendField(QByteArray &line, qint64 number)
{
    appendOne(line, 0, [number](LineWriter &w) { w.field(number); });
}

void appendTimeField(QByteArray &line, const QDateTime &time)
{
    appendOne(line, 0, [&time](LineWriter &w) { w.timeField(time); });
}

bool write(const QString &path, const QByteArray &bytes, QString *errorText)
{
    return SafeFileWriter::writeFile(path, bytes, errorText);
}

QDateTime now()
{
    const QDateTime t = QDateTime::currentDateTime();
    const QTime time = t.time();
    return wallTime(t.date(), QTime(time.hour(), time.minute(), time.second()));
}

void keepOnOneLine(UserFields &user)
{
    for (QString *text : {&user.user1, &user.user2, &user.user3, &user.user4})
        *text = SingleLine::of(std::move(*text));
}

int numberOr0(QStringView text, bool *asWritten)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (asWritten && *asWritten) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, ok ? v : 0).ptr;
        *asWritten = text == QLatin1StringView(digits, end - digits);
    }
    return ok ? v : 0;
}

int numberOr0(QByteArrayView field, bool *asWritten)
{
    // Plain digits need no conversion; as a store writes them they have no leading zero.
    if (!field.isEmpty() && field.size() <= 9) {
        unsigned value = 0;
        bool digitsOnly = true;
        for (const char c : field) {
            digitsOnly = digitsOnly && c >= '0' && c <= '9';
            value = value * 10 + unsigned(c - '0');
        }
        if (digitsOnly) {
            if (asWritten)
                *asWritten = *asWritten && (field.size() == 1 || field.front() != '0');
            return int(value);
        }
    }
    return numberOr0(ShortText(field).view(), asWritten);
}

bool takeTime(const LineFields &fields, QDateTime &time, bool *asWritten)
{
    time = zeroTime();
    if (fields.size() < 3) {
        if (asWritten)
            *asWritten = false;
        return true;
    }
    if (const std::optional<QDateTime> written = writtenTime(fields.at(3), asWritten)) {
        time = *written;
        return true;
    }
    const std::optional<QDateTime> t = parseTime(ShortText(fields.at(3)).view(), asWritten);
    if (t)
        time = *t;
    return t.has_value();
}

} // namespace EventListFile
