#include "cli/linkevents.h"

#include "cli/clicontext.h"
#include "cli/clioutput.h"
#include "cli/linkhistory.h"
#include "cli/linksession.h"
#include "link/linkerror.h"
#include "online/eventdecoding.h"
#include "protocol/receivercommands.h"

#include <QDeadlineTimer>
#include <QJsonValue>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The online poll reads the event block this long after the announcement.
constexpr int kPollDelayMs = 500;
// The characters that follow a "U" announcement.
constexpr int kUAnnouncementTail = 9;
constexpr int kNoAnswerEntry = 125;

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

// Sets the link's Cancel when the deadline passes, so that a read with its
// tries and time-outs ends then too; clears it again when done.
class CancelAtDeadline final
{
public:
    CancelAtDeadline(CancelFlag &cancel, const QDeadlineTimer &deadline)
        : m_cancel(cancel)
    {
        if (deadline.isForever())
            return;
        m_thread = std::thread([this, deadline] {
            const auto left = std::chrono::nanoseconds(qMax<qint64>(0, deadline.remainingTimeNSecs()));
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, left, [this] { return m_stop; })) {
                m_fired = true;
                m_cancel = true;
            }
        });
    }
    ~CancelAtDeadline()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
        if (m_fired)
            m_cancel = false;
    }
    Q_DISABLE_COPY_MOVE(CancelAtDeadline)

private:
    CancelFlag &m_cancel;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    bool m_fired = false;
    std::thread m_thread;
};

// How listening ended; Unread: an announced event block could not be read, the
// link still being there.
struct Outcome {
    enum class End { Stopped, TimeUp, Lost, Unread };
    End end = End::Stopped;
    bool timeUp = false; // Unread: the seconds ran out during the read
};

Outcome listenFor(LinkSession &session, double seconds, const std::function<bool(const TransmitterEvent &)> &handle)
{
    ReceiverLink &link = session.link();
    ReceiverSession &rx = session.rx();
    const QDeadlineTimer end = seconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                           : QDeadlineTimer(qint64(seconds * 1000.0));
    const CancelAtDeadline watch(link.cancel, end);
    for (;;) {
        if (!link.isConnected())
            return {Outcome::End::Lost};
        if (!link.waitForInput(end)) {
            if (end.hasExpired())
                return {Outcome::End::TimeUp};
            continue;
        }
        quint8 b = 0;
        if (!link.takeUnsolicitedByte(b) || !isAnnouncement(link, b))
            continue;
        link.stopKeepAlive();
        QString hex;
        if (!link.cancel.pause(kPollDelayMs)
            || !rx.readBlock(QLatin1Char('7'), rx.receiverType.eventAddress, ReceiverCommands::kBlockBytes, hex)) {
            if (end.hasExpired())
                return {Outcome::End::Unread, true};
            return {link.isConnected() ? Outcome::End::Unread : Outcome::End::Lost};
        }
        if (!handle(decodeEvent(hex)))
            return {Outcome::End::Stopped};
    }
}

// Why the event block was not read, as the other link commands tell it.
QString readFailure(int linkError, bool timeUp, const CliContext &context)
{
    if (timeUp)
        return QStringLiteral("not read before the time given by --seconds ran out");
    switch (linkError) {
    case LinkError::Refused:
        return QStringLiteral("refused by the receiver");
    case LinkError::Busy:
        return QStringLiteral("the receiver is busy");
    case LinkError::BadEcho:
        return QStringLiteral("the receiver's echo was garbled");
    case LinkError::Success:
        // The record was taken; the data line after it was not whole.
        return QStringLiteral("the data line was incomplete or garbled");
    default:
        return context.texts.value(kNoAnswerEntry);
    }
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
    const Outcome o = listenFor(session, seconds, handle);
    switch (o.end) {
    case Outcome::End::Stopped:
        return End::Stopped;
    case Outcome::End::TimeUp:
        return End::TimeUp;
    case Outcome::End::Unread:
        // A read cut by the end of the time is no lost receiver.
        return o.timeUp ? End::TimeUp : End::Lost;
    case Outcome::End::Lost:
        break;
    }
    return End::Lost;
}

int run(LinkSession &session, const CliContext &context, int count, double seconds, LinkHistory *lists)
{
    int printed = 0;
    if (count == 0)
        return CliExit::Success;
    const Outcome o = listenFor(session, seconds, [&](const TransmitterEvent &event) {
        Cli::printJsonLine(toJson(event));
        if (lists)
            lists->record(event);
        return count < 0 || ++printed < count;
    });
    int code = CliExit::Success;
    if (o.end == Outcome::End::Lost) {
        code = session.failed();
    } else if (o.end == Outcome::End::Unread) {
        const int error = session.link().lastError();
        session.printMessages();
        Cli::printError(QStringLiteral("events: the event block: ") + readFailure(error, o.timeUp, context));
        code = error == LinkError::Refused || error == LinkError::Busy ? CliExit::Refused : CliExit::LinkFailure;
    }
    // The lists' last stores are waited for whatever ended the run.
    const int stored = lists ? lists->finish() : CliExit::Success;
    return code != CliExit::Success ? code : stored;
}

} // namespace LinkEvents
