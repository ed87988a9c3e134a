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

End listen(LinkSession &session, double seconds, const std::function<bool(const TransmitterEvent &)> &handle)
{
    ReceiverLink &link = session.link();
    ReceiverSession &rx = session.rx();
    const QDeadlineTimer end = seconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                           : QDeadlineTimer(qint64(seconds * 1000.0));
    for (;;) {
        if (!link.isConnected())
            return End::Lost;
        if (!link.waitForInput(end)) {
            if (end.hasExpired())
                return End::TimeUp;
            continue;
        }
        quint8 b = 0;
        if (!link.takeUnsolicitedByte(b) || !isAnnouncement(link, b))
            continue;
        link.stopKeepAlive();
        link.cancel.pause(kPollDelayMs);
        QString hex;
        if (!rx.readBlock(QLatin1Char('7'), rx.receiverType.eventAddress, ReceiverCommands::kBlockBytes, hex))
            return End::Lost;
        if (!handle(decodeEvent(hex)))
            return End::Stopped;
    }
}

int run(LinkSession &session, int count, double seconds)
{
    int printed = 0;
    if (count == 0)
        return CliExit::Success;
    const End end = listen(session, seconds, [&](const TransmitterEvent &event) {
        Cli::printJsonLine(toJson(event));
        return count < 0 || ++printed < count;
    });
    return end == End::Lost ? session.failed() : CliExit::Success;
}

} // namespace LinkEvents
