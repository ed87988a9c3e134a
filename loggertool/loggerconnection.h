#pragma once

#include "link/frameassembler.h"
#include "loggertool/loggerfailure.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

// The TCP connection to one logger device: cuts the stream into frames,
// reports the device's unsolicited frames (diagnostic bytes, "UART busy") and
// every end of the connection. Lives on the thread that uses it; never blocks.
class LoggerConnection final : public QObject
{
    Q_OBJECT

public:
    enum class State { Disconnected, Connecting, Connected };

    explicit LoggerConnection(QObject *parent = nullptr);
    ~LoggerConnection() override;
    Q_DISABLE_COPY_MOVE(LoggerConnection)

    // Ends in connected() or in failed() followed by disconnected().
    void connectToDevice(const QString &host, quint16 port);
    void disconnectFromDevice();
    State state() const { return m_state; }
    bool isConnected() const { return m_state == State::Connected; }
    bool isSocketClosed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }

    // Queues a whole frame; false when there is no connection to take it.
    bool send(const QByteArray &frame);
    qint64 bytesToWrite() const { return m_socket.bytesToWrite(); }

    // Where and why the last connection attempt failed, under the failure's own text;
    // empty when it failed after connecting or ended normally.
    QString failureDetail() const { return m_failureDetail; }

    void setConnectTimeout(int ms) { m_connectTimer.setInterval(ms); }
    int framesSent() const { return m_framesSent; }
    int framesReceived() const { return m_framesReceived; }

Q_SIGNALS:
    void connected();
    // The connection ended or never came; failure says why (None: closed normally).
    void disconnected(LoggerFailure failure);
    void frameReceived(const QByteArray &frame);
    void diagnosticReceived(const QString &text);
    void uartBusy();
    void bytesWritten();
    // The socket is closed for good: after disconnected(), once queued bytes went out.
    void socketClosed();

private:
    void onConnected();
    void onReadyRead();
    void onSocketError(QAbstractSocket::SocketError error);
    void onDisconnected();
    void fail(LoggerFailure failure);
    // Notes the details of a connection that did not come.
    void noteConnectFailure(QAbstractSocket::SocketError error);

    QTcpSocket m_socket;
    QTimer m_connectTimer;
    FrameAssembler m_assembler;
    State m_state = State::Disconnected;
    LoggerFailure m_pendingFailure = LoggerFailure::None;
    QString m_host;
    quint16 m_port = 0;
    QString m_failureDetail;
    int m_framesSent = 0;
    int m_framesReceived = 0;
};
