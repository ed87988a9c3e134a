/*
 * Parses console command lines into calls on SimReceiver. apply splits the line into words and
 * dispatches on the first one. event builds a SimEvent from its positional and keyword words and
 * injects it. Every answer is "ok", a stats line, an empty string for a blank line, or a text that
 * begins with "error: ".
 */
#include "sim/simconsole.h"

#include <QStringList>

#include <optional>

namespace {

std::optional<SimFault> faultNamed(const QString &name)
{
    // Maps each console word to its fault. Any word not in this table makes the fault command
    // fail.
    static const std::pair<const char *, SimFault> names[] = {
        {"noise", SimFault::Noise},          {"refuse", SimFault::RefuseWrite},
        {"busy", SimFault::BusyStatus},      {"drop", SimFault::DropEcho},
        {"corrupt", SimFault::CorruptEcho},  {"badline", SimFault::BadLineAddress},
        {"shortline", SimFault::ShortDataLine}, {"disconnect", SimFault::Disconnect},
    };
    for (const auto &[text, fault] : names) {
        if (name == QLatin1String(text))
            return fault;
    }
    return std::nullopt;
}

QString error(const QString &text)
{
    return QStringLiteral("error: ") + text;
}

QString event(const QStringList &words, SimReceiver &receiver)
{
    if (words.size() < 3)
        return error(QStringLiteral("event SERIAL BUTTON [low] [temp=RAW] [pos=N] [relays=HEX] [u9|quiet]"));
    SimEvent e;
    bool ok = false;
    e.serial = words.at(1).toUpper();
    // This only checks that the serial parses as hexadecimal; the stored serial is the upper-cased
    // text, and its length is checked next.
    words.at(1).toUInt(&ok, 16);
    if (!ok || e.serial.size() != 7)
        return error(QStringLiteral("the serial is 7 hexadecimal digits"));
    // The button is parsed in base 16, so "A" is button 10 and "10" (16) is rejected.
    e.button = words.at(2).toInt(&ok, 16);
    if (!ok || e.button < 0 || e.button > 15)
        return error(QStringLiteral("the button is one hexadecimal digit"));
    // Words after the button may come in any order. A repeated word overwrites the earlier one, so
    // "u9 quiet" ends with no announcement.
    for (const QString &w : words.mid(3)) {
        if (w == QLatin1String("low")) {
            e.lowBattery = true;
        } else if (w == QLatin1String("u9")) {
            e.announce = SimAnnounce::U9;
        } else if (w == QLatin1String("quiet")) {
            e.announce = SimAnnounce::None;
        } else if (w.startsWith(QLatin1String("temp="))) {
            // Base 0 follows the C prefix rules, so both temp=0x1A2B and temp=6699 are accepted.
            e.temperatureRaw = w.mid(5).toInt(&ok, 0);
            if (!ok || e.temperatureRaw < 0 || e.temperatureRaw > 0xFFFF)
                return error(QStringLiteral("temp is 0..65535"));
        } else if (w.startsWith(QLatin1String("pos="))) {
            e.memoryPosition = w.mid(4).toInt(&ok, 0);
            if (!ok || e.memoryPosition < 0 || e.memoryPosition > 0xFFFF)
                return error(QStringLiteral("pos is 0..65535"));
        } else if (w.startsWith(QLatin1String("relays="))) {
            // Unlike temp and pos, relays is always read as hexadecimal, so relays=10 means 0x10.
            const int r = w.mid(7).toInt(&ok, 16);
            if (!ok || r < 0 || r > 0xFF)
                return error(QStringLiteral("relays is a hexadecimal byte"));
            e.relays = quint8(r);
        } else {
            return error(QStringLiteral("unknown word ") + w);
        }
    }
    receiver.injectEvent(e);
    return QStringLiteral("ok");
}

} // namespace

namespace SimConsole {

QString apply(const QString &line, SimReceiver &receiver)
{
    // simplified() collapses runs of whitespace, so tabs and double spaces split the same as
    // single spaces.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString &command = words.at(0);
    bool ok = false;
    if (command == QLatin1String("event"))
        return event(words, receiver);
    if (command == QLatin1String("relays")) {
        // A missing argument comes back from value() as an empty string, which fails to parse and
        // gives the usage error.
        const int r = words.value(1).toInt(&ok, 16);
        if (!ok || r < 0 || r > 0xFF)
            return error(QStringLiteral("relays HEX"));
        receiver.setRelays(quint8(r));
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("fault")) {
        const std::optional<SimFault> fault = faultNamed(words.value(1));
        // COUNT defaults to 1 when absent. A COUNT that is present but not a number is rejected
        // together with an unknown fault name.
        const int count = words.size() > 2 ? words.at(2).toInt(&ok) : 1;
        if (!fault || (words.size() > 2 && !ok))
            return error(QStringLiteral("fault noise|refuse|busy|drop|corrupt|badline|shortline|disconnect [COUNT [SKIP]]"));
        // SKIP defaults to 0.
        const int skip = words.size() > 3 ? words.at(3).toInt(&ok) : 0;
        if (words.size() > 3 && !ok)
            return error(QStringLiteral("SKIP is a number"));
        receiver.setFault(*fault, count, skip);
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("clear")) {
        receiver.clearFaults();
        return QStringLiteral("ok");
    }
    if (command == QLatin1String("stats")) {
        const SimStats s = receiver.stats();
        return QStringLiteral("records %1 reads %2 writes %3 erases %4 relays %5 refused %6 in %7 out %8")
            .arg(s.records).arg(s.reads).arg(s.writes).arg(s.erases).arg(s.relayRecords).arg(s.refused)
            .arg(s.bytesIn).arg(s.bytesOut);
    }
    return error(QStringLiteral("unknown command ") + command);
}

} // namespace SimConsole
