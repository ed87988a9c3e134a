/*
 * Paces bytes between host and receiver. hostWrite and collectOutput stamp each byte with a
 * deadline, and service and hostRead release the bytes that are due.
 */
#include "sim/simline.h"

namespace {

qint64 byteTimeNs(int baud)
{
    // One byte is 10 bit times. At 9600 baud that is 10e9 / 9600 = 1,041,666 ns.
    return baud > 0 ? 10LL * 1000000000LL / baud : 0;
}

} // namespace

SimLine::SimLine(SimReceiver &receiver) : m_receiver(receiver) {}

void SimLine::hostWrite(const QByteArray &bytes)
{
    const qint64 t = byteTimeNs(m_receiver.baudRate());
    // With no baud rate, bytes reach the receiver at once, and any reply is collected immediately.
    if (t == 0) {
        m_receiver.receive(bytes);
        collectOutput(m_receiver.clock().nowNs());
        return;
    }
    const qint64 now = m_receiver.clock().nowNs();
    for (char c : bytes) {
        // Each byte is due one byte time after the later of now and the previous byte's deadline.
        // At 9600 baud, three bytes written at 0 on an idle line come due at 1,041,666, 2,083,332
        // and 3,124,998 ns.
        m_lastInNs = qMax(m_lastInNs, now) + t;
        m_in.emplace_back(m_lastInNs, c);
    }
}

void SimLine::service()
{
    const qint64 now = m_receiver.clock().nowNs();
    while (!m_in.empty() && m_in.front().first <= now) {
        const qint64 due = m_in.front().first;
        m_receiver.receive(QByteArray(1, m_in.front().second));
        m_in.pop_front();
        // Output is timed from the byte's own deadline rather than from now, so a late service
        // call does not push the reply later.
        collectOutput(due);
    }
    m_receiver.poll();
    collectOutput(now);
}

void SimLine::collectOutput(qint64 fromNs)
{
    const QByteArray bytes = m_receiver.takeOutput();
    // The cut is remembered. disconnectDue waits until the host has read every byte queued before
    // it.
    if (m_receiver.takeDisconnect())
        m_cut = true;
    const qint64 t = byteTimeNs(m_receiver.baudRate());
    for (char c : bytes) {
        // Without a baud rate the deadline is 0, so hostRead releases these bytes at once.
        m_lastOutNs = t == 0 ? 0 : qMax(m_lastOutNs, fromNs) + t;
        m_out.emplace_back(m_lastOutNs, c);
    }
}

QByteArray SimLine::hostRead()
{
    const qint64 now = m_receiver.clock().nowNs();
    QByteArray bytes;
    while (!m_out.empty() && m_out.front().first <= now) {
        bytes.append(m_out.front().second);
        m_out.pop_front();
    }
    return bytes;
}

std::optional<qint64> SimLine::nextDueNs() const
{
    std::optional<qint64> due = m_receiver.nextDueNs();
    // Reports the earliest of the receiver's own timer, the next inbound byte and the next
    // outbound byte.
    if (!m_in.empty() && (!due || m_in.front().first < *due))
        due = m_in.front().first;
    if (!m_out.empty() && (!due || m_out.front().first < *due))
        due = m_out.front().first;
    return due;
}

bool SimLine::isIdle() const
{
    return m_in.empty() && m_out.empty();
}

bool SimLine::disconnectDue() const
{
    return m_cut && m_out.empty();
}

void SimLine::reset()
{
    m_in.clear();
    m_out.clear();
    m_cut = false;
    m_lastInNs = 0;
    m_lastOutNs = 0;
    m_receiver.resetLine();
}
