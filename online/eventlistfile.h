#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The text files of the history and the battery list: code page 1250, CR LF,
// every field followed by "#" and not escaped, times as dd.MM.yyyy hh:mm:ss.
namespace EventListFile {

// A larger file is read only as far as this; its last partial line is dropped.
constexpr qint64 kMaxBytes = 32 * 1024 * 1024;

// The non-empty lines of the file; nullopt when it cannot be opened.
std::optional<QStringList> readLines(const QString &path);

// Field n is the text before the n-th "#"; text after the last "#" and fields
// past maxFields are dropped.
QList<QStringView> splitFields(QStringView line, int maxFields);

// The local wall-clock time of an entry, as the file keeps it: without a time
// zone, held as UTC so that no conversion runs when it is made or compared.
QDateTime wallTime(const QDate &date, const QTime &time);
inline QDateTime wallTime(const QDateTime &time)
{
    return wallTime(time.date(), time.time());
}

// The time written for an entry: the time part is left out at exactly 00:00:00.
QString formatTime(const QDateTime &time);
// What formatTime writes (day and month may have one digit, seconds may be left
// out); nullopt for anything else, an impossible date included.
std::optional<QDateTime> parseTime(QStringView text);
// The time of a line that has no time field: day 0 of the date-time counting, 30.12.1899.
QDateTime zeroTime();

// Writes the fields of one line straight into the file's bytes: a few
// hundred thousand lines are rewritten on every change of a long history.
class LineWriter final
{
public:
    // Room for fields whose texts hold textUnits UTF-16 units in all.
    LineWriter(QByteArray &out, qsizetype textUnits, int fields);
    ~LineWriter();
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;

    // Text in code page 1250 followed by "#".
    void field(QStringView text);
    void field(qint64 number);
    void timeField(const QDateTime &time);

private:
    QByteArray &m_out;
    char *m_at;
};

// One field alone (tests and small files).
void appendField(QByteArray &line, QStringView text);
void appendField(QByteArray &line, qint64 number);
void appendTimeField(QByteArray &line, const QDateTime &time);

// Replaces the file with the bytes, never leaving it half-written.
bool write(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);

// The local wall-clock time now, to the second: what the file keeps, so that
// the list in memory is what a reload would give.
QDateTime now();

// Field n (1-based) of split fields, empty when the line has fewer.
inline QStringView field(const QList<QStringView> &fields, int n)
{
    return n <= fields.size() ? fields.at(n - 1) : QStringView();
}
// A decimal number, 0 when the text is none.
int numberOr0(QStringView text);
// The time field (field 3 of both files): zero time when missing; false when
// present and not a time, which ends a load.
bool takeTime(const QList<QStringView> &fields, QDateTime &time);

// The entries of a file, each line parsed by parse(line, ok); a line that is
// not ok ends the load. A file that cannot be opened gives no entries.
template<typename T, typename Parse>
QList<T> loadEntries(const QString &path, Parse parse)
{
    QList<T> entries;
    if (const std::optional<QStringList> lines = readLines(path)) {
        entries.reserve(lines->size());
        for (const QString &line : *lines) {
            bool ok = true;
            T entry = parse(line, ok);
            if (!ok)
                break;
            entries.append(std::move(entry));
        }
    }
    return entries;
}

// Writes one line per entry with appendLine(bytes, entry).
template<typename T, typename AppendLine>
bool saveEntries(const QString &path, const QList<T> &entries, AppendLine appendLine)
{
    QByteArray bytes;
    bytes.reserve(entries.size() * 80);
    for (const T &e : entries)
        appendLine(bytes, e);
    return write(path, bytes);
}

} // namespace EventListFile
