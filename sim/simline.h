#pragma once

#include "sim/simreceiver.h"

#include <QByteArray>

#include <deque>
#include <optional>
#include <utility>

// The serial line between a transport and the receiver. Without a baud rate
// bytes pass at once; with one, every byte takes 10 bit times in each
// direction (full duplex), each byte due at its own deadline so that the
// pace does not drift however late the transport looks.
class SimLine final
{
public:
    explicit SimLine(SimReceiver &receiver);

    // Bytes the host has just written.
    void hostWrite(const QByteArray &bytes);
    // Hands due bytes to the receiver and runs its timers.
    void service();
    // Bytes that have reached the host by now.
    QByteArray hostRead();
    // When service() or hostRead() next has something to do.
    std::optional<qint64> nextDueNs() const;
    // Nothing on its way in either direction.
    bool isIdle() const;
    // The receiver cut the line and the host has read everything before the cut.
    bool disconnectDue() const;
    // A new connection.
    void reset();

private:
    void collectOutput(qint64 fromNs);

    SimReceiver &m_receiver;
    std::deque<std::pair<qint64, char>> m_in;
    std::deque<std::pair<qint64, char>> m_out;
    qint64 m_lastInNs = 0;
    qint64 m_lastOutNs = 0;
    bool m_cut = false;
};
