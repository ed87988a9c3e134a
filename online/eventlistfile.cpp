#include "online/eventlistfile.h"

#include "model/cp1250.h"
#include "model/regularfile.h"
#include "model/safefilewriter.h"
#include "model/singleline.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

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
    QByteArray bytes;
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
    const QString text = Cp1250::decode(bytes);
    qsizetype start = 0;
    int number = 0;
    while (start < text.size()) {
        ++number;
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        if (stop > start) {
            result.lines.append(text.mid(start, stop - start));
            result.numbers.append(number);
        }
        start = next;
    }
    if (cut)
        result.stop = Stop{Stop::Why::TooLarge, number + 1, {}};
    return result;
}

QList<QStringView> splitFields(QStringView line, int maxFields)
{
    QList<QStringView> fields;
    qsizetype start = 0;
    while (fields.size() < maxFields) {
        const qsizetype hash = line.indexOf(QLatin1Char('#'), start);
        if (hash < 0)
            break;
        fields.append(line.mid(start, hash - start));
        start = hash + 1;
    }
    return fields;
}

QDateTime wallTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime zeroTime()
{
    return wallTime(QDate(1899, 12, 30), QTime(0, 0));
}

QString formatTime(const QDateTime &time)
{
    QByteArray out;
    appendTimeField(out, time);
    out.chop(1);
    return QString::fromLatin1(out);
}

std::optional<QDateTime> parseTime(QStringView text)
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
    at += 4;
    if (at == text.size())
        return wallTime(date, QTime(0, 0));
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (text.at(at) != QLatin1Char(' '))
        return std::nullopt;
    ++at;
    if (!shortNumber(text, at, QLatin1Char(':'), hour) || !digits(text, at, 2, minute))
        return std::nullopt;
    at += 2;
    if (at < text.size()) {
        if (text.at(at) != QLatin1Char(':') || !digits(text, at + 1, 2, second) || at + 3 != text.size())
            return std::nullopt;
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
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
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        field(QStringView(SingleLine::of(text.toString())));
        return;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *m_at++ = u < 0x80 ? char(u) : Cp1250::encodeUnit(u);
    }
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
    const auto two = [this](int v) {
        *m_at++ = char('0' + v / 10 % 10);
        *m_at++ = char('0' + v % 10);
    };
    int year = 0;
    int month = 0;
    int day = 0;
    // One calendar conversion for all three parts.
    time.date().getDate(&year, &month, &day);
    const QTime t = time.time();
    two(day);
    *m_at++ = '.';
    two(month);
    *m_at++ = '.';
    two(year / 100);
    two(year % 100);
    if (t.hour() != 0 || t.minute() != 0 || t.second() != 0) {
        *m_at++ = ' ';
        two(t.hour());
        *m_at++ = ':';
        two(t.minute());
        *m_at++ = ':';
        two(t.second());
    }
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

int numberOr0(QStringView text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

bool takeTime(const QList<QStringView> &fields, QDateTime &time)
{
    time = zeroTime();
    if (fields.size() < 3)
        return true;
    const std::optional<QDateTime> t = parseTime(fields.at(2));
    if (t)
        time = *t;
    return t.has_value();
}

} // namespace EventListFile
