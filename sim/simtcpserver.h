#pragma once

#include "sim/simreceiver.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <memory>

class SimTcpServerThread;

// A TCP front for a simulated receiver, served on its own thread: a plain
// TCP-to-serial converter, or the Ethernet logger device whose port 5000 wraps
// the host's records in pass-through frames and sends frames of its own.
// One client at a time; a new connection replaces the old one.
class SimTcpServer final
{
public:
    enum class Mode { Plain, Logger };

    // Listens at once; port 0 picks a free port (read it back with port()).
    SimTcpServer(SimReceiver &receiver, const QHostAddress &address, quint16 port, Mode mode = Mode::Plain);
    ~SimTcpServer();
    Q_DISABLE_COPY_MOVE(SimTcpServer)

    bool isListening() const;
    QString errorString() const;
    QHostAddress address() const;
    quint16 port() const;
    Mode mode() const;

    // Connections accepted so far.
    int connectionCount() const;
    // Closes the current client connection, if any.
    void dropClient();

    // Logger mode: a device frame sent on the stream between two replies.
    void injectDeviceFrame(const QByteArray &frame);
    // Logger mode: a diagnostic frame ahead of every n-th reply (0 = never).
    void setDeviceFrameEvery(int n);

private:
    std::unique_ptr<SimTcpServerThread> d;
};
