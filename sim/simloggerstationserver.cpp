/*
 * Serves one simulated logger device. A TCP client's bytes go through the FrameAssembler, and each
 * whole frame goes to SimLoggerMemory::handle. Each reply is queued in m_pending and written by
 * writeNext, either at once or one piece per event-loop turn through m_writer. UDP discovery
 * requests are answered from the same memory. The fault switches are read at each use.
 */
#include "sim/simloggerstationserver.h"

#include "link/loggerframes.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {
constexpr int kDiscoveryRequestSize = 18;
}

SimLoggerStationServer::SimLoggerStationServer(std::shared_ptr<SimLoggerMemory> memory)
    : m_memory(std::move(memory))
    , m_writer(this)
{
    // One piece per turn of the event loop, so that a split reply reaches the
    // host in several reads.
    m_writer.setInterval(0);
    connect(&m_writer, &QTimer::timeout, this, &SimLoggerStationServer::writeNext);
}

SimLoggerStationServer::~SimLoggerStationServer() = default;

bool SimLoggerStationServer::listen(const QHostAddress &address, quint16 tcpPort, quint16 discoveryPort)
{
    m_server = new QTcpServer(this);
    if (!m_server->listen(address, tcpPort)) {
        m_error = m_server->errorString();
        return false;
    }
    m_tcpPort = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, &SimLoggerStationServer::acceptClient);
    if (discoveryPort != 0) {
        m_udp = new QUdpSocket(this);
        // ShareAddress with the reuse hint lets other sockets bind the same discovery port.
        if (!m_udp->bind(address, discoveryPort, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
            m_error = m_udp->errorString();
            return false;
        }
        m_discoveryPort = m_udp->localPort();
        connect(m_udp, &QUdpSocket::readyRead, this, &SimLoggerStationServer::answerDiscovery);
    }
    return true;
}

void SimLoggerStationServer::acceptClient()
{
    while (QTcpSocket *next = m_server->nextPendingConnection()) {
        // One host at a time: a new connection replaces the old one.
        if (m_client)
            m_client->abort();
        m_client = next;
        m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // A fresh connection starts with no half-assembled frame and no unsent pieces from the
        // connection it replaced.
        m_assembler.reset();
        m_pending.clear();
        ++connections;
        connect(next, &QTcpSocket::readyRead, this, &SimLoggerStationServer::readClient);
        // The socket deletes itself once disconnected. Because m_client is a QPointer, it then
        // reads as null, and the reads and writes here stop.
        connect(next, &QTcpSocket::disconnected, next, &QObject::deleteLater);
    }
}

void SimLoggerStationServer::readClient()
{
    if (!m_client)
        return;
    m_assembler.feed(m_client->readAll());
    QByteArray frame;
    for (;;) {
        const FrameAssembler::Status status = m_assembler.next(frame);
        if (status == FrameAssembler::Status::NeedMore)
            return;
        if (status != FrameAssembler::Status::Frame) {
            drop(); // a device whose stream lost its framing resets the connection
            return;
        }
        const QByteArray reply = m_memory->handle(frame);
        // A silent device still hands each frame to the memory, so its state changes and the frame
        // is logged; only the reply is dropped.
        if (reply.isEmpty() || silent)
            continue;
        if (stateWithPages && LoggerFrames::frameCommand(reply) == LoggerFrames::ReadPage)
            queue(m_memory->unsolicitedState() + reply);
        else
            queue(reply);
    }
}

void SimLoggerStationServer::queue(const QByteArray &bytes)
{
    // The chunk size is read once so that one reply is cut consistently: 10 bytes with chunk 4
    // give pieces of 4, 4 and 2.
    const int chunk = splitChunk;
    if (chunk <= 0) {
        m_pending.append(bytes);
    } else {
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            m_pending.append(bytes.mid(at, chunk));
    }
    // The count is kept per reply, not per piece. At 0 or -1 nothing is counted. The empty marker
    // is queued after the last counted reply and ends the connection.
    if (dropAfter > 0 && --dropAfter == 0)
        m_pending.append(QByteArray()); // marks the end of the connection
    writeNext();
}

void SimLoggerStationServer::writeNext()
{
    if (!m_client || m_pending.isEmpty()) {
        m_writer.stop();
        return;
    }
    if (splitChunk <= 0) {
        // Whole replies go out as they are, several in one write when they queue up.
        QByteArray all;
        while (!m_pending.isEmpty() && !m_pending.first().isEmpty())
            all += m_pending.takeFirst();
        m_client->write(all);
        m_client->flush();
    } else if (!m_pending.first().isEmpty()) {
        m_client->write(m_pending.takeFirst());
        m_client->flush();
    }
    // After the marker, dropAfter goes back to -1 so that later replies do not close the
    // connection again. disconnectFromHost lets the bytes already written go out first.
    if (!m_pending.isEmpty() && m_pending.first().isEmpty()) {
        m_pending.clear();
        dropAfter = -1;
        m_client->disconnectFromHost();
    }
    if (m_pending.isEmpty())
        m_writer.stop();
    else if (!m_writer.isActive())
        m_writer.start();
}

void SimLoggerStationServer::answerDiscovery()
{
    while (m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram request = m_udp->receiveDatagram();
        // Datagrams of any other size are neither counted nor answered. With discoveryAnswers at
        // 0, a request is counted but gets no answer.
        if (request.data().size() != kDiscoveryRequestSize)
            continue;
        ++discoveryRequests;
        const QByteArray answer = m_memory->discoveryAnswer();
        for (int i = 0; i < discoveryAnswers; ++i)
            m_udp->writeDatagram(answer, request.senderAddress(), request.senderPort());
    }
}

void SimLoggerStationServer::send(const QByteArray &bytes)
{
    if (!m_client)
        return;
    // These bytes bypass m_pending, so they can land between the pieces of a split reply.
    m_client->write(bytes);
    m_client->flush();
}

void SimLoggerStationServer::drop()
{
    m_pending.clear();
    if (m_client)
        m_client->abort();
}

void SimLoggerStationServer::shutDown()
{
    m_writer.stop();
    if (m_client)
        m_client->abort();
    delete m_server;
    m_server = nullptr;
    delete m_udp;
    m_udp = nullptr;
}
