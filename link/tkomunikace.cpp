/*
 * Owns one link, serial or TCP as ConnectionType selects, behind a ByteChannel, so the send and
 * receive methods work the same for both. Otevri opens the link, PosliPrikaz sends through
 * RecordSender, PrijemDat, JeEcho and WaitForInput read, and Zavri closes. After a failed read or
 * any send, dropIfLost closes a channel that reports loss. A keep-alive thread exists only for TCP
 * and is paused during PrijemDat. Byte totals outlive each channel: Zavri folds them into
 * m_counters, measured from the base that resetCounters takes.
 */
#include "link/tkomunikace.h"

#include "link/keepalive.h"
#include "link/linkerror.h"
#include "link/loggerframes.h"
#include "link/recordsender.h"
#include "link/serialchannel.h"
#include "link/tcpchannel.h"
#include "link/tserialexception.h"

namespace {

// Message-table entries for a port that cannot be opened and for a command sent without an open
// link.
constexpr int kOpenFailedEntry = 120;
constexpr int kNotOpenEntry = 121;
constexpr int kDtrPauseMs = 10;
constexpr int kClosePauseMs = 100;

} // namespace

TKomunikace::TKomunikace() = default;

TKomunikace::~TKomunikace()
{
    Zavri();
}

bool TKomunikace::Connected() const
{
    return m_connected.load();
}

bool TKomunikace::isPassThrough() const
{
    return m_tcp && m_passThrough;
}

int TKomunikace::charTimeoutMs() const
{
    // Type 0 is serial; every other value takes the TCP timeout.
    return ConnectionType == 0 ? kSerialCharTimeoutMs : kTcpCharTimeoutMs;
}

void TKomunikace::NastavIni()
{
    // For example, COM 3 at 9600 gives "COM 3:9600".
    if (ConnectionType == 0)
        ConnText = QStringLiteral("COM %1:%2").arg(ComNumber).arg(ComSpeed);
    else
        ConnText = QStringLiteral("IP ") + IPAddress + QLatin1Char(':') + IPPort;
}

bool TKomunikace::Otevri()
{
    if (Connected())
        return false;
    // Remains of a link whose peer went away.
    if (m_channel)
        Zavri();
    // A type other than 0 or 1 opens nothing.
    if (ConnectionType == 0)
        return openSerial();
    if (ConnectionType == 1)
        return openTcp();
    return false;
}

bool TKomunikace::openSerial()
{
    std::unique_ptr<TSerial> port;
    try {
        port = std::make_unique<TSerial>(ComNumber, ComSpeed);
    } catch (const TSerialException &) {
        Messages.add(UserMessage::fromEntry(kOpenFailedEntry));
        return false;
    }
    // DTR goes low, then RTS high after a short pause. A cancel during the first pause is ignored.
    // A cancel during the settle pause abandons the open, and the port object is released.
    port->SetDTR(false);
    Cancel.pause(kDtrPauseMs);
    port->SetRTS(true);
    // The receiver's interface settles after the line change.
    if (!Cancel.pause(kSettleMs))
        return false;
    m_serial = std::make_unique<SerialChannel>(std::move(port), Cancel);
    m_channel = m_serial.get();
    NastavIni();
    m_connected = true;
    return true;
}

bool TKomunikace::openTcp()
{
    const QString cantConnect = QStringLiteral("Can't connect");
    bool portOk = false;
    const quint16 port = IPPort.trimmed().toUShort(&portOk);
    // The host is pinged before any connect; every result other than cancel, no reply or bad
    // address lets the connect go ahead.
    const IcmpPing::Result ping = IcmpPing::ping(IPAddress, IcmpPing::kTimeoutMs, Cancel, &m_pingMethod);
    if (ping == IcmpPing::Result::Cancelled)
        return false;
    if (ping == IcmpPing::Result::NoReply || ping == IcmpPing::Result::BadAddress) {
        Messages.add(UserMessage::fromText(QStringLiteral("Can't connect to ") + IPAddress));
        return false;
    }
    m_tcp = std::make_unique<TcpChannel>(Cancel);
    m_channel = m_tcp.get();
    // Frame skipping in the channel is on only when the port parses and equals LoggerPort.
    m_passThrough = portOk && port == LoggerPort;
    m_tcp->setPassThrough(m_passThrough);
    const TcpChannel::ConnectResult result = portOk ? m_tcp->connectTo(IPAddress, port, QDeadlineTimer(kConnectTimeoutMs))
                                                    : TcpChannel::ConnectResult{TcpChannel::ConnectStatus::BadAddress, 0};
    // Failed adds the system error and then the generic text, while a cancel adds no message.
    // Zavri releases the half-built channel.
    if (result.status != TcpChannel::ConnectStatus::Connected) {
        if (result.status == TcpChannel::ConnectStatus::Failed)
            Messages.add(UserMessage::fromText(QStringLiteral("Can't connect, error #%1").arg(result.error)));
        if (result.status != TcpChannel::ConnectStatus::Cancelled)
            Messages.add(UserMessage::fromText(cantConnect));
        Zavri();
        return false;
    }
    // Every connection switches the logger device's radio reception on; a
    // plain converter passes the frame on to the receiver, which ignores it.
    m_tcp->write(LoggerFrames::enableRx());
    if (!Cancel.pause(kEnableRxPauseMs)) {
        Zavri();
        return false;
    }
    NastavIni();
    m_connected = true;
    // The keep-alive starts only once the link counts as connected.
    m_keepAlive = std::make_unique<KeepAlive>(kKeepAliveMs, [this] { sendKeepAlive(); });
    m_keepAlive->start();
    return true;
}

void TKomunikace::sendKeepAlive()
{
    // Runs on the keep-alive thread; the channel is safe to write and probe from here.
    const QByteArray payload = m_passThrough ? *LoggerFrames::passThrough(QByteArrayLiteral("S")) : QByteArrayLiteral("S");
    // m_connected is cleared only when the channel reports loss; a write time-out alone keeps the
    // link.
    if (!m_tcp->write(payload) || !m_tcp->probeAlive()) {
        if (m_tcp->lost())
            m_connected = false;
    }
}

void TKomunikace::Zavri()
{
    // The keep-alive object is released before the channel it writes to.
    m_keepAlive.reset();
    if (m_channel) {
        // The channel's bytes since the base are folded into the totals. For example, base 100 and
        // channel 250 add 150.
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
        Cancel.pause(kClosePauseMs);
    }
    m_passThrough = false;
    m_connected = false;
}

void TKomunikace::dropIfLost()
{
    if (!m_channel || !m_channel->lost())
        return;
    // A loss recorded with error 0, such as an orderly close by the peer, is closed without a
    // message.
    if (m_tcp && m_tcp->lostError() != 0)
        Messages.add(UserMessage::fromText(QStringLiteral("Disconnected, error #%1").arg(m_tcp->lostError())));
    Zavri();
}

bool TKomunikace::PosliPrikaz(const QString &record)
{
    if (!m_channel || !Connected()) {
        // This also cleans up a link whose peer the keep-alive found gone, before the not-open
        // message.
        dropIfLost();
        Messages.add(UserMessage::fromEntry(kNotOpenEntry));
        return false;
    }
    RecordSender sender(*m_channel, Cancel, charTimeoutMs());
    int lastError = LinkError::Success;
    bool ok = false;
    // TCP has its own exchange; serial uses dump-read or wake-up, depending on DumpRead.
    if (m_tcp)
        ok = sender.tcp(record, m_passThrough, m_keepAlive.get(), lastError);
    else if (DumpRead)
        ok = sender.dumpRead(record, lastError);
    else
        ok = sender.wakeUp(record, lastError);
    m_lastError = lastError;
    ++m_counters.commands;
    m_counters.attempts += quint64(sender.attempts());
    dropIfLost();
    return ok;
}

bool TKomunikace::PrijemDat(int n, QString &text)
{
    text.clear();
    if (!m_channel)
        return false;
    // Keep-alive sends pause for the read and restart afterwards, even when the read fails.
    StopKeepAlive();
    QByteArray got;
    got.reserve(n);
    quint8 b = 0;
    bool ok = true;
    while (got.size() < n) {
        // Each byte gets its own charTimeoutMs deadline and cannot be cancelled. One missing byte
        // fails the whole read and leaves text empty.
        if (m_channel->readByte(b, QDeadlineTimer(charTimeoutMs()), false) != ByteChannel::Read::Byte) {
            ok = false;
            break;
        }
        got.append(char(b));
    }
    if (m_keepAlive)
        m_keepAlive->start();
    if (ok)
        text = QString::fromLatin1(got);
    else
        dropIfLost();
    return ok;
}

bool TKomunikace::JeEcho(quint8 &b)
{
    b = 0;
    if (!m_channel)
        return false;
    if (m_channel->takeByte(b))
        return true;
    dropIfLost();
    return false;
}

bool TKomunikace::WaitForInput(const QDeadlineTimer &deadline)
{
    if (!m_channel)
        return false;
    if (m_channel->waitForInput(deadline) == ByteChannel::Read::Byte)
        return true;
    dropIfLost();
    return false;
}

void TKomunikace::StopKeepAlive()
{
    if (m_keepAlive)
        m_keepAlive->stop();
}

TKomunikace::Counters TKomunikace::counters() const
{
    // Works on a copy, so live totals are reported without moving the base.
    Counters c = m_counters;
    if (m_channel) {
        c.bytesOut += m_channel->bytesOut() - m_channelBase.bytesOut;
        c.bytesIn += m_channel->bytesIn() - m_channelBase.bytesIn;
    }
    return c;
}

void TKomunikace::resetCounters()
{
    // Taking the channel's current counts as the base makes the totals restart from zero without
    // touching the channel.
    m_counters = Counters{};
    m_channelBase = Counters{};
    if (m_channel) {
        m_channelBase.bytesOut = m_channel->bytesOut();
        m_channelBase.bytesIn = m_channel->bytesIn();
    }
}
