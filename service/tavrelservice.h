#pragma once

#include "service/diskqueue.h"
#include "service/eventsequence.h"
#include "service/mqttclient.h"
#include "service/receiverwatch.h"
#include "service/servicealarms.h"
#include "service/serviceconfig.h"
#include "service/servicelists.h"

#include <QJsonObject>
#include <QObject>

// The service: one receiver in online mode, its events, transmitters, battery
// list and relays published on the broker under the topic prefix.
class TavrelService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TavrelService)

public:
    // Messages kept for the broker at most while it is away: some 25,000 events
    // (an event and its transmitter's state), about 20 MB on disk; below the
    // 65,535 message ids that QoS 1 messages in flight may use at once.
    static constexpr int kQueueBound = 50000;

    explicit TavrelService(const ServiceConfig &config, QObject *parent = nullptr);
    ~TavrelService() override;

    // Loads the lists and the sequence number, starts the broker connection and
    // the receiver. False (and the reason, naming the file) when it cannot run.
    bool start(QString *error);
    // Leaves online mode, stores the lists, publishes "offline" and
    // disconnects; finished() follows.
    void stop();

    QString topic(const QString &sub) const { return m_config.topicPrefix + QLatin1Char('/') + sub; }

Q_SIGNALS:
    // exitCode: 0 when the lists were stored and the broker took every message.
    void finished(int exitCode);

private:
    void brokerConnected();
    void brokerSubscribed();
    void receiverStateChanged(ReceiverWatch::State state);
    void eventPolled(const TransmitterEvent &event);
    void relayStatesChanged(quint8 states);
    void publishReceiver();
    void publish(const QString &sub, const QByteArray &payload, int qos, bool retain);
    void messageArrived(const QString &topic, const QByteArray &payload);
    void relayResult(const QString &relay, const QString &command, const QString &result, const QString &reason);
    void relaysSent(int dropped);
    void publishDiscovery();
    void publishAlarms(const QList<ServiceAlarms::Message> &alarms);
    void diskProblem(const QString &text);
    void queueProblem(const QString &text);
    void watchStopped();

    ServiceConfig m_config;
    // Paho's store: made before the client and gone only after it.
    std::unique_ptr<DiskQueue> m_queue;
    MqttClient m_mqtt;
    ReceiverWatch m_watch;
    ServiceLists m_lists;
    EventSequence m_sequence;
    quint64 m_dropped = 0; // messages the full queue lost, oldest first
    quint64 m_droppedTold = 0; // of those, told in the log when the broker came back
    std::optional<ServiceAlarms> m_alarms; // with a monitoring file
    std::optional<quint8> m_relays; // as last published
    QString m_diskProblem; // the last store that failed
    QString m_queueProblem; // the queue's files cannot be written; empty once they can
    quint64 m_events = 0;
    // The relay command being sent: its relay and text.
    std::optional<std::pair<QString, QString>> m_relayCommand;
    bool m_stopping = false;
};
