/*
 * Opens, drives and closes the link to one receiver over a serial port or TCP, keeping a single
 * ByteChannel pointer aimed at whichever of the serial or TCP channel is live. open() picks
 * openSerial or openTcp from connectionType. sendCommand hands each record to a RecordSender built
 * for that call, and readData, takeUnsolicitedByte and waitForInput read from the same channel. A
 * TCP link also runs a KeepAlive whose callback may clear m_connected from its own thread, so open
 * and sendCommand first clear away such remains. Byte counts survive close through m_counters and
 * m_channelBase.
 */
#include "link/receiverlink.h"

#include "link/connectfailure.h"
#include "link/keepalive.h"
#include "link/linkerror.h"
#include "link/linktrace.h"
#include "link/loggerframes.h"
#include "link/recordsender.h"
#include "link/serialchannel.h"
#include "link/tcpchannel.h"
#include "link/serialporterror.h"

#include <algorithm>
#include <cerrno>

namespace {

// Entries for UserMessage::fromEntry: an open that failed, and a command on a link that is not
// open.
constexpr int kOpenFailedEntry = 120;
constexpr int kNotOpenEntry = 121;
// DTR stays low this long before RTS is raised on a serial open; kClosePauseMs follows every TCP
// close.
constexpr int kDtrPauseMs = 10;
constexpr int kClosePauseMs = 100;
constexpr int kConverterMsPerChar = 10;

} // namespace

ReceiverLink::ReceiverLink() = default;

ReceiverLink::~ReceiverLink()
{
    close();
}

bool ReceiverLink::isConnected() const
{
    return m_connected.load();
}

bool ReceiverLink::isPassThrough() const
{
    return m_tcp && m_passThrough;
}

int ReceiverLink::charTimeoutMs() const
{
    // A positive override wins; otherwise connectionType 0 gets the serial time-out and any other
    // value gets the TCP one.
    if (charTimeoutOverrideMs > 0)
        return charTimeoutOverrideMs;
    return connectionType == 0 ? kSerialCharTimeoutMs : kTcpCharTimeoutMs;
}

ReplyTiming ReceiverLink::replyTiming() const
{
    ReplyTiming timing;
    // Example for msPerChar below: 9600 bit/s gives (11000 + 9599) / 9600 = 2 ms a character, 1200
    // bit/s gives 10 ms, and 115200 bit/s gives 1 ms, the lower bound.
    timing.charTimeoutMs = charTimeoutMs();
    // Ten bits a character on the serial line, with room to spare; behind a TCP
    // converter the receiver's line speed is unknown, 1200 bit/s at the slowest.
    timing.msPerChar = connectionType == 0 ? std::max(1, (11000 + baudRate - 1) / std::max(baudRate, 1))
                                           : kConverterMsPerChar;
    return timing;
}

void ReceiverLink::updateConnectionText()
{
    if (connectionType == 0)
        connectionText = QStringLiteral("COM %1:%2").arg(portNumber).arg(baudRate);
    else
        connectionText = QStringLiteral("IP ") + ipAddress + QLatin1Char(':') + ipPort;
}

bool ReceiverLink::open()
{
    // An open link is left as it is, and the call reports a failed open.
    if (isConnected())
        return false;
    // Remains of a link whose peer went away.
    if (m_channel)
        close();
    // The trace set on the link wins, otherwise LinkTrace::active(); each channel created below is
    // given it.
    m_trace = trace ? trace : LinkTrace::active();
    if (connectionType == 0)
        return openSerial();
    if (connectionType == 1)
        return openTcp();
    // Any connectionType other than 0 or 1 opens nothing.
    return false;
}

bool ReceiverLink::openSerial()
{
    std::unique_ptr<SerialPort> port;
    try {
        // The SerialPort constructor throws on any open or setup failure, so nothing is kept in
        // that case.
        port = std::make_unique<SerialPort>(portNumber, baudRate);
    } catch (const SerialPortError &error) {
        traceNote(QStringLiteral("serial port %1 cannot be opened: %2").arg(portNumber).arg(error.message()));
        // The program's text first; then the device, why, and where to choose another. Lack of
        // permission names the device's group and how to join it.
        const QString com = QStringLiteral("COM %1").arg(portNumber);
        const QString device = error.device().isEmpty() ? com : com + QStringLiteral(" (") + error.device() + QLatin1Char(')');
        messages.add(UserMessage::fromEntry(kOpenFailedEntry,
                                            ConnectFailure::serialDetail(device, error.systemError(), error.accessAdvice())));
        return false;
    }
    // Only the settle pause is checked for Cancel; a cancelled settle returns false, and the local
    // port is destroyed with the device still unopened by the link.
    port->setDtr(false);
    cancel.pause(kDtrPauseMs);
    port->setRts(true);
    // The receiver's interface settles after the line change.
    if (!cancel.pause(kSettleMs))
        return false;
    // Read before the port is moved into the channel.
    const QString device = port->devicePath();
    m_serial = std::make_unique<SerialChannel>(std::move(port), cancel);
    m_serial->setTrace(m_trace);
    m_channel = m_serial.get();
    updateConnectionText();
    traceNote(QStringLiteral("open ") + connectionText + QStringLiteral(" (") + device
              + (dumpRead ? QStringLiteral(", dump read)") : QStringLiteral(")")));
    // Set last, so isConnected turns true only once the channel and connectionText are in place.
    m_connected = true;
    return true;
}

bool ReceiverLink::openTcp()
{
    bool portOk = false;
    // A port that is not a number from 0 to 65535 leaves portOk false; the connect is then skipped
    // below and reported as BadAddress.
    const quint16 port = ipPort.trimmed().toUShort(&portOk);
    // The ping runs before any connect, and m_pingMethod receives the method for lastPingMethod.
    // Cancel ends the open without a message; any result other than NoReply or BadAddress goes on
    // to connect.
    const IcmpPing::Result ping = IcmpPing::ping(ipAddress, IcmpPing::kTimeoutMs, cancel, &m_pingMethod);
    if (ping == IcmpPing::Result::Cancelled)
        return false;
    if (ping == IcmpPing::Result::NoReply || ping == IcmpPing::Result::BadAddress) {
        traceNote(QStringLiteral("no ping answer from ") + ipAddress);
        messages.add(UserMessage::fromText(ConnectFailure::tcpText(QStringLiteral("Can't connect to ") + ipAddress, ipAddress,
                                                                ipPort, ping == IcmpPing::Result::BadAddress ? EINVAL : 0)));
        return false;
    }
    m_tcp = std::make_unique<TcpChannel>(cancel);
    m_tcp->setTrace(m_trace);
    m_channel = m_tcp.get();
    // Pass-through applies only when the parsed port equals loggerPort (5000 by default); port
    // 10001, for example, talks to a plain converter.
    m_passThrough = portOk && port == loggerPort;
    m_tcp->setPassThrough(m_passThrough);
    const TcpChannel::ConnectResult result = portOk ? m_tcp->connectTo(ipAddress, port, QDeadlineTimer(kConnectTimeoutMs))
                                                    : TcpChannel::ConnectResult{TcpChannel::ConnectStatus::BadAddress, 0};
    if (result.status != TcpChannel::ConnectStatus::Connected) {
        traceNote(QStringLiteral("cannot connect to %1:%2, error %3").arg(ipAddress, ipPort).arg(result.error));
        // One box: the program's text first, then what the system said and what to do.
        const int error = result.status == TcpChannel::ConnectStatus::Failed     ? result.error
                          : result.status == TcpChannel::ConnectStatus::BadAddress ? EINVAL
                                                                                    : 0;
        // A cancelled connect gives no message. close() drops the half-made channel and pauses
        // before the failure is returned.
        if (result.status != TcpChannel::ConnectStatus::Cancelled)
            messages.add(UserMessage::fromText(ConnectFailure::tcpText(QStringLiteral("Can't connect"), ipAddress, ipPort, error)));
        close();
        return false;
    }
    traceNote(QStringLiteral("connected to %1:%2%3")
                  .arg(ipAddress, ipPort, m_passThrough ? QStringLiteral(", logger device pass-through") : QString()));
    // Every connection switches the logger device's radio reception on; a
    // plain converter passes the frame on to the receiver, which ignores it.
    m_tcp->write(LoggerFrames::enableRx());
    // Cancel in this pause closes the new connection and reports failure.
    if (!cancel.pause(kEnableRxPauseMs)) {
        close();
        return false;
    }
    updateConnectionText();
    m_connected = true;
    // Created only once the link is usable, with kKeepAliveMs and sendKeepAlive as its callback.
    m_keepAlive = std::make_unique<KeepAlive>(kKeepAliveMs, [this] { sendKeepAlive(); });
    m_keepAlive->start();
    return true;
}

void ReceiverLink::sendKeepAlive()
{
    // Runs on the keep-alive thread; the channel is safe to write and probe from here.
    const QByteArray payload = m_passThrough ? *LoggerFrames::passThrough(QByteArrayLiteral("S")) : QByteArrayLiteral("S");
    // A failed write or probe clears m_connected only when the channel says it is lost. The
    // channel itself is closed later on the worker thread, by open or dropIfLost.
    if (!m_tcp->write(payload) || !m_tcp->probeAlive()) {
        if (m_tcp->lost())
            m_connected = false;
    }
}

void ReceiverLink::close()
{
    // The keep-alive goes first, before the channel its callback writes to is destroyed.
    m_keepAlive.reset();
    if (m_channel) {
        traceNote(QStringLiteral("close"));
        // This channel's bytes since the last reset are folded in before the channel goes, so
        // counters() keeps them after close.
        m_counters.bytesOut += m_channel->bytesOut() - m_channelBase.bytesOut;
        m_counters.bytesIn += m_channel->bytesIn() - m_channelBase.bytesIn;
    }
    m_channelBase = Counters{};
    m_channel = nullptr;
    m_serial.reset();
    if (m_tcp) {
        m_tcp->close();
        m_tcp.reset();
        // Gives the converter time to release the connection before a new one.
        cancel.pause(kClosePauseMs);
    }
    m_passThrough = false;
    m_connected = false;
}

void ReceiverLink::dropIfLost()
{
    // Returns at once while the channel is healthy. A lost channel is traced, a TCP loss carrying
    // a system error is reported, and the link is closed.
    if (!m_channel || !m_channel->lost())
        return;
    traceNote(QStringLiteral("link lost, error %1").arg(m_channel->lostError()));
    if (m_tcp && m_tcp->lostError() != 0)
        messages.add(UserMessage::fromText(QStringLiteral("Disconnected, error #%1").arg(m_tcp->lostError())));
    close();
}

bool ReceiverLink::sendCommand(const QString &record)
{
    // Covers a closed link and one the keep-alive marked lost: any remains are dropped and the
    // not-open entry is reported.
    if (!m_channel || !isConnected()) {
        dropIfLost();
        messages.add(UserMessage::fromEntry(kNotOpenEntry));
        return false;
    }
    // A fresh sender is built for each command, using the timing of the current settings.
    RecordSender sender(*m_channel, cancel, replyTiming());
    int lastError = LinkError::Success;
    bool ok = false;
    // TCP always uses the TCP sequence; dumpRead only matters on a serial line.
    if (m_tcp)
        ok = sender.tcp(record, m_passThrough, m_keepAlive.get(), lastError);
    else if (dumpRead)
        ok = sender.dumpRead(record, lastError);
    else
        ok = sender.wakeUp(record, lastError);
    // A false result with Success stored here means the command was cancelled.
    m_lastError = lastError;
    ++m_counters.commands;
    m_counters.attempts += quint64(sender.attempts());
    dropIfLost();
    return ok;
}

bool ReceiverLink::readData(int n, QString &text)
{
    text.clear();
    if (!m_channel)
        return false;
    // The keep-alive must not write while data are being read; it restarts afterwards whether or
    // not the read succeeded.
    stopKeepAlive();
    QByteArray got;
    got.reserve(n);
    quint8 b = 0;
    bool ok = true;
    const ReplyTiming timing = replyTiming();
    // The whole block is due within one deadline. For example, n = 100 at 9600 bit/s gives 2 × 500
    // + 100 × 2 = 1200 ms. These reads are not cancellable, so Cancel does not cut a data block
    // short.
    const QDeadlineTimer due = timing.replyDeadline(n);
    while (got.size() < n) {
        if (m_channel->readByte(b, timing.nextChar(due), false) != ByteChannel::Read::Byte) {
            ok = false;
            break;
        }
        got.append(char(b));
        // If the deadline passes before the last byte, the read fails even while bytes keep
        // coming.
        if (got.size() < n && due.hasExpired()) {
            ok = false;
            break;
        }
    }
    if (m_keepAlive)
        m_keepAlive->start();
    // On failure text stays empty and the bytes read so far are discarded.
    if (ok)
        text = QString::fromLatin1(got);
    else
        dropIfLost();
    return ok;
}

bool ReceiverLink::takeUnsolicitedByte(quint8 &b)
{
    b = 0;
    if (!m_channel)
        return false;
    // Never waits; with nothing buffered it also checks whether the link went away.
    if (m_channel->takeByte(b))
        return true;
    dropIfLost();
    return false;
}

bool ReceiverLink::waitForInput(const QDeadlineTimer &deadline)
{
    if (!m_channel)
        return false;
    if (m_channel->waitForInput(deadline) == ByteChannel::Read::Byte)
        return true;
    dropIfLost();
    return false;
}

void ReceiverLink::stopKeepAlive()
{
    if (m_keepAlive)
        m_keepAlive->stop();
}

void ReceiverLink::traceNote(const QString &text)
{
    if (m_trace)
        m_trace->note(text);
}

ReceiverLink::Counters ReceiverLink::counters() const
{
    Counters c = m_counters;
    if (m_channel) {
        // Live channel bytes since the last reset are added on each call, without changing the
        // stored totals.
        c.bytesOut += m_channel->bytesOut() - m_channelBase.bytesOut;
        c.bytesIn += m_channel->bytesIn() - m_channelBase.bytesIn;
    }
    return c;
}

void ReceiverLink::resetCounters()
{
    m_counters = Counters{};
    m_channelBase = Counters{};
    if (m_channel) {
        // The base is set to the channel's current totals, so later reports count from zero. For
        // example, 500 bytes out at the reset and 650 later gives 150.
        m_channelBase.bytesOut = m_channel->bytesOut();
        m_channelBase.bytesIn = m_channel->bytesIn();
    }
}
