/*
 * Runs one simulated logger device. The shared SimLoggerMemory holds the device state, and a
 * SimLoggerStationServer on a thread of its own owns the sockets. Every socket action is passed to
 * that thread with a blocking queued call, so it has finished when the call returns. The fault
 * setters write the server's atomics straight from the caller's thread.
 */
#include "sim/simloggerstation.h"

#include "link/loggerframes.h"
#include "sim/simloggerstationserver.h"

#include <QThread>

namespace {

ConfigRecord initialConfig(const QHostAddress &address)
{
    ConfigRecord config;
    config.ip = address.toIPv4Address();
    config.mask = 0xFF000000u;
    config.gateway = address.toIPv4Address() & 0xFF000000u;
    config.ntp = 0;
    return config;
}

} // namespace

SimLoggerStation::SimLoggerStation(const Options &options)
    : m_address(options.address)
    , m_memory(std::make_shared<SimLoggerMemory>(initialConfig(options.address), options.mac))
    , m_thread(std::make_unique<QThread>())
{
    m_memory->setReadBack(options.readBack);
    m_thread->setObjectName(QStringLiteral("sim-logger-station"));
    // The server is created without a parent so it can move to m_thread. The finished connection
    // below then deletes it on that thread once the destructor stops the thread.
    m_server = new SimLoggerStationServer(m_memory);
    m_server->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_server, &QObject::deleteLater);
    m_thread->start();
    bool listening = false;
    // The call blocks, so capturing the local by reference holds. The ports and error that the
    // getters read from this thread are set before the call returns.
    QMetaObject::invokeMethod(
        m_server, [&] { listening = m_server->listen(options.address, options.tcpPort, options.discoveryPort); },
        Qt::BlockingQueuedConnection);
    // If the TCP server started but the UDP bind failed, shutDown closes what did open. The error
    // stays for isListening() and errorString().
    if (!listening)
        QMetaObject::invokeMethod(m_server, [this] { m_server->shutDown(); }, Qt::BlockingQueuedConnection);
}

SimLoggerStation::~SimLoggerStation()
{
    // The sockets are closed on their own thread before its event loop is stopped.
    QMetaObject::invokeMethod(m_server, [this] { m_server->shutDown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

bool SimLoggerStation::isListening() const { return m_server->tcpPort() != 0 && m_server->errorString().isEmpty(); }
QString SimLoggerStation::errorString() const { return m_server->errorString(); }
quint16 SimLoggerStation::tcpPort() const { return m_server->tcpPort(); }
quint16 SimLoggerStation::discoveryPort() const { return m_server->discoveryPort(); }
int SimLoggerStation::connectionCount() const { return m_server->connections; }
int SimLoggerStation::discoveryRequests() const { return m_server->discoveryRequests; }

QHostAddress SimLoggerStation::address() const { return m_address; }

void SimLoggerStation::setSplitReplies(int chunk) { m_server->splitChunk = chunk; }
void SimLoggerStation::setStateWithPages(bool on) { m_server->stateWithPages = on; }
void SimLoggerStation::setSilent(bool on) { m_server->silent = on; }
void SimLoggerStation::setDropAfterReplies(int replies) { m_server->dropAfter = replies; }
void SimLoggerStation::setDiscoveryAnswers(int answers) { m_server->discoveryAnswers = answers; }

void SimLoggerStation::sendRaw(const QByteArray &bytes)
{
    QMetaObject::invokeMethod(m_server, [this, bytes] { m_server->send(bytes); }, Qt::BlockingQueuedConnection);
}

void SimLoggerStation::sendUartBusy()
{
    sendRaw(LoggerFrames::bare(LoggerFrames::UartBusy));
}

void SimLoggerStation::sendDiagnostic(const QByteArray &bytes)
{
    QByteArray frame = LoggerFrames::bare(LoggerFrames::Diagnostic) + bytes;
    // The first two bytes carry the whole frame's length, low byte first: a 300-byte frame gets 2C
    // 01.
    frame[0] = char(frame.size() & 0xFF);
    frame[1] = char(frame.size() >> 8);
    sendRaw(frame);
}

void SimLoggerStation::dropClient()
{
    QMetaObject::invokeMethod(m_server, [this] { m_server->drop(); }, Qt::BlockingQueuedConnection);
}
