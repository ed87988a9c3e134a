#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <optional>

// The service's connection to the MQTT broker through Paho's asynchronous
// client: the last will, messages kept while the broker is away and sent in
// order once it is back, several messages in flight, reconnects on its own.
// Paho calls back on threads of its own; every signal is emitted on the
// thread of this object.
class MqttClient final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MqttClient)

public:
    struct Settings {
        QString url; // mqtt://HOST:PORT or mqtts://HOST:PORT
        QString clientId;
        QString user;
        std::optional<QString> password;
        QString caFile;
        QString certFile;
        QString keyFile;
        QString willTopic;
        QByteArray willPayload;
        int maxBuffered = 50000; // messages kept while the broker is away; QoS 1 allows 65,535 at most
        // Paho's store of the messages not yet taken (an MQTTClient_persistence); null: memory only.
        void *persistence = nullptr;
    };

    // The Paho address of an mqtt:// or mqtts:// URL; nullopt when it is not one.
    static std::optional<QString> serverUri(const QString &url);

    explicit MqttClient(QObject *parent = nullptr);
    // Ends the connection at once, without waiting for messages in flight.
    ~MqttClient() override;

    // Creates the client and starts connecting; a first connection that fails
    // is tried again every few seconds. False (and why) when the settings are unfit.
    bool start(const Settings &settings, QString *error);
    bool isConnected() const { return m_connected.load(); }

    // Queues a message; it is kept while the broker is away. False when Paho refused it.
    bool publish(const QString &topic, const QByteArray &payload, int qos, bool retain, QString *error = nullptr);
    // subscribed() follows once the broker took the subscription.
    bool subscribe(const QString &topic, int qos);
    // Messages handed over and not yet confirmed by the broker (QoS 1) or sent
    // (QoS 0), as Paho counts them (it drops the oldest of a full queue silently).
    int pending() const;
    // Messages dropped, oldest first, because the queue was full while the broker was away.
    quint64 dropped() const { return m_dropped; }
    // Waits (the event loop running) up to timeoutMs for the pending messages,
    // then disconnects. True when nothing was left.
    bool finish(int timeoutMs);

Q_SIGNALS:
    void connected();
    // The broker could not be reached or refused the login; tried again meanwhile.
    void connectFailed(const QString &reason);
    void connectionLost(const QString &reason);
    void messageArrived(const QString &topic, const QByteArray &payload);
    void allDelivered();
    void subscribed();

private:
    struct Callbacks;
    void connectNow();
    void onConnected();
    void onConnectFailed(const QString &reason);
    void onLost(const QString &reason);

    void *m_client = nullptr;
    Settings m_settings;
    QByteArray m_uri;
    quint16 m_port = 0; // the broker's
    QTimer m_retry;
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_pending{0};
    bool m_everConnected = false;
    std::mutex m_tlsMutex;
    QString m_tlsError; // the last TLS failure, told with the next failed connect
    int m_buffered = 0; // published since the broker went away
    quint64 m_dropped = 0;
};
