/*
 * Reads and writes the monitoring file as text lines. read takes the lines through TextFile and
 * hands them to parse, which checks the header and then takes each non-empty line as a message's
 * settings, followed by one activating and one deactivating event line. lines builds the same
 * layout back from the messages, and write passes it to TextFile. Every field ends with '#', so
 * settings and event lines both split through fieldsOf. A load that meets an event line without
 * its prefix stops and returns the messages read up to then.
 */
#include "monitor/monitorfile.h"

#include "model/textfile.h"

namespace MonitorFile {

namespace {

constexpr QLatin1String kActive("Active:");
constexpr QLatin1String kDeactive("Deactive:");
constexpr QLatin1String kEnd("end");
// Font size used when the size field is missing or is not a number.
constexpr int kDefaultSize = 8;

// Empty, non-numeric or out-of-range text gives the fallback; for example "12" gives 12 and ""
// gives fallback.
int numberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

// Fields ended by "#"; whatever follows the last "#" is not a field.
QStringList fieldsOf(QStringView text)
{
    QStringList fields;
    qsizetype start = 0;
    // For example "1#Fire#2#" gives "1", "Fire", "2"; "a#b" gives only "a"; text with no '#' gives
    // an empty list.
    for (qsizetype hash = text.indexOf(QLatin1Char('#')); hash >= 0; hash = text.indexOf(QLatin1Char('#'), start)) {
        fields.append(text.mid(start, hash - start).toString());
        start = hash + 1;
    }
    return fields;
}

MonitorMessage messageOf(const QString &line)
{
    const QStringList f = fieldsOf(line);
    // QStringList::value makes a missing field an empty string, so short lines turn into fallbacks
    // and false flags instead of failing.
    const auto field = [&f](int k) { return f.value(k); };
    MonitorMessage m;
    m.number = numberOr(field(0), 0);
    m.text = field(1);
    m.colour = numberOr(field(2), 0);
    m.size = numberOr(field(3), kDefaultSize);
    m.sound = numberOr(field(4), 0);
    m.soundFile = field(5);
    m.picture = field(6);
    // Only exactly "1" turns a flag on; "0", empty or any other text leaves it off.
    m.blink = field(7) == QLatin1String("1");
    m.bringToFront = field(8) == QLatin1String("1");
    m.window = field(9) == QLatin1String("1");
    return m;
}

// Groups of serial, button and "n"; a group is not closed until its "n" comes.
QList<MonitorEvent> eventsOf(QStringView rest)
{
    QList<MonitorEvent> events;
    // place is the position in the current group: 0 expects a serial, 1 a button, 2 waits for "n"
    // and skips any other field. For example "A123456#3#n#end" gives one event, and "end" is
    // dropped because no '#' follows it.
    int place = 0;
    for (const QString &field : fieldsOf(rest)) {
        switch (place) {
        case 0:
            events.append(MonitorEvent{field, QString(), {}});
            place = 1;
            break;
        case 1:
            events.last().button = field;
            place = 2;
            break;
        default:
            if (field == QLatin1String("n"))
                place = 0;
            break;
        }
    }
    return events;
}

} // namespace

ReadResult parse(const QStringList &lines)
{
    ReadResult result;
    // An empty list or a first line other than the exact header reads nothing.
    if (lines.isEmpty() || lines.constFirst() != kHeader) {
        result.outcome = ReadResult::Outcome::WrongHeader;
        result.message = UserMessage::fromEntry(82);
        return result;
    }
    // Returns a copy of result, so the messages gathered so far go back with the Stopped outcome,
    // including the one whose event line did not fit.
    const auto stop = [&result] {
        result.outcome = ReadResult::Outcome::Stopped;
        result.message = UserMessage::fromText(kStopText);
        return result;
    };
    const qsizetype count = lines.size();
    qsizetype at = 1;
    while (at < count) {
        const QString &line = lines.at(at++);
        // Blank lines between messages are skipped; only a non-empty line starts a message.
        if (line.isEmpty())
            continue;
        result.messages.append(messageOf(line));
        MonitorMessage &m = result.messages.last();
        // A missing line reads as an empty one.
        const QString active = at < count ? lines.at(at++) : QString();
        if (!active.startsWith(kActive))
            return stop();
        // The events start right after the prefix; "Active:end" gives an empty list.
        m.activating = eventsOf(QStringView(active).mid(kActive.size()));
        const QString deactive = at < count ? lines.at(at++) : QString();
        if (!deactive.startsWith(kDeactive))
            return stop();
        m.deactivating = eventsOf(QStringView(deactive).mid(kDeactive.size()));
    }
    // A header with nothing after it loads as an empty monitoring.
    result.outcome = ReadResult::Outcome::Loaded;
    return result;
}

ReadResult read(const QString &path)
{
    const TextFile::ReadResult file = TextFile::read(path);
    // A file refused as too large gets the same outcome and entry as a wrong header.
    if (file.error == TextFile::ReadError::TooLarge) {
        // Far larger than any monitoring: not one of ours.
        ReadResult result;
        result.outcome = ReadResult::Outcome::WrongHeader;
        result.message = UserMessage::fromEntry(82);
        return result;
    }
    ReadResult result;
    // A missing or unreadable file is passed over in silence; what is no file at all
    // (a FIFO, a device, a folder) is never waited on and is named with the reason.
    if (file.error == TextFile::ReadError::NotRegularFile)
        result.message = UserMessage::fromEntry(80, file.reason);
    // Every other read failure keeps the default CannotOpen outcome; only the non-regular case
    // carries a message.
    if (!file.ok())
        return result;
    return parse(file.lines);
}

QString settingsLine(const MonitorMessage &m)
{
    // Each flag brings its own '#', so all ten fields are closed and fieldsOf sees the last one.
    // For example number 1, text "Fire", colour 1, size 8, sound 0, no files and no flags gives
    // "1#Fire#1#8#0###0#0#0#".
    const auto flag = [](bool on) { return on ? QStringLiteral("1#") : QStringLiteral("0#"); };
    const QChar hash = QLatin1Char('#');
    return QString::number(m.number) + hash + m.text + hash + QString::number(m.colour) + hash
        + QString::number(m.size) + hash + QString::number(m.sound) + hash + m.soundFile + hash + m.picture + hash
        + flag(m.blink) + flag(m.bringToFront) + flag(m.window);
}

QString eventLine(QLatin1String prefix, const QList<MonitorEvent> &events)
{
    // Each event is written as serial#button#n#, then "end", which reading drops because no '#'
    // follows it.
    QString line = prefix;
    for (const MonitorEvent &e : events)
        line += e.serial + QLatin1Char('#') + e.button + QStringLiteral("#n#");
    return line + kEnd;
}

QStringList lines(const QList<MonitorMessage> &messages)
{
    QStringList out;
    // One header line plus three lines per message.
    out.reserve(1 + 3 * messages.size());
    out.append(kHeader);
    for (const MonitorMessage &m : messages) {
        out.append(settingsLine(m));
        out.append(eventLine(kActive, m.activating));
        out.append(eventLine(kDeactive, m.deactivating));
    }
    return out;
}

bool write(const QString &path, const QList<MonitorMessage> &messages, QString *errorText)
{
    return TextFile::write(path, lines(messages), errorText);
}

} // namespace MonitorFile
