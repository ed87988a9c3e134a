/*
 * Wraps an owned SerialPort as a ByteChannel whose waits also watch the link's CancelFlag, held by
 * reference, so the flag must outlive the channel.
 */
#pragma once

#include "link/bytechannel.h"
#include "link/serialport.h"

#include <memory>

class CancelFlag;

// The serial transport: a SerialPort whose waits the link's Cancel can end.
class SerialChannel final : public ByteChannel
{
public:
    SerialChannel(std::unique_ptr<SerialPort> port, CancelFlag &cancel);

    Read readByte(quint8 &b, const QDeadlineTimer &deadline, bool cancellable) override;
    bool takeByte(quint8 &b) override;
    Read waitForInput(const QDeadlineTimer &deadline) override;
    bool write(QByteArrayView bytes) override;
    void purgeIn() override;
    void purgeOut() override;
    bool lost() const override { return m_port->lost(); }

    SerialPort &port() { return *m_port; }

private:
    std::unique_ptr<SerialPort> m_port;
    CancelFlag &m_cancel;
};
