#include "cli/linkevents.h"

#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/linksession.h"
#include "online/eventdecoding.h"
#include "protocol/receivercommands.h"

#include <QDeadlineTimer>
#include <QJsonValue>

namespace {

// The online poll reads the event block this long after the announcement.
constexpr int kPollDelayMs = 500;
// The characters that follow a "U" announcement.
constexpr int kUAnnouncementTail = 9;

// An announcement, a relay report (its byte is dropped), or nothing of interest.
bool isAnnouncement(ReceiverLink &link, quint8 b)
{
    if (b == 'R')
        return true;
    if (b == 'U') {
        QString ignored;
        link.readData(kUAnnouncementTail, ignored);
        return true;
    }
    if (b == 'O') {
        quint8 relays = 0;
        if (link.waitForInput(QDeadlineTimer(link.charTimeoutMs())))
            link.takeUnsolicitedByte(relays);
    }
    return false;
}

} // namespace

namespace LinkEvents {

QJsonObject toJson(const TransmitterEvent &e)
{
    QJsonObject o;
    o.insert(QStringLiteral("serial"), e.serial);
    o.insert(QStringLiteral("button"), e.button);
    o.insert(QStringLiteral("buttonText"), buttonStateText(e.serial, e.button));
    o.insert(QStringLiteral("lowBatt"), e.lowBattery);
    o.insert(QStringLiteral("lowBattShown"), lowBatteryShown(e));
    if (e.memoryPosition == 0xFFFF)
        o.insert(QStringLiteral("memPos"), memoryPositionText(e.memoryPosition));
    else
        o.insert(QStringLiteral("memPos"), e.memoryPosition + 1);
    if (e.family() == QLatin1Char('B') && !e.empty)
        o.insert(QStringLiteral("temperature"), temperatureText(e.temperatureRaw));
    else
        o.insert(QStringLiteral("temperature"), QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("relays"), int(e.relays));
    o.insert(QStringLiteral("empty"), e.empty);
    return o;
}

int run(LinkSession &session, int count, double seconds, const std::function<void(const TransmitterEvent &)> &recorded)
{
    ReceiverLink &link = session.link();
    ReceiverSession &rx = session.rx();
    const QDeadlineTimer end = seconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                           : QDeadlineTimer(qint64(seconds * 1000.0));
    int printed = 0;
    while (count < 0 || printed < count) {
        if (!link.isConnected())
            return session.failed();
        if (!link.waitForInput(end)) {
            if (end.hasExpired())
                break;
            continue;
        }
        quint8 b = 0;
        if (!link.takeUnsolicitedByte(b) || !isAnnouncement(link, b))
            continue;
        link.stopKeepAlive();
        link.cancel.pause(kPollDelayMs);
        QString hex;
        if (!rx.readBlock(QLatin1Char('7'), rx.receiverType.eventAddress, ReceiverCommands::kBlockBytes, hex))
            return session.failed();
        const TransmitterEvent event = decodeEvent(hex);
        Cli::printJsonLine(toJson(event));
        if (recorded)
            recorded(event);
        ++printed;
    }
    return CliExit::Success;
}

} // namespace LinkEvents
