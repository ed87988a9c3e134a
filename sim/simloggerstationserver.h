#pragma once

#include "link/frameassembler.h"
#include "sim/simloggermemory.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// The sockets of a simulated logger device; lives on the station's thread.
// Its fault switches are atomics that the test thread may flip at any time.
class SimLoggerStationServer final : public QObject
{
    Q_OBJECT

public:
    explicit SimLoggerStationServer(std::shared_ptr<SimLoggerMemory> memory);
    ~SimLoggerStationServer() override;
    Q_DISABLE_COPY_MOVE(SimLoggerStationServer)

    // Runs on the station's thread.
    bool listen(const QHostAddress &address, quint16 tcpPort, quint16 discoveryPort);
    void send(const QByteArray &bytes);
    void drop();
    void shutDown();

    QString errorString() const { return m_error; }
    quint16 tcpPort() const { return m_tcpPort; }
    quint16 discoveryPort() const { return m_discoveryPort; }

    std::atomic<int> connections{0};
    std::atomic<int> discoveryRequests{0};
    std::atomic<int> splitChunk{0};
    std::atomic<bool> stateWithPages{false};
    std::atomic<bool> silent{false};
    std::atomic<int> dropAfter{-1};
    std::atomic<int> discoveryAnswers{1};

private:
    void acceptClient();
    void readClient();
    void answerDiscovery();
    void queue(const QByteArray &bytes);
    void writeNext();

    std::shared_ptr<SimLoggerMemory> m_memory;
    QTcpServer *m_server = nullptr;
    QUdpSocket *m_udp = nullptr;
    QPointer<QTcpSocket> m_client;
    FrameAssembler m_assembler;
    QList<QByteArray> m_pending; // pieces not yet written
    QTimer m_writer;
    QString m_error;
    quint16 m_tcpPort = 0;
    quint16 m_discoveryPort = 0;
};
