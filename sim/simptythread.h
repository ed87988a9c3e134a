#pragma once

#include "sim/simconnection.h"
#include "sim/simreceiver.h"
#include "sim/simwakefd.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// The thread behind SimPty: a poll loop over the terminal's master side.
class SimPtyThread final
{
public:
    explicit SimPtyThread(SimReceiver &receiver);
    ~SimPtyThread();

    bool isOpen() const { return m_open.load(); }
    QString errorString() const { return m_error; }
    QString slavePath() const { return m_slavePath; }
    void vanish();

private:
    void run();
    void closeTerminal();

    SimReceiver &m_receiver;
    QString m_error;
    QString m_slavePath;
    int m_masterFd = -1;
    int m_slaveFd = -1; // kept open so that the host may close and reopen the device
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_vanish{false};
    std::atomic<bool> m_stop{false};
    SimWakeFd m_wake;
    std::unique_ptr<SimConnection> m_connection;
    std::thread m_thread;
};
