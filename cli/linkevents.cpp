#include "cli/linkevents.h"

#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/linksession.h"
#include "online/lasttxdecoder.h"
#include "protocol/rxcommands.h"

#include <QDeadlineTimer>
#include <QJsonValue>

namespace {

// The online poll reads the event block this long after the announcement.
constexpr int kPollDelayMs = 500;
// The characters that follow a "U" announcement.
constexpr int kUAnnouncementTail = 9;

// An announcement, a relay report (its byte is dropped), or nothing of interest.
bool isAnnouncement(TKomunikace &link, quint8 b)
{
    if (b == 'R')
        return true;
    if (b == 'U') {
        QString ignored;
        link.PrijemDat(kUAnnouncementTail, ignored);
        return true;
    }
    if (b == 'O') {
        quint8 relays = 0;
        if (link.WaitForInput(QDeadlineTimer(link.charTimeoutMs())))
            link.JeEcho(relays);
    }
    return false;
}

} // namespace

namespace LinkEvents {

QJsonObject toJson(const TLastTx &e)
{
    QJsonObject o;
    o.insert(QStringLiteral("serial"), e.Serial);
    o.insert(QStringLiteral("button"), e.Button);
    o.insert(QStringLiteral("buttonText"), ButtonText(e.Serial, e.Button));
    o.insert(QStringLiteral("lowBatt"), e.LowBatt);
    o.insert(QStringLiteral("lowBattShown"), LowBattShown(e));
    if (e.MemPos == 0xFFFF)
        o.insert(QStringLiteral("memPos"), MemPosText(e.MemPos));
    else
        o.insert(QStringLiteral("memPos"), e.MemPos + 1);
    if (e.family() == QLatin1Char('B') && !e.Empty)
        o.insert(QStringLiteral("temperature"), TemperatureText(e.TempRaw));
    else
        o.insert(QStringLiteral("temperature"), QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("relays"), int(e.Relays));
    o.insert(QStringLiteral("empty"), e.Empty);
    return o;
}

int run(LinkSession &session, int count, double seconds)
{
    TKomunikace &link = session.link();
    TRx &rx = session.rx();
    const QDeadlineTimer end = seconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                           : QDeadlineTimer(qint64(seconds * 1000.0));
    int printed = 0;
    while (count < 0 || printed < count) {
        if (!link.Connected())
            return session.failed();
        if (!link.WaitForInput(end)) {
            if (end.hasExpired())
                break;
            continue;
        }
        quint8 b = 0;
        if (!link.JeEcho(b) || !isAnnouncement(link, b))
            continue;
        link.StopKeepAlive();
        link.Cancel.pause(kPollDelayMs);
        QString hex;
        if (!rx.ReadBlock(QLatin1Char('7'), rx.Device.EventAddr, RxCommands::kBlockBytes, hex))
            return session.failed();
        Cli::printJsonLine(toJson(DecodeLastTx(hex)));
        ++printed;
    }
    return CliExit::Success;
}

} // namespace LinkEvents
