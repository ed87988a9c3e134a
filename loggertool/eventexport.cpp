/*
 * Writes formatted event lines into a SYLK spreadsheet. Row 1 holds the titles, and each line
 * becomes a row of fields cut from fixed columns. User records matched by code and button add a
 * user number and four comments. writeFile creates, fills and finishes the writer, turning a
 * SylkError into its message.
 */
#include "loggertool/eventexport.h"

#include "loggertool/eventline.h"
#include "loggertool/loggertexts.h"
#include "sylk/sylkerror.h"
#include "sylk/sylkwriter.h"

#include <QDateTime>

namespace EventExport {

namespace {

int hexDigit(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 16);
    // Only a trimmed text of a single hex digit counts: "A" gives 10, while "", " " or "12" give
    // 0.
    return ok && text.trimmed().size() == 1 ? v : 0;
}

void writeTitles(SylkWriter &writer)
{
    const QStringList titles = {LoggerTexts::columnPosition(), LoggerTexts::columnTime(), LoggerTexts::columnCode(),
                                LoggerTexts::columnButtons(),  LoggerTexts::columnExtra(), LoggerTexts::columnBattery()};
    for (int c = 0; c < titles.size(); ++c)
        writer.writeText(1, c + 1, titles.at(c));
    // Column 7 stays empty; the user number goes to column 8 and the comments to columns 9-12.
    writer.writeText(1, 8, LoggerTexts::columnUserId());
    for (int n = 1; n <= 4; ++n)
        writer.writeText(1, 8 + n, LoggerTexts::columnComment(n));
}

void writeLine(SylkWriter &writer, int row, const QString &line, const RecordList &records, bool realTime)
{
    bool ok = false;
    // A position that does not read as a number is written as its text.
    const int position = EventLine::columns(line, 1, 5).trimmed().toInt(&ok);
    if (ok)
        writer.writeNumber(row, 1, position);
    else
        writer.writeText(row, 1, EventLine::columns(line, 1, 5));

    const QString when = EventLine::columns(line, 7, 19);
    const QDateTime time = QDateTime::fromString(when, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (realTime && time.isValid())
        writer.writeDateTime(row, 2, SylkWriter::dateTimeValue(time));
    else
        writer.writeText(row, 2, when);

    writer.writeText(row, 3, EventLine::columns(line, 30, 7));
    writer.writeText(row, 4, EventLine::columns(line, 29, 1));
    writer.writeText(row, 5, EventLine::columns(line, 39, 11));
    // An odd battery value, such as "01", writes the low-battery text; an even or unreadable one
    // leaves the cell empty.
    const int battery = EventLine::columns(line, 53, 2).toInt(&ok, 10);
    writer.writeText(row, 6, ok && battery % 2 != 0 ? LoggerTexts::lowBattery() : QString());

    const UserFields user = match(records, line);
    writer.writeNumber(row, 8, user.userId);
    for (int n = 0; n < 4; ++n)
        writer.writeText(row, 9 + n, user.comments[n]);
}

} // namespace

UserFields match(const RecordList &records, const QString &line)
{
    UserFields fields;
    const QString code = EventLine::columns(line, 32, 5);
    const int buttons = hexDigit(EventLine::columns(line, 29, 1));
    for (const UserRecord &record : records) {
        // Buttons compare as bit sets. Record button 2 matches a line with 3 (2 & 3 = 2) but not
        // one with 1.
        if (record.code != code || (hexDigit(record.button) & buttons) == 0)
            continue;
        // A later match only fills a user number that is still 0 or a comment that is still empty.
        if (fields.userId == 0)
            fields.userId = record.userId;
        const QString *comments[4] = {&record.user1, &record.user2, &record.user3, &record.user4};
        for (int n = 0; n < 4; ++n) {
            if (fields.comments[n].isEmpty())
                fields.comments[n] = *comments[n];
        }
    }
    return fields;
}

void write(SylkWriter &writer, const QStringList &lines, const RecordList &records, const QList<EventRecord> &events)
{
    writeTitles(writer);
    for (qsizetype r = 0; r < lines.size(); ++r) {
        // Lines beyond the given events count as having a real time. With no events at all, every
        // readable time becomes a date-time cell.
        const bool realTime = r >= events.size() || EventLine::hasRealTime(events.at(r));
        writeLine(writer, int(r) + 2, lines.at(r), records, realTime);
    }
}

std::optional<QString> writeFile(const QString &path, const QStringList &lines, const RecordList &records,
                                 const QList<EventRecord> &events)
{
    try {
        SylkWriter writer(path);
        write(writer, lines, records, events);
        writer.finish();
    } catch (const SylkError &error) {
        return error.message();
    }
    return std::nullopt;
}

} // namespace EventExport
