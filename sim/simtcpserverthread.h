/*
 * Holds the state of the TCP server thread. The constructor fills the address, port, error and
 * listener fields before the thread starts, and after that only the getters read them. m_client
 * belongs to the poll thread, the atomics are read across threads, and m_requestMutex guards the
 * three request fields after it.
 */
#pragma once

#include "sim/simconnection.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"
#include "sim/simwakefd.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// The thread behind SimTcpServer: a poll loop over the listening socket, the
// client and a wake-up descriptor, with deadlines from the line's pacing.
class SimTcpServerThread final
{
public:
    SimTcpServerThread(SimReceiver &receiver, const QHostAddress &address, quint16 port, SimTcpServer::Mode mode);
    ~SimTcpServerThread();

    // Only a constructor that bound and listened sets the descriptor, so -1 means the server could
    // not listen.
    bool listening() const { return m_listenFd >= 0; }
    QString errorString() const { return m_error; }
    QHostAddress address() const { return m_address; }
    quint16 port() const { return m_port; }
    SimTcpServer::Mode mode() const { return m_mode; }
    int connectionCount() const { return m_connections.load(); }
    void dropClient();
    void injectDeviceFrame(const QByteArray &frame);
    void setDeviceFrameEvery(int n);

private:
    void run();
    void acceptClient();
    void closeClient();
    void takeRequests();

    SimReceiver &m_receiver;
    QHostAddress m_address;
    quint16 m_port = 0;
    SimTcpServer::Mode m_mode;
    QString m_error;
    int m_listenFd = -1;
    SimWakeFd m_wake;
    std::unique_ptr<SimConnection> m_client;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};

    QMutex m_requestMutex;
    bool m_dropRequested = false;
    QByteArray m_frames;
    int m_frameEvery = 0;

    std::thread m_thread;
};
