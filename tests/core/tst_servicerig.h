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

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSet>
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

// The topics, options and checks the service tests share.
inline constexpr const char *kId = "tst";
inline const QString kPrefix = QStringLiteral("tavrel/tst");

inline QString topic(const QString &sub)
{
    return kPrefix + QLatin1Char('/') + sub;
}

inline QString sampleFile()
{
    return QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.tvd"));
}

inline QProcessEnvironment cEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("TAVREL_PASSWORD"));
    env.remove(QStringLiteral("TAVREL_MQTT_PASSWORD"));
    env.remove(QStringLiteral("JOURNAL_STREAM"));
    return env;
}

// The options of a service run on the rig's receiver and broker.
inline QStringList serviceArgs(const SimRig &sim, const MosquittoBroker &broker, const QTemporaryDir &state)
{
    return {QStringLiteral("--tcp"), sim.address(), QStringLiteral("--mqtt"), broker.url(), QStringLiteral("--id"),
            QLatin1String(kId), QStringLiteral("--data-dir"), state.path(), QStringLiteral("--file"), sampleFile(),
            QStringLiteral("--test-poll-delay"), QStringLiteral("20"), QStringLiteral("--no-discovery")};
}

inline QList<quint64> sequenceNumbers(const Recorder &recorder)
{
    QList<quint64> out;
    for (const Delivered &d : recorder.on(topic(QStringLiteral("event"))))
        out.append(quint64(d.json().value(QStringLiteral("seq")).toDouble()));
    return out;
}

// Injects n events and waits until the service logged reading each one.
inline bool injectAndWaitRead(SimRig &sim, ServiceProcess &service, int n)
{
    for (int i = 0; i < n; ++i) {
        const qsizetype before = service.log().count("event ");
        sim.inject(QStringLiteral("C41A2B3"), 8, 0);
        if (!QTest::qWaitFor([&] { return service.log().count("event ") > before; }, 10000))
            return false;
    }
    return true;
}

// Every number from the first on came, in order; a duplicate repeats its number.
inline bool inOrderWithoutGaps(QList<quint64> seq, qsizetype count)
{
    seq.erase(std::unique(seq.begin(), seq.end()), seq.end());
    if (seq.size() != count)
        return false;
    for (qsizetype i = 1; i < seq.size(); ++i) {
        if (seq.at(i) != seq.at(i - 1) + 1)
            return false;
    }
    return true;
}

inline QString linkState(const Recorder &recorder)
{
    return QJsonDocument::fromJson(recorder.last(topic(QStringLiteral("receiver")))).object().value(QStringLiteral("link")).toString();
}

// Some segment of the service's queue on disk holds these bytes. A segment
// still being written lies under a temporary name until it is whole: it does
// not count, or a kill right after the look would lose what it was seen to hold.
inline bool queueHolds(const QTemporaryDir &state, const QByteArray &bytes)
{
    const QDir queue(state.filePath(QStringLiteral("tavreld-%1.queue").arg(QLatin1String(kId))));
    for (const QString &name : queue.entryList({QStringLiteral("*.seg")}, QDir::Files)) {
        QFile file(queue.filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes))
            return true;
    }
    return false;
}

// The service is online at the broker (commands are heard) and at the receiver.
inline bool serviceReady(Recorder &recorder)
{
    return recorder.waitFor([&] {
        return recorder.last(topic(QStringLiteral("status"))) == "online" && linkState(recorder) == QLatin1String("connected");
    });
}

inline qsizetype distinctCount(const QList<quint64> &seq)
{
    return QSet<quint64>(seq.cbegin(), seq.cend()).size();
}

// Runs a tool of the test's own (openssl, mosquitto_passwd); true when it ended with 0.
inline bool runTool(const QString &program, const QStringList &args, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        qWarning("%s: %s", qPrintable(program), p.readAll().constData());
    return ok;
}

// A certificate authority and a server certificate for 127.0.0.1 signed by it.
inline bool makeAuthority(const QString &dir, const QString &ca)
{
    const QString openssl = QStringLiteral("openssl");
    return runTool(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                             QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=") + ca, QStringLiteral("-keyout"), ca + QStringLiteral(".key"),
                             QStringLiteral("-out"), ca + QStringLiteral(".crt")},
                   dir);
}

inline bool makeServerCertificate(const QString &dir)
{
    const QString openssl = QStringLiteral("openssl");
    QString why;
    if (!SafeFileWriter::writeFile(QDir(dir).filePath(QStringLiteral("san.cnf")), "subjectAltName=IP:127.0.0.1\n", &why))
        return false;
    return runTool(openssl, {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                             QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"),
                             QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr")},
                   dir)
        && runTool(openssl, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                             QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                             QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                             QStringLiteral("san.cnf"), QStringLiteral("-out"), QStringLiteral("server.crt")},
                   dir);
}

// A client certificate and its key, signed by the authority "ca".
inline bool makeClientCertificate(const QString &dir)
{
    const QString openssl = QStringLiteral("openssl");
    return runTool(openssl, {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                             QStringLiteral("-subj"), QStringLiteral("/CN=site1"), QStringLiteral("-keyout"),
                             QStringLiteral("client.key"), QStringLiteral("-out"), QStringLiteral("client.csr")},
                   dir)
        && runTool(openssl, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("client.csr"),
                             QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                             QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-out"),
                             QStringLiteral("client.crt")},
                   dir);
}

// The setting most service tests share: a broker of the test's own, a
// recorder of everything under the service's topics, a simulated receiver, a
// state folder and the service started on them. start() is false (and says
// why) when a piece did not come up.
struct ServiceRun {
    explicit ServiceRun(const QStringList &brokerConfig = {}, const QString &filter = kPrefix + QStringLiteral("/#"))
        : broker(brokerConfig)
        , m_filter(filter)
    {
    }
    // Starts the broker, the recorder and the service with the usual options and
    // extra ones; waits until the service is online at both ends unless told not to.
    bool start(const QStringList &extra = {}, bool waitReady = true)
    {
        if (!broker.start()) {
            qWarning("%s", qPrintable(broker.error()));
            return false;
        }
        recorder = std::make_unique<Recorder>(broker.url(), m_filter);
        if (!recorder->ready())
            return false;
        service.start(serviceArgs(sim, broker, state) + extra, cEnvironment());
        if (!service.started())
            return false;
        if (waitReady && !serviceReady(*recorder)) {
            qWarning("%s", service.log().constData());
            return false;
        }
        return true;
    }

    MosquittoBroker broker;
    std::unique_ptr<Recorder> recorder;
    SimRig sim;
    QTemporaryDir state;
    ServiceProcess service;

private:
    QString m_filter;
};
