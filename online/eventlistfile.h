#pragma once

#include "online/linefields.h"
#include "model/textpool.h"
#include "online/userfields.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// The text files of the history and the battery list: code page 1250, CR LF,
// every field followed by "#" and not escaped, times as dd.MM.yyyy hh:mm:ss.
namespace EventListFile {

// A larger file is read only as far as this; its last partial line is dropped.
constexpr qint64 kMaxBytes = 32 * 1024 * 1024;

// Why a load ended before the end of its file, and where.
struct Stop {
    enum class Why { CannotRead, BadTime, TooLarge };
    Why why = Why::CannotRead;
    int line = 0;   // the first line of the file not loaded, counted from 1; 0 for CannotRead
    QString reason; // CannotRead: the refusal, naming the file

    friend bool operator==(const Stop &, const Stop &) = default;
};

// The non-empty lines of a file with their line numbers. A missing file has
// none and no stop; a file that is there but cannot be read (a FIFO, a folder,
// no permission) is refused without waiting on it.
struct FileLines {
    QByteArray bytes;             // the file's bytes as read; the lines are views into them
    QList<QByteArrayView> lines;  // without their line ends, in code page 1250
    QList<int> numbers;           // the line number of each line in the file, from 1
    std::optional<Stop> stop;
    // Every line ends in CR LF, holds no other CR and none is empty: lines that are
    // each as a store writes them make up bytes exactly.
    bool linesAsWritten = false;
};
FileLines readLines(const QString &path);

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
// out); nullopt for anything else, an impossible date included. asWritten, when
// given, is cleared unless the text is exactly what formatTime gives.
std::optional<QDateTime> parseTime(QStringView text, bool *asWritten = nullptr);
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
    // Line breaks become blanks as in SingleLine::of: a field never ends its line.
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

// A decimal number, 0 when the text is none. asWritten, when given, is cleared
// unless the text is the number as a store writes it.
int numberOr0(QStringView text, bool *asWritten = nullptr);
int numberOr0(QByteArrayView field, bool *asWritten = nullptr);
// The time field (field 3 of both files): zero time when missing; false when
// present and not a time, which ends a load. asWritten as for parseTime.
bool takeTime(const LineFields &fields, QDateTime &time, bool *asWritten = nullptr);

// The user texts of an entry as the file keeps them: each on one line.
void keepOnOneLine(UserFields &user);

// The entries of a file and where the load stopped, when it did.
template<typename T>
struct Loaded {
    QList<T> entries;
    std::optional<Stop> stop;
    // The file's bytes when a store of the entries would write exactly them; else null.
    QByteArray asWritten;
};

// The entries of a file, each line parsed by parse(line, texts, ok, asWritten);
// a line that is not ok ends the load, a line that a store would write otherwise
// clears asWritten. A file that cannot be read gives no entries. The list has
// room in front for the entries that are added next.
template<typename T, typename Parse>
Loaded<T> loadEntries(const QString &path, Parse parse)
{
    FileLines file = readLines(path);
    Loaded<T> loaded;
    loaded.stop = file.stop;
    constexpr qsizetype room = 64;
    loaded.entries.reserve(room + file.lines.size());
    loaded.entries.resize(room);
    TextPool texts;
    bool asWritten = file.linesAsWritten && !file.stop;
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        bool ok = true;
        T entry = parse(file.lines.at(i), texts, ok, asWritten);
        if (!ok) {
            loaded.stop = Stop{Stop::Why::BadTime, file.numbers.at(i), {}};
            asWritten = false;
            break;
        }
        loaded.entries.append(std::move(entry));
    }
    // Removing from the front leaves the room there.
    loaded.entries.remove(0, room);
    if (asWritten)
        loaded.asWritten = std::move(file.bytes);
    return loaded;
}

// Lets go of a list about to be replaced, before its successor is read: the
// new entries then take the memory the old ones held instead of fresh pages,
// each of which costs a page fault.
template<typename T>
void releaseList(QList<T> &list)
{
    list = QList<T>();
}

// The bytes of the file: one line per entry with appendLine(bytes, entry).
template<typename T, typename AppendLine>
QByteArray encodeEntries(const QList<T> &entries, AppendLine appendLine)
{
    QByteArray bytes;
    bytes.reserve(entries.size() * 80);
    for (const T &e : entries)
        appendLine(bytes, e);
    return bytes;
}

} // namespace EventListFile
