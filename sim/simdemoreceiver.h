#pragma once

#include "sim/simdemoevents.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

// The simulated receiver of the demo: a receiver without a password whose
// memory holds the records of a data file, served on a free loopback port,
// announcing a transmitter event every few seconds.
class SimDemoReceiver final : public QObject
{
    Q_DISABLE_COPY_MOVE(SimDemoReceiver)

public:
    static constexpr int kAnnounceMs = 5000;

    // dataDir: the folder of Rx.def and the relay function files.
    SimDemoReceiver(const QString &dataDir, const QString &dataFile, int announceMs = kAnnounceMs,
                    QObject *parent = nullptr);
    ~SimDemoReceiver() override;

    // Why the receiver could not start; empty when it serves.
    QString error() const { return m_error; }
    QString address() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const;
    SimReceiver *receiver() const { return m_receiver.get(); }

private:
    void announce();

    QString m_error;
    std::unique_ptr<SimReceiver> m_receiver;
    std::unique_ptr<SimTcpServer> m_server;
    SimDemoEvents m_events;
    QTimer m_timer;
};
