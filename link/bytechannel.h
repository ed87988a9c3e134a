#pragma once

#include "link/linktrace.h"

#include <QByteArrayView>
#include <QDeadlineTimer>

#include <atomic>

// The byte stream to a receiver under the link's senders: a serial port or a
// TCP socket. Waits are deadlines on the calling thread; a byte that has
// arrived is taken at once.
class ByteChannel
{
public:
    enum class Read {
        Byte,      // a byte was taken
        TimedOut,  // the deadline passed
        Cancelled, // the link's Cancel was set (only for cancellable reads)
        Lost,      // the device or peer is gone
    };

    virtual ~ByteChannel() = default;

    virtual Read readByte(quint8 &b, const QDeadlineTimer &deadline, bool cancellable) = 0;
    // A byte that has already arrived, without waiting.
    virtual bool takeByte(quint8 &b) = 0;
    // Until a byte can be taken (Byte, nothing taken), the deadline passes, the
    // link's waits are woken (TimedOut) or the stream is lost.
    virtual Read waitForInput(const QDeadlineTimer &deadline) = 0;
    virtual bool write(QByteArrayView bytes) = 0;
    virtual void purgeIn() = 0;
    virtual void purgeOut() = 0;
    virtual bool lost() const = 0;
    // System error code of the loss; 0 for an orderly close or none.
    virtual int lostError() const { return 0; }

    // Bytes that crossed the line in each direction since the channel opened.
    quint64 bytesOut() const { return m_bytesOut.load(); }
    quint64 bytesIn() const { return m_bytesIn.load(); }

    // Where every byte that crosses the line is recorded; null for none. Set
    // before the channel is used.
    void setTrace(LinkTrace *trace) { m_trace = trace; }

protected:
    void traced(LinkTrace::Direction direction, QByteArrayView bytes)
    {
        if (m_trace)
            m_trace->record(direction, bytes);
    }

    LinkTrace *m_trace = nullptr;
    std::atomic<quint64> m_bytesOut{0};
    std::atomic<quint64> m_bytesIn{0};
};
