#pragma once

#include "sim/simloggermemory.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <memory>

class QThread;
class SimLoggerStationServer;

// A simulated Ethernet logger device on one loopback address: its frames on a
// TCP port (5000) and its discovery answers on a UDP port (10002), served on a
// thread of its own, with faults a test can switch on: replies cut into small
// pieces or merged with a state frame, silence, garbage, a dropped connection,
// unsolicited "UART busy" and diagnostic frames.
class SimLoggerStation final
{
public:
    struct Options {
        QHostAddress address = QHostAddress(QStringLiteral("127.0.0.2"));
        quint16 tcpPort = 5000;       // 0 picks a free port
        quint16 discoveryPort = 10002; // 0: no discovery
        QByteArray mac = QByteArray::fromHex("0050C2A1B2C3");
        SimLoggerMemory::ReadBack readBack = SimLoggerMemory::ReadBack::BlockModulo;
    };

    explicit SimLoggerStation(const Options &options);
    ~SimLoggerStation();
    Q_DISABLE_COPY_MOVE(SimLoggerStation)

    bool isListening() const;
    QString errorString() const;
    QHostAddress address() const;
    quint16 tcpPort() const;
    quint16 discoveryPort() const;
    SimLoggerMemory &memory() { return *m_memory; }
    const SimLoggerMemory &memory() const { return *m_memory; }

    int connectionCount() const;
    int discoveryRequests() const;

    // Faults; each takes effect from the next reply on.
    void setSplitReplies(int chunk);        // replies sent in pieces of chunk bytes (0: whole)
    void setStateWithPages(bool on);        // every page reply follows a state frame in one write
    void setSilent(bool on);                // frames are taken but never answered
    void setDropAfterReplies(int replies);  // close the connection after that many more replies (-1: never)
    void setDiscoveryAnswers(int answers);  // answers per discovery request
    // Sent to the host at once.
    void sendRaw(const QByteArray &bytes);
    void sendUartBusy();
    void sendDiagnostic(const QByteArray &bytes);
    void dropClient();

private:
    QHostAddress m_address;
    std::shared_ptr<SimLoggerMemory> m_memory;
    std::unique_ptr<QThread> m_thread;
    SimLoggerStationServer *m_server = nullptr; // lives on m_thread
};
