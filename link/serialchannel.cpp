/*
 * Adapts SerialPort to ByteChannel: reads and waits go to the port, with the Cancel flag's
 * descriptor as a wake source, and bytes are counted as they are taken or written. Bytes in are
 * traced by the port's observer as they arrive; bytes out are traced after each successful write.
 */
#include "link/serialchannel.h"

#include "link/cancelflag.h"

SerialChannel::SerialChannel(std::unique_ptr<SerialPort> port, CancelFlag &cancel)
    : m_port(std::move(port))
    , m_cancel(cancel)
{
    // Bytes are recorded as they come from the driver, those purged unread included.
    m_port->setReceiveObserver([this](QByteArrayView bytes) { traced(LinkTrace::Direction::In, bytes); });
}

bool SerialChannel::takeByte(quint8 &b)
{
    if (!m_port->takeByte(b))
        return false;
    m_bytesIn.fetch_add(1);
    return true;
}

ByteChannel::Read SerialChannel::readByte(quint8 &b, const QDeadlineTimer &deadline, bool cancellable)
{
    for (;;) {
        // Cancel is checked before every take, so a cancellable read stops even while bytes are
        // waiting.
        if (cancellable && m_cancel)
            return Read::Cancelled;
        if (takeByte(b))
            return Read::Byte;
        switch (m_port->waitReadable(deadline, m_cancel.fd())) {
        case SerialPort::Wait::Readable:
            break;
        // A wake is drained and the wait resumes; a read that is not cancellable is never ended by
        // Cancel.
        case SerialPort::Wait::Woken:
            m_cancel.drain();
            break;
        case SerialPort::Wait::TimedOut:
            // A last take catches a byte that arrived just as the wait ended.
            return takeByte(b) ? Read::Byte : Read::TimedOut;
        case SerialPort::Wait::Lost:
            return takeByte(b) ? Read::Byte : Read::Lost;
        }
    }
}

ByteChannel::Read SerialChannel::waitForInput(const QDeadlineTimer &deadline)
{
    if (m_port->bytesWaiting() > 0)
        return Read::Byte;
    switch (m_port->waitReadable(deadline, m_cancel.fd())) {
    case SerialPort::Wait::Readable:
        return Read::Byte;
    // wakeWaiters ends this wait as a time-out.
    case SerialPort::Wait::Woken:
        m_cancel.drain();
        return Read::TimedOut;
    case SerialPort::Wait::TimedOut:
        return Read::TimedOut;
    case SerialPort::Wait::Lost:
        break;
    }
    return Read::Lost;
}

bool SerialChannel::write(QByteArrayView bytes)
{
    if (!m_port->write(bytes))
        return false;
    m_bytesOut.fetch_add(quint64(bytes.size()));
    traced(LinkTrace::Direction::Out, bytes);
    return true;
}

void SerialChannel::purgeIn()
{
    m_port->purgeInput();
}

void SerialChannel::purgeOut()
{
    m_port->purgeOutput();
}
