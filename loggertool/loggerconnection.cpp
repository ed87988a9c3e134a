/*
 * Runs one TCP link to a logger device through three states: Disconnected, Connecting and
 * Connected. connectToDevice starts an attempt guarded by a single-shot timer. onConnected, socket
 * errors, the timer and disconnectFromDevice then move the state. Each end goes through fail or
 * onDisconnected, whose state check keeps disconnected() from being emitted twice. Incoming bytes
 * go to a FrameAssembler, and each whole frame is routed by its command to diagnosticReceived,
 * uartBusy or frameReceived. noteConnectFailure builds the user text for an attempt that never
 * connected.
 */
#include "loggertool/loggerconnection.h"

#include "link/linktrace.h"
#include "link/loggerframes.h"
#include "loggertool/loggertexts.h"

#include <QHostAddress>
#include <QStringList>

LoggerConnection::LoggerConnection(QObject *parent)
    : QObject(parent)
{
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(5000);
    // noteConnectFailure must run first, because it writes its detail only while the state is
    // still Connecting, and fail moves the state to Disconnected.
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        noteConnectFailure(QAbstractSocket::SocketTimeoutError);
        fail(LoggerFailure::ConnectionFailed);
    });
    connect(&m_socket, &QTcpSocket::connected, this, &LoggerConnection::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &LoggerConnection::onReadyRead);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &LoggerConnection::onSocketError);
    connect(&m_socket, &QTcpSocket::disconnected, this, &LoggerConnection::onDisconnected);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &LoggerConnection::bytesWritten);
    // Reports the socket's own close apart from disconnected(), which disconnectFromDevice emits
    // before queued bytes have gone out.
    connect(&m_socket, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState)
            Q_EMIT socketClosed();
    });
}

LoggerConnection::~LoggerConnection()
{
    // Dropping the socket's connections first keeps abort() from calling back into the slots of an
    // object being destroyed.
    m_socket.disconnect(this);
    m_socket.abort();
}

void LoggerConnection::connectToDevice(const QString &host, quint16 port)
{
    // A call made during an attempt or an open connection is ignored.
    if (m_state != State::Disconnected)
        return;
    const QHostAddress address(host.trimmed());
    m_assembler.reset();
    m_pendingFailure = LoggerFailure::None;
    m_host = host.trimmed();
    m_port = port;
    m_failureDetail.clear();
    // The failure is queued so that connectToDevice returns before disconnected() arrives; the
    // state stays Disconnected.
    if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol) {
        // Only a numeric address is a device address; nothing is looked up.
        QMetaObject::invokeMethod(this, [this] { Q_EMIT disconnected(LoggerFailure::CannotConnect); },
                                  Qt::QueuedConnection);
        return;
    }
    // A socket still flushing its last connection gives way to the new one.
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
    m_state = State::Connecting;
    m_connectTimer.start();
    m_socket.connectToHost(address, port);
}

void LoggerConnection::disconnectFromDevice()
{
    if (m_state == State::Disconnected)
        return;
    m_connectTimer.stop();
    const bool wasConnected = m_state == State::Connected;
    m_state = State::Disconnected;
    if (LinkTrace *trace = LinkTrace::active())
        trace->note(QStringLiteral("disconnected"));
    // Bytes already queued (a write followed by apply) still go out before the close.
    if (wasConnected)
        m_socket.disconnectFromHost();
    else
        m_socket.abort();
    // The state is already Disconnected, so when the socket later signals its close,
    // onDisconnected returns early and no second disconnected() follows.
    Q_EMIT disconnected(LoggerFailure::None);
}

bool LoggerConnection::send(const QByteArray &frame)
{
    if (m_state != State::Connected)
        return false;
    m_socket.write(frame);
    if (LinkTrace *trace = LinkTrace::active())
        trace->record(LinkTrace::Direction::Out, frame);
    ++m_framesSent;
    return true;
}

void LoggerConnection::onConnected()
{
    m_connectTimer.stop();
    // Low delay turns off Nagle batching so each small frame leaves at once.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_state = State::Connected;
    if (LinkTrace *trace = LinkTrace::active())
        trace->note(QStringLiteral("connected to %1:%2").arg(m_socket.peerAddress().toString()).arg(m_socket.peerPort()));
    Q_EMIT connected();
}

void LoggerConnection::onReadyRead()
{
    const QByteArray bytes = m_socket.readAll();
    if (LinkTrace *trace = LinkTrace::active())
        trace->record(LinkTrace::Direction::In, bytes);
    m_assembler.feed(bytes);
    QByteArray frame;
    // A handler of an emitted signal may end the connection; the loop then stops taking frames
    // from the assembler.
    while (m_state == State::Connected) {
        const FrameAssembler::Status status = m_assembler.next(frame);
        if (status == FrameAssembler::Status::NeedMore)
            return;
        if (status == FrameAssembler::Status::TooShort) {
            fail(LoggerFailure::FrameTooShort);
            return;
        }
        // Every status other than Frame, NeedMore and TooShort is treated as a frame that is too
        // long.
        if (status != FrameAssembler::Status::Frame) {
            fail(LoggerFailure::FrameTooLong);
            return;
        }
        ++m_framesReceived;
        switch (LoggerFrames::frameCommand(frame)) {
        case LoggerFrames::Diagnostic:
            Q_EMIT diagnosticReceived(LoggerFrames::diagnosticText(frame));
            break;
        case LoggerFrames::UartBusy:
            Q_EMIT uartBusy();
            break;
        default:
            Q_EMIT frameReceived(frame);
            break;
        }
    }
}

void LoggerConnection::onSocketError(QAbstractSocket::SocketError error)
{
    // A device that closes its end is a normal end of the connection.
    if (error == QAbstractSocket::RemoteHostClosedError && m_state == State::Connected)
        return;
    // Errors during an attempt add their detail; after connecting, noteConnectFailure leaves the
    // detail untouched.
    noteConnectFailure(error);
    fail(LoggerFailure::ConnectionFailed);
}

void LoggerConnection::noteConnectFailure(QAbstractSocket::SocketError error)
{
    if (m_state != State::Connecting)
        return;
    QString reason;
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        reason = LoggerTexts::reasonRefused();
        break;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::HostNotFoundError:
        reason = LoggerTexts::reasonNoRoute();
        break;
    case QAbstractSocket::SocketTimeoutError:
        reason = LoggerTexts::reasonTimedOut();
        break;
    case QAbstractSocket::SocketAccessError:
        reason = LoggerTexts::reasonPermission();
        break;
    default:
        break;
    }
    // The connect timer ends the attempt before the socket has a text of its own.
    const QString systemText = error == QAbstractSocket::SocketTimeoutError && m_socket.error() != error
                                   ? QStringLiteral("Connection timed out")
                                   : m_socket.errorString();
    // The detail holds one item per line: the address with the system text, then the reason when
    // one matched, then where to change the address.
    QStringList lines{LoggerTexts::connectAddress(m_host, m_port, systemText)};
    if (!reason.isEmpty())
        lines << reason;
    lines << LoggerTexts::whereToChange();
    m_failureDetail = lines.join(QLatin1Char('\n'));
    if (LinkTrace *trace = LinkTrace::active())
        trace->note(QStringLiteral("cannot connect to %1:%2: %3").arg(m_host).arg(m_port).arg(systemText));
}

void LoggerConnection::fail(LoggerFailure failure)
{
    if (m_state == State::Disconnected)
        return;
    m_pendingFailure = failure;
    m_connectTimer.stop();
    m_socket.abort();
    // abort() can reach onDisconnected through the socket's disconnected signal, which then
    // already reports m_pendingFailure; this check keeps the failure from being reported twice.
    if (m_state != State::Disconnected)
        onDisconnected();
}

void LoggerConnection::onDisconnected()
{
    if (m_state == State::Disconnected)
        return;
    m_state = State::Disconnected;
    m_connectTimer.stop();
    if (LinkTrace *trace = LinkTrace::active())
        trace->note(QStringLiteral("disconnected"));
    // The pending failure is taken and cleared, so a later connection starts without it.
    const LoggerFailure failure = m_pendingFailure;
    m_pendingFailure = LoggerFailure::None;
    Q_EMIT disconnected(failure);
}
