#pragma once

// The pieces of the service's tests: a simulated receiver on loopback TCP,
// tavreld run as a program, and a Paho subscriber that records what the
// broker delivers under the service's topics.
#include "model/safefilewriter.h"
#include "service/mqttclient.h"
#include "sim/simpresets.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"
#include "support/mosquittobroker.h"
#include "support/testpaths.h"

#include <QDir>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline SimPreset servicePreset()
{
    return SimPresets::find(TestPaths::dataDir(), QStringLiteral("RK8-M")).value_or(SimPreset{});
}

// A receiver on loopback TCP.
struct SimRig {
    SimRig()
        : receiver(servicePreset())
        , server(std::make_unique<SimTcpServer>(receiver, QHostAddress(QStringLiteral("127.0.0.1")), 0))
    {
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(server->port()); }
    void inject(const QString &serial, int button, int position = 0xFFFF, bool lowBattery = false, int temperature = 0)
    {
        SimEvent e;
        e.serial = serial;
        e.button = button;
        e.memoryPosition = position;
        e.lowBattery = lowBattery;
        e.temperatureRaw = temperature;
        receiver.injectEvent(e);
    }
    SimReceiver receiver;
    std::unique_ptr<SimTcpServer> server;
};

// One message as the subscriber got it.
struct Delivered {
    QString topic;
    QByteArray payload;
    QJsonObject json() const { return QJsonDocument::fromJson(payload).object(); }
};

// Subscribes to filter on the broker and keeps every message, in order of arrival.
class Recorder final
{
public:
    Recorder(const QString &url, const QString &filter, const QString &clientId = QStringLiteral("tst-recorder"))
        : m_filter(filter)
    {
        QObject::connect(&m_client, &MqttClient::messageArrived, &m_client,
                         [this](const QString &topic, const QByteArray &payload) { messages.append({topic, payload}); });
        // A broker restarted without the session forgets the subscription.
        QObject::connect(&m_client, &MqttClient::connected, &m_client, [this] { m_client.subscribe(m_filter, 1); });
        MqttClient::Settings s;
        s.url = url;
        s.clientId = clientId;
        QString error;
        m_started = m_client.start(s, &error);
    }
    // Connected and subscribed.
    bool ready()
    {
        QSignalSpy subscribed(&m_client, &MqttClient::subscribed);
        return m_started && (subscribed.size() > 0 || subscribed.wait(10000));
    }
    bool publish(const QString &topic, const QByteArray &payload) { return m_client.publish(topic, payload, 1, false); }
    QList<Delivered> on(const QString &topic) const
    {
        QList<Delivered> out;
        for (const Delivered &d : messages) {
            if (d.topic == topic)
                out.append(d);
        }
        return out;
    }
    // The last payload on the topic; empty when none came.
    QByteArray last(const QString &topic) const
    {
        const QList<Delivered> all = on(topic);
        return all.isEmpty() ? QByteArray() : all.constLast().payload;
    }
    bool waitFor(const std::function<bool()> &done, int ms = 20000)
    {
        return QTest::qWaitFor(done, ms);
    }

    QList<Delivered> messages;

private:
    MqttClient m_client;
    QString m_filter;
    bool m_started = false;
};

// tavreld as a separate program, with its stderr kept.
class ServiceProcess final
{
public:
    ServiceProcess() { m_process.setProcessChannelMode(QProcess::SeparateChannels); }
    ~ServiceProcess() { kill(); }

    static QString program() { return QDir(TestPaths::dataDir()).filePath(QStringLiteral("tavreld")); }
    static QStringList general() { return {QStringLiteral("--dir"), TestPaths::dataDir(), QStringLiteral("--lang"), QStringLiteral("US")}; }

    void start(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(env);
        m_process.start(program(), general() + args);
    }
    bool started() { return m_process.waitForStarted(10000); }
    void terminate() { m_process.terminate(); }
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    // The exit code, -2 for a crash or a signal, -1 when it did not end in time.
    int waitExit(int ms = 20000)
    {
        if (!m_process.waitForFinished(ms))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }
    QByteArray log()
    {
        m_log += m_process.readAllStandardError();
        return m_log;
    }

private:
    QProcess m_process;
    QByteArray m_log;
};
