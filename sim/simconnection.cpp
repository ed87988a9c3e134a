/*
 * Drives one host stream. readHost feeds the host's bytes either straight into the line or, for
 * the logger device, through its frame layer first. pump moves the line along, queues what reached
 * the host and writes it out. shouldClose reports a broken stream or a receiver-side cut. The
 * transport is expected to call pump after reads and whenever nextDueNs comes due.
 */
#include "sim/simconnection.h"

#include <cerrno>
#include <unistd.h>

SimConnection::SimConnection(int fd, SimReceiver &receiver, bool logger)
    : m_fd(fd), m_line(receiver), m_logger(logger)
{
}

bool SimConnection::readHost()
{
    char buffer[4096];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    // A read of zero bytes is end of stream. A failure with EAGAIN, EWOULDBLOCK or EINTR only
    // means nothing is there yet, so the stream is kept.
    if (n == 0)
        return false;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    const QByteArray bytes(buffer, n);
    if (!m_logger) {
        m_line.hostWrite(bytes);
        return true;
    }
    // Remembers the pass-through count before this data, so that only frames counted now can earn
    // a diagnostic frame.
    const int before = m_device.passThroughFrames();
    const SimLoggerDevice::Output out = m_device.hostData(bytes);
    if (out.error) {
        m_broken = true;
        return false;
    }
    m_send += out.toHost;
    if (m_frameEvery > 0) {
        // Example: with every 3 and the count going from 2 to 5, only k = 3 qualifies, and it
        // sends a diagnostic frame carrying "3".
        for (int k = before + 1; k <= m_device.passThroughFrames(); ++k) {
            if (k % m_frameEvery == 0)
                m_send += SimLoggerDevice::diagnosticFrame(QByteArray::number(k));
        }
    }
    if (!out.toLine.isEmpty())
        m_line.hostWrite(out.toLine);
    return true;
}

bool SimConnection::pump()
{
    m_line.service();
    m_send += m_line.hostRead();
    // Queued device frames go out only while nothing is in flight on the line, so they never land
    // inside a receiver reply.
    if (m_logger && !m_deviceFrames.isEmpty() && m_line.isIdle()) {
        m_send += m_deviceFrames;
        m_deviceFrames.clear();
    }
    return flush();
}

bool SimConnection::flush()
{
    while (!m_send.isEmpty()) {
        const ssize_t n = ::write(m_fd, m_send.constData(), size_t(m_send.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The socket is full. The rest stays in m_send, and wantsWrite reports it for a later
            // pump.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            m_broken = true;
            return false;
        }
        m_send.remove(0, n);
    }
    return true;
}

bool SimConnection::shouldClose() const
{
    // A receiver-side cut closes only once every byte before it has been written to the host.
    return m_broken || (m_line.disconnectDue() && m_send.isEmpty());
}
