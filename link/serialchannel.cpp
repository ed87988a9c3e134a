#include "link/serialchannel.h"

#include "link/cancelflag.h"

SerialChannel::SerialChannel(std::unique_ptr<TSerial> port, CancelFlag &cancel)
    : m_port(std::move(port))
    , m_cancel(cancel)
{
}

bool SerialChannel::takeByte(quint8 &b)
{
    if (!m_port->TakeByte(b))
        return false;
    m_bytesIn.fetch_add(1);
    return true;
}

ByteChannel::Read SerialChannel::readByte(quint8 &b, const QDeadlineTimer &deadline, bool cancellable)
{
    for (;;) {
        if (cancellable && m_cancel)
            return Read::Cancelled;
        if (takeByte(b))
            return Read::Byte;
        switch (m_port->waitReadable(deadline, m_cancel.fd())) {
        case TSerial::Wait::Readable:
            break;
        case TSerial::Wait::Woken:
            m_cancel.drain();
            break;
        case TSerial::Wait::TimedOut:
            return takeByte(b) ? Read::Byte : Read::TimedOut;
        case TSerial::Wait::Lost:
            return takeByte(b) ? Read::Byte : Read::Lost;
        }
    }
}

ByteChannel::Read SerialChannel::waitForInput(const QDeadlineTimer &deadline)
{
    if (m_port->InQueue() > 0)
        return Read::Byte;
    switch (m_port->waitReadable(deadline, m_cancel.fd())) {
    case TSerial::Wait::Readable:
        return Read::Byte;
    case TSerial::Wait::Woken:
        m_cancel.drain();
        return Read::TimedOut;
    case TSerial::Wait::TimedOut:
        return Read::TimedOut;
    case TSerial::Wait::Lost:
        break;
    }
    return Read::Lost;
}

bool SerialChannel::write(QByteArrayView bytes)
{
    if (!m_port->Write(bytes))
        return false;
    m_bytesOut.fetch_add(quint64(bytes.size()));
    return true;
}

void SerialChannel::purgeIn()
{
    m_port->PurgeIn();
}

void SerialChannel::purgeOut()
{
    m_port->PurgeOut();
}
