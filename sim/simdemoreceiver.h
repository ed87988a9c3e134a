#pragma once

#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"

#include <QObject>
#include <QString>

#include <memory>

class SimSampleTraffic;

// The simulated receiver of the demo: a receiver without a password whose
// memory holds the records of a data file, served on a free loopback port,
// announcing the data file's transmitters one after another every few seconds.
class SimDemoReceiver final : public QObject
{
    Q_DISABLE_COPY_MOVE(SimDemoReceiver)

public:
    static constexpr int kAnnounceMs = 4000;
    static constexpr int kFirstMs = 1500;

    // dataDir: the folder of Rx.def and the relay function files.
    SimDemoReceiver(const QString &dataDir, const QString &dataFile, int announceMs = kAnnounceMs,
                    QObject *parent = nullptr);
    ~SimDemoReceiver() override;

    // Why the receiver could not start; empty when it serves.
    QString error() const { return m_error; }
    QString address() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const;
    SimReceiver *receiver() const { return m_receiver.get(); }

    SimSampleTraffic *traffic() const { return m_traffic.get(); }

private:
    QString m_error;
    std::unique_ptr<SimReceiver> m_receiver;
    std::unique_ptr<SimTcpServer> m_server;
    std::unique_ptr<SimSampleTraffic> m_traffic;
};
