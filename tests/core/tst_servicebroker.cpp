// tavreld against a real mosquitto and a simulated receiver: events in order
// with every field, the status and its last will, the clean end, a receiver
// that drops and comes back, a broker restarted mid-stream, the sequence
// number across restarts, and the exit codes of --check.
#include "tst_servicerig.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <csignal>

namespace {

constexpr const char *kId = "tst";
const QString kPrefix = QStringLiteral("tavrel/tst");

QString topic(const QString &sub)
{
    return kPrefix + QLatin1Char('/') + sub;
}

QString sampleFile()
{
    return QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.tvd"));
}

QProcessEnvironment cEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("TAVREL_PASSWORD"));
    env.remove(QStringLiteral("TAVREL_MQTT_PASSWORD"));
    env.remove(QStringLiteral("JOURNAL_STREAM"));
    return env;
}

// The options of a service run on the rig's receiver and broker.
QStringList serviceArgs(const SimRig &sim, const MosquittoBroker &broker, const QTemporaryDir &state)
{
    return {QStringLiteral("--tcp"), sim.address(), QStringLiteral("--mqtt"), broker.url(), QStringLiteral("--id"),
            QLatin1String(kId), QStringLiteral("--data-dir"), state.path(), QStringLiteral("--file"), sampleFile(),
            QStringLiteral("--test-poll-delay"), QStringLiteral("20"), QStringLiteral("--no-discovery")};
}

QList<quint64> sequenceNumbers(const Recorder &recorder)
{
    QList<quint64> out;
    for (const Delivered &d : recorder.on(topic(QStringLiteral("event"))))
        out.append(quint64(d.json().value(QStringLiteral("seq")).toDouble()));
    return out;
}

// Injects n events and waits until the service logged reading each one.
bool injectAndWaitRead(SimRig &sim, ServiceProcess &service, int n)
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
bool inOrderWithoutGaps(QList<quint64> seq, qsizetype count)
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

QString linkState(const Recorder &recorder)
{
    return QJsonDocument::fromJson(recorder.last(topic(QStringLiteral("receiver")))).object().value(QStringLiteral("link")).toString();
}

// The service is online at the broker (commands are heard) and at the receiver.
bool serviceReady(Recorder &recorder)
{
    return recorder.waitFor([&] {
        return recorder.last(topic(QStringLiteral("status"))) == "online" && linkState(recorder) == QLatin1String("connected");
    });
}

qsizetype distinctCount(const QList<quint64> &seq)
{
    return QSet<quint64>(seq.cbegin(), seq.cend()).size();
}

// Runs a tool of the test's own (openssl, mosquitto_passwd); true when it ended with 0.
bool runTool(const QString &program, const QStringList &args, const QString &dir)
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
bool makeAuthority(const QString &dir, const QString &ca)
{
    const QString openssl = QStringLiteral("openssl");
    return runTool(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                             QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                             QStringLiteral("/CN=") + ca, QStringLiteral("-keyout"), ca + QStringLiteral(".key"),
                             QStringLiteral("-out"), ca + QStringLiteral(".crt")},
                   dir);
}

bool makeServerCertificate(const QString &dir)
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

} // namespace

class TestServiceBroker final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A missing broker is a failure: the build machines install it.
        QVERIFY2(!MosquittoBroker::program().isEmpty(), "mosquitto is not installed (scripts/install-deps.sh)");
        QVERIFY2(QFile::exists(ServiceProcess::program()), "tavreld was not built");
    }

    void eventsArriveInOrderWithEveryField()
    {
        struct Case {
            const char *serial;
            int button;
            int position;
            bool lowBattery;
            int temperature;
            const char *memPos;
            int userId;
            const char *user1;
        };
        // Stored transmitters with their user fields, one the receiver does not
        // know, a low battery and a temperature sensor.
        const Case cases[] = {
            {"C41A2B3", 8, 0, false, 0, "1", 1, "Ji\u0159\u00ed Nov\u00e1k"},
            {"C22C4D5", 8, 4, true, 0, "5", 2, "Anna Smith"},
            {"C999999", 1, 0xFFFF, false, 0, "-", 0, ""},
            {"B03E8A1", 1, 0xFFFF, false, 0x53B4, "-", 9, "Outdoor sensor"},
        };
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/#"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        ServiceProcess service;
        service.start(serviceArgs(sim, broker, state), cEnvironment());
        QVERIFY(service.started());
        QVERIFY(serviceReady(recorder));

        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        for (const Case &c : cases) {
            const qsizetype seen = recorder.on(topic(QStringLiteral("event"))).size();
            sim.inject(QLatin1String(c.serial), c.button, c.position, c.lowBattery, c.temperature);
            QVERIFY2(recorder.waitFor([&] { return recorder.on(topic(QStringLiteral("event"))).size() > seen; }),
                     service.log().constData());
        }
        const QList<Delivered> events = recorder.on(topic(QStringLiteral("event")));
        QCOMPARE(events.size(), qsizetype(std::size(cases)));
        const QList<quint64> seq = sequenceNumbers(recorder);
        for (qsizetype i = 0; i < events.size(); ++i) {
            const Case &c = cases[i];
            const QJsonObject e = events.at(i).json();
            QCOMPARE(e.value(QStringLiteral("serial")).toString(), QLatin1String(c.serial));
            QCOMPARE(e.value(QStringLiteral("button")).toString(), QString::number(c.button, 16).toUpper());
            QCOMPARE(e.value(QStringLiteral("lowBatt")).toBool(), c.lowBattery);
            QCOMPARE(e.value(QStringLiteral("memPos")).toVariant().toString(), QLatin1String(c.memPos));
            QCOMPARE(e.value(QStringLiteral("userId")).toInt(), c.userId);
            QCOMPARE(e.value(QStringLiteral("user1")).toString(), QString::fromUtf8(c.user1));
            QCOMPARE(e.value(QStringLiteral("empty")).toBool(), false);
            if (c.temperature)
                QCOMPARE(e.value(QStringLiteral("temperature")).toString(), QStringLiteral("23.1 \u00b0C"));
            else
                QVERIFY(e.value(QStringLiteral("temperature")).isNull());
            // An ISO 8601 time with its zone, of now.
            const QString time = e.value(QStringLiteral("time")).toString();
            QVERIFY2(time.endsWith(QLatin1Char('Z')) || time.at(time.size() - 3) == QLatin1Char(':'), qPrintable(time));
            const QDateTime when = QDateTime::fromString(time, Qt::ISODateWithMs);
            QVERIFY(when.isValid() && when >= before && when <= QDateTime::currentDateTime());
            if (i > 0)
                QCOMPARE(seq.at(i), seq.at(i - 1) + 1);
            // The transmitter's own retained state, published right after the event.
            const QString txTopic = topic(QStringLiteral("transmitter/") + QLatin1String(c.serial));
            QVERIFY(recorder.waitFor([&] { return !recorder.last(txTopic).isEmpty(); }));
            const QJsonObject tx = QJsonDocument::fromJson(recorder.last(topic(QStringLiteral("transmitter/") + QLatin1String(c.serial)))).object();
            QCOMPARE(tx.value(QStringLiteral("lowBatt")).toBool(), c.lowBattery);
            QCOMPARE(tx.value(QStringLiteral("user1")).toString(), QString::fromUtf8(c.user1));
        }
        // The low battery entered the battery list, as the window's list would.
        const QJsonObject battery = QJsonDocument::fromJson(recorder.last(topic(QStringLiteral("battery/C22C4D5")))).object();
        QCOMPARE(battery.value(QStringLiteral("state")).toString(), QStringLiteral("low"));
        QCOMPARE(battery.value(QStringLiteral("user1")).toString(), QStringLiteral("Anna Smith"));
        service.terminate();
        QCOMPARE(service.waitExit(), 0);
    }

    void theEndIsPublished_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::newRow("SIGTERM: status, lists stored, link closed") << true;
        QTest::newRow("SIGKILL: the broker tells the last will") << false;
    }
    void theEndIsPublished()
    {
        QFETCH(bool, clean);
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/#"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        ServiceProcess service;
        service.start(serviceArgs(sim, broker, state), cEnvironment());
        QVERIFY(serviceReady(recorder));
        sim.inject(QStringLiteral("C22C4D5"), 8, 4, true);
        QVERIFY(recorder.waitFor([&] { return !recorder.on(topic(QStringLiteral("event"))).isEmpty(); }));
        if (clean) {
            service.terminate();
            QCOMPARE(service.waitExit(), 0);
            QVERIFY(QFile::exists(QDir(state.path()).filePath(QStringLiteral("History.dat"))));
            QVERIFY(QFile::exists(QDir(state.path()).filePath(QStringLiteral("LowBatt.dat"))));
            QVERIFY(service.log().contains("stopped"));
        } else {
            service.kill();
        }
        QVERIFY(recorder.waitFor([&] { return recorder.last(topic(QStringLiteral("status"))) == "offline"; }));
        // The receiver's state went before the status; after a kill it stays as it was.
        QCOMPARE(linkState(recorder), clean ? QStringLiteral("stopped") : QStringLiteral("connected"));
        // Retained: a subscriber that comes later is told too.
        Recorder later(broker.url(), topic(QStringLiteral("status")), QStringLiteral("tst-later"));
        QVERIFY(later.ready());
        QVERIFY(later.waitFor([&] { return later.last(topic(QStringLiteral("status"))) == "offline"; }));
    }

    void receiverDroppedAndBack()
    {
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/#"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        ServiceProcess service;
        service.start(serviceArgs(sim, broker, state), cEnvironment());
        QVERIFY(serviceReady(recorder));
        const qsizetype before = recorder.on(topic(QStringLiteral("receiver"))).size();
        // The converter goes away: the receiver is reported lost with the next try, then back.
        const quint16 port = sim.server->port();
        sim.server->dropClient();
        sim.server.reset();
        QVERIFY2(recorder.waitFor([&] { return linkState(recorder) == QLatin1String("lost"); }), service.log().constData());
        const QJsonObject lost = QJsonDocument::fromJson(recorder.last(topic(QStringLiteral("receiver")))).object();
        QVERIFY(QDateTime::fromString(lost.value(QStringLiteral("nextAttempt")).toString(), Qt::ISODateWithMs).isValid());
        sim.server = std::make_unique<SimTcpServer>(sim.receiver, QHostAddress(QStringLiteral("127.0.0.1")), port);
        QVERIFY(sim.server->isListening());
        QVERIFY(recorder.waitFor([&] {
            return recorder.on(topic(QStringLiteral("receiver"))).size() > before + 1 && linkState(recorder) == QLatin1String("connected");
        }));
        sim.inject(QStringLiteral("C41A2B3"), 8, 0);
        QVERIFY(recorder.waitFor([&] { return !recorder.on(topic(QStringLiteral("event"))).isEmpty(); }));
        QVERIFY(service.log().contains("lost"));
        service.terminate();
        QCOMPARE(service.waitExit(), 0);
    }

    void brokerRestartedMidStream()
    {
        // The broker keeps its sessions over the restart, as a production one would.
        MosquittoBroker broker({QStringLiteral("persistence true")});
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/#"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        ServiceProcess service;
        service.start(serviceArgs(sim, broker, state), cEnvironment());
        QVERIFY(serviceReady(recorder));
        QVERIFY(injectAndWaitRead(sim, service, 5));
        broker.stop();
        QVERIFY(injectAndWaitRead(sim, service, 5));
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        const bool all = recorder.waitFor([&] { return distinctCount(sequenceNumbers(recorder)) == 10; }, 40000);
        if (!all) {
            QByteArray got;
            for (const Delivered &d : recorder.messages)
                got += d.topic.toUtf8() + ' ' + d.payload.left(60) + '\n';
            qWarning("%s\n%s\n%s", service.log().constData(), got.constData(), broker.log().constData());
        }
        QVERIFY(all);
        QVERIFY(inOrderWithoutGaps(sequenceNumbers(recorder), 10));
        service.terminate();
        QCOMPARE(service.waitExit(), 0);
    }

    void killedWhileTheBrokerIsDown()
    {
        MosquittoBroker broker({QStringLiteral("persistence true")});
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/event"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        {
            ServiceProcess service;
            service.start(serviceArgs(sim, broker, state), cEnvironment());
            QVERIFY(QTest::qWaitFor([&] { return service.log().contains("broker") && service.log().contains("online ("); }, 20000));
            QVERIFY(injectAndWaitRead(sim, service, 3));
            QVERIFY(recorder.waitFor([&] { return recorder.messages.size() == 3; }));
            broker.stop();
            QVERIFY(injectAndWaitRead(sim, service, 4));
            // Read, not yet sent: on disk only.
            service.kill();
        }
        QVERIFY(!QDir(QDir(state.path()).filePath(QStringLiteral("tavreld-tst.queue"))).isEmpty());
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        ServiceProcess again;
        again.start(serviceArgs(sim, broker, state), cEnvironment());
        QVERIFY2(recorder.waitFor([&] { return inOrderWithoutGaps(sequenceNumbers(recorder), 7); }, 40000),
                 again.log().constData());
        again.terminate();
        QCOMPARE(again.waitExit(), 0);
    }

    void sequenceSurvivesRestart_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::newRow("after SIGTERM") << true;
        QTest::newRow("after SIGKILL") << false;
    }
    void sequenceSurvivesRestart()
    {
        QFETCH(bool, clean);
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/event"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        for (int run = 1; run <= 2; ++run) {
            ServiceProcess service;
            service.start(serviceArgs(sim, broker, state), cEnvironment());
            QVERIFY(QTest::qWaitFor([&] { return service.log().contains("online ("); }, 20000));
            sim.inject(QStringLiteral("C41A2B3"), 8, 0);
            // A message taken by the broker just before a kill may come again, with its number.
            QVERIFY(recorder.waitFor([&] { return distinctCount(sequenceNumbers(recorder)) == run; }));
            if (clean) {
                service.terminate();
                QCOMPARE(service.waitExit(), 0);
            } else {
                service.kill();
            }
        }
        QList<quint64> seq = sequenceNumbers(recorder);
        seq.erase(std::unique(seq.begin(), seq.end()), seq.end());
        QCOMPARE(seq.size(), 2);
        QVERIFY2(seq.at(1) > seq.at(0), qPrintable(QStringLiteral("%1 then %2").arg(seq.at(0)).arg(seq.at(1))));
    }

    void relayCommandsOnlyWhenAllowed_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("relay");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("result");
        QTest::addColumn<quint8>("outputs");
        QTest::newRow("on") << true << QStringLiteral("2") << QByteArray("ON") << QStringLiteral("done") << quint8(0x02);
        QTest::newRow("pulse") << true << QStringLiteral("1") << QByteArray("PULSE 5") << QStringLiteral("done") << quint8(0x01);
        QTest::newRow("control off") << false << QStringLiteral("2") << QByteArray("ON") << QStringLiteral("disabled") << quint8(0);
        QTest::newRow("unknown relay") << true << QStringLiteral("9") << QByteArray("ON") << QStringLiteral("invalid") << quint8(0);
        QTest::newRow("pulse too short") << true << QStringLiteral("1") << QByteArray("PULSE 0.1") << QStringLiteral("invalid") << quint8(0);
        QTest::newRow("oversized") << true << QStringLiteral("1") << QByteArray(4096, 'O') << QStringLiteral("invalid") << quint8(0);
    }
    void relayCommandsOnlyWhenAllowed()
    {
        QFETCH(bool, allowed);
        QFETCH(QString, relay);
        QFETCH(QByteArray, command);
        QFETCH(QString, result);
        QFETCH(quint8, outputs);
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/#"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        QStringList args = serviceArgs(sim, broker, state);
        if (allowed)
            args << QStringLiteral("--allow-relay-control");
        ServiceProcess service;
        service.start(args, cEnvironment());
        QVERIFY(serviceReady(recorder));
        sim.receiver.resetStats();
        QVERIFY(recorder.publish(topic(QStringLiteral("relay/%1/set").arg(relay)), command));
        const QString resultTopic = topic(QStringLiteral("relay/%1/result").arg(relay));
        QVERIFY2(recorder.waitFor([&] { return !recorder.last(resultTopic).isEmpty(); }), service.log().constData());
        QCOMPARE(QJsonDocument::fromJson(recorder.last(resultTopic)).object().value(QStringLiteral("result")).toString(), result);
        QVERIFY(service.log().contains("relay " + relay.toUtf8() + ": "));
        if (result == QLatin1String("done")) {
            QCOMPARE(sim.receiver.relays() & outputs, outputs);
            // The new state is read back and published.
            QVERIFY(recorder.waitFor([&] { return recorder.last(topic(QStringLiteral("relay/%1").arg(relay))) == "ON"; }));
        } else {
            // Nothing reached the receiver.
            QCOMPARE(sim.receiver.stats().relayRecords, 0);
            QCOMPARE(sim.receiver.relays(), quint8(0));
        }
        service.terminate();
        QCOMPARE(service.waitExit(), 0);
    }

    void discoveryForHomeAssistant_data()
    {
        QTest::addColumn<bool>("relayControl");
        QTest::newRow("relay control off") << false;
        QTest::newRow("relay control on") << true;
    }
    void discoveryForHomeAssistant()
    {
        QFETCH(bool, relayControl);
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        Recorder recorder(broker.url(), QStringLiteral("homeassistant/#"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        QStringList args = serviceArgs(sim, broker, state);
        args.removeAll(QStringLiteral("--no-discovery"));
        if (relayControl)
            args << QStringLiteral("--allow-relay-control");
        ServiceProcess service;
        service.start(args, cEnvironment());
        const QString link = QStringLiteral("homeassistant/binary_sensor/tavrel_tst/link/config");
        const QString relay8 = QStringLiteral("homeassistant/switch/tavrel_tst/relay8/config");
        // The switches follow once the receiver told its relay count.
        QVERIFY2(recorder.waitFor([&] { return !recorder.on(relay8).isEmpty() && (!relayControl || !recorder.last(relay8).isEmpty()); }),
                 service.log().constData());
        QSet<QString> uniqueIds;
        int events = 0;
        int temperatures = 0;
        for (const Delivered &d : recorder.messages) {
            if (d.payload.isEmpty())
                continue;
            const QJsonObject o = d.json();
            QVERIFY2(!o.isEmpty(), qPrintable(d.topic));
            // What every entity needs: a stable id, its state, its availability and its device.
            const QString id = o.value(QStringLiteral("unique_id")).toString();
            QVERIFY2(!id.isEmpty() && (!uniqueIds.contains(id) || recorder.on(d.topic).size() > 1), qPrintable(d.topic));
            uniqueIds.insert(id);
            QVERIFY(o.value(QStringLiteral("state_topic")).toString().startsWith(kPrefix + QLatin1Char('/')));
            QCOMPARE(o.value(QStringLiteral("availability_topic")).toString(), topic(QStringLiteral("status")));
            QVERIFY(!o.value(QStringLiteral("device")).toObject().value(QStringLiteral("identifiers")).toArray().isEmpty());
            const QStringList levels = d.topic.split(QLatin1Char('/'));
            QCOMPARE(levels.size(), 5);
            QCOMPARE(levels.last(), QStringLiteral("config"));
            if (levels.at(1) == QLatin1String("event")) {
                ++events;
                QVERIFY(!o.value(QStringLiteral("event_types")).toArray().isEmpty());
                QCOMPARE(o.value(QStringLiteral("device")).toObject().value(QStringLiteral("via_device")).toString(), QStringLiteral("tavrel_tst"));
            } else if (levels.at(1) == QLatin1String("sensor")) {
                ++temperatures;
                QCOMPARE(o.value(QStringLiteral("device_class")).toString(), QStringLiteral("temperature"));
            } else if (levels.at(1) == QLatin1String("switch")) {
                QVERIFY(relayControl);
                QCOMPARE(o.value(QStringLiteral("command_topic")).toString(), o.value(QStringLiteral("state_topic")).toString() + QStringLiteral("/set"));
            }
        }
        QCOMPARE(QJsonDocument::fromJson(recorder.last(link)).object().value(QStringLiteral("device_class")).toString(),
                 QStringLiteral("connectivity"));
        // The sample file's transmitters, its one temperature sensor among them.
        QVERIFY(events >= 5);
        QCOMPARE(temperatures, 1);
        // Without relay control the switches are removed, with it all eight of the receiver are there.
        QCOMPARE(recorder.last(relay8).isEmpty(), !relayControl);
        service.terminate();
        QCOMPARE(service.waitExit(), 0);
    }

    void tlsAndPassword_data()
    {
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("fromEnvironment");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("right CA, password file") << QStringLiteral("ca") << QStringLiteral("s3cret") << false << 0 << QByteArray("connected");
        QTest::newRow("right CA, password from the environment") << QStringLiteral("ca") << QStringLiteral("s3cret") << true << 0
                                                                 << QByteArray("connected");
        QTest::newRow("wrong password") << QStringLiteral("ca") << QStringLiteral("guess") << false << 2 << QByteArray("refused");
        QTest::newRow("certificate of another CA") << QStringLiteral("other") << QStringLiteral("s3cret") << false << 2
                                                   << QByteArray("broker");
    }
    void tlsAndPassword()
    {
        QFETCH(QString, ca);
        QFETCH(QString, password);
        QFETCH(bool, fromEnvironment);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, logged);
        QTemporaryDir certs;
        QVERIFY(makeAuthority(certs.path(), QStringLiteral("ca")) && makeServerCertificate(certs.path()));
        QVERIFY(makeAuthority(certs.path(), QStringLiteral("other")));
        const QString users = certs.filePath(QStringLiteral("users"));
        QVERIFY(runTool(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-b"), QStringLiteral("-c"), users, QStringLiteral("site"),
                                                             QStringLiteral("s3cret")},
                        certs.path()));
        MosquittoBroker broker({QStringLiteral("cafile ") + certs.filePath(QStringLiteral("ca.crt")),
                                QStringLiteral("certfile ") + certs.filePath(QStringLiteral("server.crt")),
                                QStringLiteral("keyfile ") + certs.filePath(QStringLiteral("server.key")),
                                QStringLiteral("password_file ") + users, QStringLiteral("allow_anonymous false")});
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        SimRig sim;
        QTemporaryDir state;
        QStringList args = serviceArgs(sim, broker, state);
        args[3] = QStringLiteral("mqtts://127.0.0.1:%1").arg(broker.port());
        args << QStringLiteral("--ca-file") << certs.filePath(ca + QStringLiteral(".crt")) << QStringLiteral("--mqtt-user")
             << QStringLiteral("site") << QStringLiteral("--check");
        QProcessEnvironment env = cEnvironment();
        if (fromEnvironment) {
            env.insert(QStringLiteral("TAVREL_MQTT_PASSWORD"), password);
        } else {
            const QString file = state.filePath(QStringLiteral("mqtt-password"));
            QVERIFY(SafeFileWriter::writeFile(file, password.toUtf8() + '\n', nullptr, 0600));
            args << QStringLiteral("--mqtt-password-file") << file;
        }
        ServiceProcess service;
        service.start(args, env);
        QCOMPARE(service.waitExit(40000), exitCode);
        QVERIFY2(service.log().contains(logged), service.log().constData());
        // Never a secret in the log.
        QVERIFY(!service.log().contains(password.toUtf8()));
    }

    void checkTellsWhatFailed_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("both answer") << QString() << 0 << QByteArray("connected");
        QTest::newRow("broker down") << QStringLiteral("broker") << 2 << QByteArray("broker");
        QTest::newRow("receiver down") << QStringLiteral("receiver") << 2 << QByteArray("not reached");
        QTest::newRow("unknown profile") << QStringLiteral("profile") << 4 << QByteArray("no connection profile");
        QTest::newRow("password file others read") << QStringLiteral("password-file") << 4 << QByteArray("other users");
        QTest::newRow("password on the command line") << QStringLiteral("password") << 1 << QByteArray("--password-file");
    }
    void checkTellsWhatFailed()
    {
        QFETCH(QString, fault);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, logged);
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        auto sim = std::make_unique<SimRig>();
        QTemporaryDir state;
        QStringList args = serviceArgs(*sim, broker, state) << QStringLiteral("--check");
        if (fault == QLatin1String("broker")) {
            broker.stop();
        } else if (fault == QLatin1String("receiver")) {
            sim.reset();
        } else if (fault == QLatin1String("profile")) {
            args.remove(0, 2);
            args << QStringLiteral("--profile") << QStringLiteral("No such profile");
        } else if (fault == QLatin1String("password-file")) {
            const QString file = QDir(state.path()).filePath(QStringLiteral("password"));
            QVERIFY(SafeFileWriter::writeFile(file, "secret\n", nullptr, 0644));
            args << QStringLiteral("--mqtt-password-file") << file;
        } else if (fault == QLatin1String("password")) {
            args << QStringLiteral("--password") << QStringLiteral("secret");
        }
        ServiceProcess service;
        service.start(args, cEnvironment());
        QCOMPARE(service.waitExit(40000), exitCode);
        QVERIFY2(service.log().contains(logged), service.log().constData());
    }
};

QTEST_GUILESS_MAIN(TestServiceBroker)
#include "tst_servicebroker.moc"
