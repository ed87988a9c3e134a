/*
 * Sends one command record and checks the receiver's echo, using three sequences that share
 * receive, check and codeOf. Each sequence builds the bytes to send and the expected reply length,
 * then loops over attempts: purge, write, read from a ':' up to the expected length, and check the
 * echo and the status character after it. Cancel and a lost channel end the loop at once; other
 * failures pause kRetryPauseMs and retry. m_attempts holds the count for attempts(), and a false
 * return with Success in lastError means Cancel.
 */
#include "link/recordsender.h"

#include "link/cancelflag.h"
#include "link/commandrecord.h"
#include "link/keepalive.h"
#include "link/linkerror.h"

namespace {

// Attempt limits: three rounds of up to nine wake tries on a serial line, eight dump-read tries
// and two TCP tries.
constexpr int kRetryPauseMs = 200;
constexpr int kWakeUpAttempts = 3;
constexpr int kWakeUpTries = 9;
constexpr int kDumpReadAttempts = 8;
constexpr int kTcpAttempts = 2;

const QByteArray kOneWake = QByteArrayLiteral("U");
const QByteArray kThreeWakes = QByteArrayLiteral("UUU");
const QByteArray kResync = QByteArrayLiteral("\xAA\xAA\xAA");

} // namespace

RecordSender::RecordSender(ByteChannel &channel, CancelFlag &cancel, const ReplyTiming &timing)
    : m_channel(channel)
    , m_cancel(cancel)
    , m_timing(timing)
{
}

RecordSender::Reply RecordSender::receive(QByteArray &reply, int expected, bool dropWakeBytes)
{
    reply.clear();
    // Called right after the send: the whole reply is due within this deadline.
    const QDeadlineTimer due = m_timing.replyDeadline(expected);
    quint8 b = 0;
    // Bytes before the ':' are skipped. The search gives up after kMaxSkippedBytes of them, at the
    // reply deadline, or on a character time-out.
    for (int skipped = 0;; ++skipped) {
        if (skipped > kMaxSkippedBytes)
            return Reply::NoStart;
        switch (m_channel.readByte(b, m_timing.nextChar(due), true)) {
        case ByteChannel::Read::Byte:
            break;
        case ByteChannel::Read::TimedOut:
        case ByteChannel::Read::Lost:
            // A time-out and a loss both end the start search; the channel's own lost() decides
            // which of the two is reported.
            return m_channel.lost() ? Reply::Lost : Reply::NoStart;
        case ByteChannel::Read::Cancelled:
            return Reply::Cancelled;
        }
        if (b == ':')
            break;
        if (due.hasExpired())
            return Reply::NoStart;
    }
    // The ':' counts as the first of the expected characters.
    reply.append(':');
    while (reply.size() < expected) {
        switch (m_channel.readByte(b, m_timing.nextChar(due), true)) {
        case ByteChannel::Read::Byte:
            break;
        case ByteChannel::Read::TimedOut:
            return Reply::Short;
        case ByteChannel::Read::Lost:
            return Reply::Lost;
        case ByteChannel::Read::Cancelled:
            return Reply::Cancelled;
        }
        // In dump-read and TCP, 'U' and 'R' bytes are dropped. They still cannot stretch the reply
        // past its deadline.
        if (dropWakeBytes && (b == 'U' || b == 'R')) {
            if (due.hasExpired())
                return Reply::Short;
            continue;
        }
        reply.append(char(b));
    }
    return Reply::Complete;
}

int RecordSender::check(const QByteArray &reply, const QByteArray &echo, bool wakeUpMode)
{
    int code = LinkError::Success;
    // A reply that does not start with the echo is BadEcho, but a status character just past the
    // echo's length overrides that: 'R' in wake-up mode gives Busy, and 'X' in any mode gives
    // Refused. For example, with a 5-byte echo, an 'X' as the reply's sixth byte means Refused.
    if (!reply.startsWith(echo))
        code = LinkError::BadEcho;
    if (reply.size() > echo.size()) {
        const char status = reply.at(echo.size());
        if (wakeUpMode && status == 'R')
            code = LinkError::Busy;
        else if (status == 'X')
            code = LinkError::Refused;
    }
    return code;
}

// NoStart and Lost both map to NoAnswer, so callers tell them apart by their own return path.
// Complete and Cancelled give Success.
int RecordSender::codeOf(Reply reply)
{
    switch (reply) {
    case Reply::NoStart:
        return LinkError::NoAnswer;
    case Reply::Short:
        return LinkError::ShortReply;
    case Reply::Lost:
        return LinkError::NoAnswer;
    case Reply::Complete:
    case Reply::Cancelled:
        break;
    }
    return LinkError::Success;
}

bool RecordSender::wakeUp(const QString &record, int &lastError)
{
    // The read flag changes both what is sent and the reply length. A read record gets CR LF
    // appended and expects the record length + 4; any other record expects + 5. For example, a
    // 10-character read record expects 14.
    const bool read = CommandRecord::isReadType(CommandRecord::typeChar(record), true);
    const QByteArray echo = (record + CommandRecord::checksum(record)).toLatin1();
    const QByteArray sent = read ? echo + QByteArrayLiteral("\r\n") : echo;
    const int expected = int(record.size()) + (read ? 4 : 5);
    QByteArray reply;
    for (m_attempts = 1; m_attempts <= kWakeUpAttempts; ++m_attempts) {
        lastError = LinkError::Success;
        m_channel.purgeIn();
        bool awake = false;
        // Tries 1 and 2 send one wake byte and later tries send three; try 5 sends kResync first.
        // Each try waits one character time-out for a 'U', and any other byte keeps that wait
        // going until it ends.
        for (int attempt = 1; attempt <= kWakeUpTries && !awake; ++attempt) {
            if (attempt == 5)
                m_channel.write(kResync);
            m_channel.write(attempt <= 2 ? kOneWake : kThreeWakes);
            const QDeadlineTimer deadline(m_timing.charTimeoutMs);
            quint8 b = 0;
            for (bool waiting = true; waiting;) {
                switch (m_channel.readByte(b, deadline, true)) {
                case ByteChannel::Read::Byte:
                    awake = b == 'U';
                    waiting = !awake;
                    break;
                case ByteChannel::Read::TimedOut:
                    waiting = false;
                    break;
                case ByteChannel::Read::Cancelled:
                    lastError = LinkError::Success;
                    return false;
                case ByteChannel::Read::Lost:
                    lastError = LinkError::NoAnswer;
                    return false;
                }
            }
        }
        // Wake echoes still buffered are thrown away before the record goes out.
        m_channel.purgeIn();
        if (!awake)
            lastError = LinkError::NoAnswer;
        if (lastError == LinkError::Success) {
            m_channel.write(sent);
            const Reply got = receive(reply, expected, false);
            if (got == Reply::Cancelled || got == Reply::Lost) {
                lastError = codeOf(got);
                return false;
            }
            lastError = got == Reply::Complete ? check(reply, echo, true) : codeOf(got);
        }
        // A lost channel ends the command whatever lastError says.
        if (m_channel.lost())
            return false;
        if (lastError == LinkError::Success)
            return true;
        if (!m_cancel.pause(kRetryPauseMs)) {
            lastError = LinkError::Success;
            return false;
        }
        m_channel.purgeIn();
        m_channel.purgeOut();
    }
    // The loop leaves m_attempts one past the limit; it is set back to the count actually made.
    m_attempts = kWakeUpAttempts;
    return false;
}

bool RecordSender::dumpRead(const QString &record, int &lastError)
{
    const bool read = CommandRecord::isReadType(CommandRecord::typeChar(record), false);
    QByteArray data = (record + CommandRecord::checksum(record)).toLatin1();
    if (read)
        data += QByteArrayLiteral("\r\n");
    // Expected length is the sent bytes for a read record (CR LF included) and three more for any
    // other.
    const int expected = int(data.size()) + (read ? 0 : 3);
    QByteArray reply;
    for (m_attempts = 1; m_attempts <= kDumpReadAttempts; ++m_attempts) {
        lastError = LinkError::Success;
        m_channel.purgeOut();
        // Three wake bytes precede each try; input is purged after them and before the record, so
        // the ':' search starts on an empty buffer.
        m_channel.write(kThreeWakes);
        m_channel.purgeIn();
        m_channel.write(data);
        const Reply got = receive(reply, expected, true);
        if (got == Reply::Cancelled || got == Reply::Lost) {
            lastError = codeOf(got);
            return false;
        }
        lastError = got == Reply::Complete ? check(reply, data, false) : codeOf(got);
        if (lastError == LinkError::Success)
            return true;
        if (!m_cancel.pause(kRetryPauseMs)) {
            lastError = LinkError::Success;
            return false;
        }
        m_channel.purgeIn();
        m_channel.purgeOut();
        // After the third failed try, kResync is sent once before the next try.
        if (m_attempts == 3)
            m_channel.write(kResync);
    }
    m_attempts = kDumpReadAttempts;
    return false;
}

bool RecordSender::tcp(const QString &record, bool passThrough, KeepAlive *keepAlive, int &lastError)
{
    const bool read = CommandRecord::isReadType(CommandRecord::typeChar(record), false);
    QByteArray data = (record + CommandRecord::checksum(record)).toLatin1();
    if (read)
        data += QByteArrayLiteral("\r\n");
    const int expected = int(data.size()) + (read ? 0 : 3);
    QByteArray packet;
    if (passThrough) {
        // Five header bytes. For example, 20 data bytes give 28, 0, 6, 0, 23. More than 247 data
        // bytes would overflow the count byte and fail as BadEcho.
        const int length = int(data.size());
        // The count byte carries wakes + data; a longer record cannot be wrapped.
        if (length + 8 > 255) {
            lastError = LinkError::BadEcho;
            return false;
        }
        packet += char(length + 8);
        packet += '\0';
        packet += char(6);
        packet += '\0';
        packet += char(length + 3);
    }
    packet += kThreeWakes;
    packet += data;
    QByteArray reply;
    for (m_attempts = 1; m_attempts <= kTcpAttempts; ++m_attempts) {
        // The keep-alive is stopped for each exchange so its bytes do not mix with the reply. It
        // restarts afterwards, except on a lost channel.
        if (keepAlive)
            keepAlive->stop();
        lastError = LinkError::Success;
        m_channel.purgeIn();
        m_channel.write(packet);
        const Reply got = receive(reply, expected, true);
        if (got == Reply::Cancelled || got == Reply::Lost) {
            lastError = codeOf(got);
            if (keepAlive && got == Reply::Cancelled)
                keepAlive->start();
            return false;
        }
        if (keepAlive)
            keepAlive->start();
        lastError = got == Reply::Complete ? check(reply, data, false) : codeOf(got);
        if (lastError == LinkError::Success)
            return true;
        // Only input is purged between TCP tries.
        m_channel.purgeIn();
        if (!m_cancel.pause(kRetryPauseMs)) {
            lastError = LinkError::Success;
            return false;
        }
    }
    m_attempts = kTcpAttempts;
    return false;
}
