#pragma once

#include "link/eventrecord.h"
#include "model/userrecord.h"

#include <QList>

#include <QString>
#include <QStringList>

#include <optional>

class SylkWriter;

// Writes the listed events into a spreadsheet, each with the user number and
// the comments of the user records of a data file that match it.
namespace EventExport {

// What the user records say about one event line.
struct UserFields {
    int userId = 0;
    QString comments[4];
};

// A record matches when its code equals characters 3-7 of the line's
// transmitter code and its button digit shares a set bit with the line's
// (both read as one hexadecimal digit, 0 when they are none). The user number
// is the first non-zero one among the matches, each comment the first non-empty one.
UserFields match(const RecordList &records, const QString &line);

// Row 1 holds the titles, row r + 1 the line r. A line's time becomes a
// date-time cell when it reads as one, else a text cell. events are the records
// the lines were formed from, line for line: an event whose stored time is no
// time of day (a field cut to two characters in its line) keeps its time as
// text even when the line's text reads as a valid time. Throws SylkError.
void write(SylkWriter &writer, const QStringList &lines, const RecordList &records,
           const QList<EventRecord> &events = {});

// Writes the spreadsheet file; the reason when it could not be written.
std::optional<QString> writeFile(const QString &path, const QStringList &lines, const RecordList &records,
                                 const QList<EventRecord> &events = {});

} // namespace EventExport
