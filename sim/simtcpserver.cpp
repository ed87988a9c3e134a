/*
 * Forwards every call to an owned SimTcpServerThread, which opens the listening socket and starts
 * its thread as soon as it is built.
 */
#include "sim/simtcpserver.h"

#include "sim/simtcpserverthread.h"

SimTcpServer::SimTcpServer(SimReceiver &receiver, const QHostAddress &address, quint16 port, Mode mode)
    : d(std::make_unique<SimTcpServerThread>(receiver, address, port, mode))
{
}

// Defined here, where SimTcpServerThread is a complete type, as the unique_ptr's deleter requires;
// destroying it stops and joins the thread.
SimTcpServer::~SimTcpServer() = default;

bool SimTcpServer::isListening() const
{
    return d->listening();
}

QString SimTcpServer::errorString() const
{
    return d->errorString();
}

QHostAddress SimTcpServer::address() const
{
    return d->address();
}

quint16 SimTcpServer::port() const
{
    return d->port();
}

SimTcpServer::Mode SimTcpServer::mode() const
{
    return d->mode();
}

int SimTcpServer::connectionCount() const
{
    return d->connectionCount();
}

void SimTcpServer::dropClient()
{
    d->dropClient();
}

void SimTcpServer::injectDeviceFrame(const QByteArray &frame)
{
    d->injectDeviceFrame(frame);
}

void SimTcpServer::setDeviceFrameEvery(int n)
{
    d->setDeviceFrameEvery(n);
}
