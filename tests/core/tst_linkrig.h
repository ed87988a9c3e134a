/*
 * Sets up one simulated receiver behind a chosen transport for a test. The two serial transports
 * get a pseudo-terminal whose slave path is registered as the override for port kPort. The network
 * transports get a loopback TCP server on a port the system picks. configure then points a
 * ReceiverLink at whichever exists, cut takes the line away, and the destructor removes the port
 * override. addTransportRows gives one data row per transport, and HeldTransmitter runs its own
 * thread that injects events until it is destroyed.
 */
#pragma once

// A simulated receiver behind one of the link's transports, for the link,
// session and worker tests. Only loopback and pseudo-terminals are used.
#include "link/serialportmap.h"
#include "link/receiverlink.h"
#include "sim/simpty.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"

#include <QHostAddress>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// WakeUp and Dump both use the pseudo-terminal; configure tells them apart only by setting the
// link's dumpRead flag for Dump.
enum class Transport { Tcp, Logger, WakeUp, Dump };
Q_DECLARE_METATYPE(Transport)

inline const char *transportName(Transport t)
{
    switch (t) {
    case Transport::Tcp:
        return "tcp";
    case Transport::Logger:
        return "logger";
    case Transport::WakeUp:
        return "pty wake-up";
    case Transport::Dump:
        return "pty dump-read";
    }
    return "?";
}

inline bool isSerial(Transport t)
{
    return t == Transport::WakeUp || t == Transport::Dump;
}

class LinkRig final
{
public:
    static constexpr int kPort = 31;

    explicit LinkRig(Transport transport, const SimPreset &preset = SimPreset{})
        : transport(transport)
        , receiver(preset)
    {
        if (isSerial(transport)) {
            pty = std::make_unique<SimPty>(receiver);
            SerialPortMap::setOverride(kPort, pty->slavePath());
        } else {
            // Port 0 lets the system choose a free port; configure reads the chosen one back
            // through server->port(). Logger mode is used only for Transport::Logger, Plain for
            // Tcp.
            server = std::make_unique<SimTcpServer>(receiver, QHostAddress(QHostAddress::LocalHost), 0,
                                                    transport == Transport::Logger ? SimTcpServer::Mode::Logger
                                                                                   : SimTcpServer::Mode::Plain);
        }
    }

    ~LinkRig()
    {
        if (pty)
            SerialPortMap::removeOverride(kPort);
    }

    // The constructor sets exactly one of pty and server, so this dereferences whichever one
    // exists.
    bool ready() const { return pty ? pty->isOpen() : server->isListening(); }

    void configure(ReceiverLink &link) const
    {
        link.connectionType = isSerial(transport) ? 0 : 1;
        link.portNumber = kPort;
        link.baudRate = 9600;
        link.dumpRead = transport == Transport::Dump;
        if (server) {
            link.ipAddress = QStringLiteral("127.0.0.1");
            link.ipPort = QString::number(server->port());
            // Only the Logger transport points the logger port at the simulated server; Tcp keeps
            // ReceiverLink::kDefaultLoggerPort.
            link.loggerPort = transport == Transport::Logger ? server->port() : ReceiverLink::kDefaultLoggerPort;
        }
    }

    // The receiver's line goes away: the client is dropped or the terminal vanishes.
    void cut()
    {
        // Serial rigs lose the terminal itself, while TCP rigs keep listening and only drop the
        // connected client.
        if (pty)
            pty->vanish();
        else
            server->dropClient();
    }

    Transport transport;
    SimReceiver receiver;
    std::unique_ptr<SimTcpServer> server;
    std::unique_ptr<SimPty> pty;
};

// One data row per transport.
inline void addTransportRows()
{
    QTest::addColumn<Transport>("transport");
    for (Transport t : {Transport::Tcp, Transport::Logger, Transport::WakeUp, Transport::Dump})
        QTest::newRow(transportName(t)) << t;
}

// A transmitter held down near the receiver: it announces an event ("R") every
// intervalMs, more often than the link's character time-out, until destroyed.
class HeldTransmitter final
{
public:
    HeldTransmitter(SimReceiver &receiver, int intervalMs)
        : m_thread([this, &receiver, intervalMs] {
            // The lock is held while injecting and is released only inside wait_for. The predicate
            // makes a stop that was set before the wait return at once, and a stop set during the
            // wait ends it early.
            std::unique_lock lock(m_mutex);
            while (!m_stop) {
                receiver.injectEvent(SimEvent{});
                ++m_announced;
                m_wake.wait_for(lock, std::chrono::milliseconds(intervalMs), [this] { return m_stop; });
            }
        })
    {
    }
    // m_stop is set under the mutex before notifying, so the thread either sees it in the
    // predicate or is woken by notify_all. join then waits for any injection in progress to
    // finish.
    ~HeldTransmitter()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    HeldTransmitter(const HeldTransmitter &) = delete;
    HeldTransmitter &operator=(const HeldTransmitter &) = delete;

    int announced() const { return m_announced.load(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    // Atomic because announced() reads it from the test thread without taking m_mutex.
    std::atomic<int> m_announced{0};
    // Declared last so that the mutex, condition variable and flags, which are initialised in
    // declaration order, exist before the thread that uses them starts.
    std::thread m_thread;
};
