/*
 * Broadcasts the discovery request on one UDP port and turns each answer that arrives there into
 * deviceFound; datagrams that are not answers only raise the ignored count.
 */
#include "loggertool/loggerdiscovery.h"

#include <QNetworkDatagram>

LoggerDiscovery::LoggerDiscovery(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &LoggerDiscovery::readAnswers);
}

bool LoggerDiscovery::search(const QHostAddress &broadcast)
{
    // A socket bound to an earlier port is closed so it binds again to the current one.
    if (m_socket.state() == QAbstractSocket::BoundState && m_socket.localPort() != m_port)
        m_socket.close();
    if (m_socket.state() != QAbstractSocket::BoundState
        && !m_socket.bind(QHostAddress::AnyIPv4, m_port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    // Success means all 18 request bytes were written.
    return m_socket.writeDatagram(LoggerDevice::request(), broadcast, m_port) == LoggerDevice::kRequestSize;
}

void LoggerDiscovery::readAnswers()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        if (const auto device = LoggerDevice::fromAnswer(datagram.data()))
            Q_EMIT deviceFound(*device);
        else
            ++m_ignored;
    }
}
