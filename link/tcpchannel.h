#pragma once

#include "link/bytechannel.h"
#include "link/receivebuffer.h"

#include <QMutex>
#include <QString>

#include <atomic>

class CancelFlag;

// The TCP transport on a plain socket. Arrivals go into ReceiveBuffer when a reader
// needs them. Towards the logger device (pass-through) the stream also carries
// the device's own binary frames; they are recognised by their header and
// skipped, so they never reach a reply.
class TcpChannel final : public ByteChannel
{
public:
    enum class ConnectStatus { Connected, Failed, TimedOut, Cancelled, BadAddress };
    struct ConnectResult {
        ConnectStatus status = ConnectStatus::Failed;
        int error = 0; // system error code for Failed
    };

    explicit TcpChannel(CancelFlag &cancel);
    ~TcpChannel() override;
    Q_DISABLE_COPY_MOVE(TcpChannel)

    ConnectResult connectTo(const QString &host, quint16 port, const QDeadlineTimer &deadline);
    void setPassThrough(bool on) { m_passThrough = on; }
    bool passThrough() const { return m_passThrough; }

    Read readByte(quint8 &b, const QDeadlineTimer &deadline, bool cancellable) override;
    bool takeByte(quint8 &b) override;
    Read waitForInput(const QDeadlineTimer &deadline) override;
    // Safe to call from the keep-alive thread while the owner reads.
    bool write(QByteArrayView bytes) override;
    // Drops what has arrived: the buffer and what waits in the socket.
    void purgeIn() override;
    void purgeOut() override {}
    bool lost() const override { return m_lost.load(); }
    int lostError() const override { return m_lostError.load(); }

    // Checks without reading whether the peer has closed or reset the connection.
    // Safe from the keep-alive thread; marks the channel lost.
    bool probeAlive();
    void close();

private:
    enum class Head { Empty, Byte, NeedMore, Frame, Noise };
    Head classifyHead(int &frameLength) const;
    // Moves what the socket holds into the buffer, as far as there is room.
    void fillNow();
    // Waits until the buffer holds at least n bytes.
    Read ensure(int n, const QDeadlineTimer &deadline, bool cancellable);
    void markLost(int error);
    // One step over skipped bytes; true when a byte was consumed.
    bool skipOne();
    bool deliver(quint8 &b);

    CancelFlag &m_cancel;
    int m_fd = -1;
    ReceiveBuffer m_buffer;
    QMutex m_writeMutex;
    bool m_passThrough = false;
    int m_skip = 0; // bytes of a device frame still to drop
    bool m_rawNext = false; // the byte after "O" is the receiver's binary relay state
    std::atomic<bool> m_lost{false};
    std::atomic<int> m_lostError{0};
};
