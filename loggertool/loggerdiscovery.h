#pragma once

#include "loggertool/loggerdevice.h"

#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

// Finds logger devices: broadcasts the discovery request and reports every
// answer as it arrives. The socket binds the discovery port with address
// sharing, so other programs on the machine may use the port as well.
class LoggerDiscovery final : public QObject
{
    Q_OBJECT

public:
    explicit LoggerDiscovery(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LoggerDiscovery)

    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    // Binds the port when not yet bound and sends the request to broadcast;
    // false (and errorString()) when the request could not go out.
    bool search(const QHostAddress &broadcast);
    QString errorString() const { return m_socket.errorString(); }
    int answersIgnored() const { return m_ignored; }

Q_SIGNALS:
    void deviceFound(const LoggerDevice &device);

private:
    void readAnswers();

    QUdpSocket m_socket;
    quint16 m_port = 10002;
    int m_ignored = 0;
};
