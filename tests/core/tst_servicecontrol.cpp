// tavreld's relay commands (only while allowed, every bad payload refused),
// the monitoring messages as alarm topics with the link alarm, and the Home
// Assistant discovery.
#include "tst_servicerig.h"

#include <algorithm>


// Each test starts the built tavreld process against a local MQTT broker and a simulated receiver,
// then judges it only by what reaches the broker, the simulator's state and the service's log, so
// the service's internals stay out of view.
class TestServiceControl final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before any test, and a failure here skips the rest, so a missing
    // broker or binary shows up as one clear failure instead of every test timing out.
    void initTestCase()
    {
        // A missing broker is a failure: the build machines install it.
        QVERIFY2(!MosquittoBroker::program().isEmpty(), "mosquitto is not installed (scripts/install-deps.sh)");
        // The service binary is looked up by path, so a stale build directory passes this check as
        // long as the file is there.
        QVERIFY2(QFile::exists(ServiceProcess::program()), "tavreld was not built");
    }


    // Each row gives the permission flag, the relay number used as a topic level, the raw payload,
    // the expected "result" text of the JSON reply and, for "done", the output bit expected on the
    // receiver: relay N is bit N-1, so relay 2 gives 0x02 and relay 1 gives 0x01.
    void relayCommandsOnlyWhenAllowed_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("relay");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("result");
        QTest::addColumn<quint8>("outputs");
        QTest::newRow("on") << true << QStringLiteral("2") << QByteArray("ON") << QStringLiteral("done") << quint8(0x02);
        QTest::newRow("pulse") << true << QStringLiteral("1") << QByteArray("PULSE 5") << QStringLiteral("done") << quint8(0x01);
        // A well-formed command is still answered "disabled" when the service was started without
        // --allow-relay-control.
        QTest::newRow("control off") << false << QStringLiteral("2") << QByteArray("ON") << QStringLiteral("disabled") << quint8(0);
        // Relay 9 lies beyond the receiver's relays (the discovery test below expects eight), so
        // the command is answered "invalid".
        QTest::newRow("unknown relay") << true << QStringLiteral("9") << QByteArray("ON") << QStringLiteral("invalid") << quint8(0);
        // A pulse of 0.1 s is below the shortest pulse the parser takes, which the core tests put
        // at 0.5 s.
        QTest::newRow("pulse too short") << true << QStringLiteral("1") << QByteArray("PULSE 0.1") << QStringLiteral("invalid") << quint8(0);
        // A 4096-byte payload has to be refused as "invalid" as a whole, not cut down or parsed in
        // part.
        QTest::newRow("oversized") << true << QStringLiteral("1") << QByteArray(4096, 'O') << QStringLiteral("invalid") << quint8(0);
    }
    void relayCommandsOnlyWhenAllowed()
    {
        QFETCH(bool, allowed);
        QFETCH(QString, relay);
        QFETCH(QByteArray, command);
        QFETCH(QString, result);
        QFETCH(quint8, outputs);
        ServiceRun run;
        QVERIFY(run.start(allowed ? QStringList{QStringLiteral("--allow-relay-control")} : QStringList()));
        // The counters are cleared after start-up, so the zero check in the refusal branch sees
        // only what this one command caused.
        run.sim.receiver.resetStats();
        // The command goes in through the broker, on the same set topic that the discovery test
        // expects as the switches' command topic.
        QVERIFY(run.recorder->publish(topic(QStringLiteral("relay/%1/set").arg(relay)), command));
        const QString resultTopic = topic(QStringLiteral("relay/%1/result").arg(relay));
        // The wait ends on any reply at all, whatever its text. If it times out, the service log
        // becomes the failure message.
        QVERIFY2(run.recorder->waitFor([&] { return !run.recorder->last(resultTopic).isEmpty(); }), run.service.log().constData());
        // The reply is parsed as JSON, and only its "result" string is compared.
        QCOMPARE(QJsonDocument::fromJson(run.recorder->last(resultTopic)).object().value(QStringLiteral("result")).toString(), result);
        // Every outcome is logged with the "relay N: " prefix, refusals included.
        QVERIFY(run.service.log().contains("relay " + relay.toUtf8() + ": "));
        if (result == QLatin1String("done")) {
            // The AND checks only the expected bit. Other relay bits may be in any state.
            QCOMPARE(run.sim.receiver.relays() & outputs, outputs);
            // The new state is read back and published.
            const QString stateTopic = topic(QStringLiteral("relay/%1").arg(relay));
            // The wait also proves that the service reads the outputs back and publishes them as
            // "ON" on the relay's state topic.
            QVERIFY(run.recorder->waitFor([&] { return run.recorder->last(stateTopic) == "ON"; }));
            // Before the result: whoever sees the result sees the outputs as they are, and the
            // receiver is heard again (an event announced then is not lost to that read).
            const QList<Delivered> &all = run.recorder->messages;
            // The earlier waits make sure both searches find a message, so the comparison below is
            // between real positions in delivery order and never against cend().
            const auto firstOn = std::find_if(all.cbegin(), all.cend(),
                                              [&](const Delivered &d) { return d.topic == stateTopic && d.payload == "ON"; });
            const auto firstResult = std::find_if(all.cbegin(), all.cend(), [&](const Delivered &d) { return d.topic == resultTopic; });
            QVERIFY(firstOn < firstResult);
        } else {
            // Nothing reached the receiver.
            QCOMPARE(run.sim.receiver.stats().relayRecords, 0);
            QCOMPARE(run.sim.receiver.relays(), quint8(0));
        }
        // A terminate request has to end the service with exit code 0, the same as in the other
        // tests.
        run.service.terminate();
        QCOMPARE(run.service.waitExit(), 0);
    }

    // The service runs with the sample monitoring file. Its alarm topics are read as JSON, and the
    // test waits on the "state" field.
    void alarmsFollowTheMonitoring()
    {
        ServiceRun run;
        QVERIFY(run.start({QStringLiteral("--monitor"), QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.mon"))}));
        const QString panic = topic(QStringLiteral("alarm/1"));
        // A topic with no message yet parses to an empty object, so stateOf returns an empty
        // string and the waits simply keep polling.
        const auto alarm = [&](const QString &t) { return QJsonDocument::fromJson(run.recorder->last(t)).object(); };
        const auto stateOf = [&](const QString &t) { return alarm(t).value(QStringLiteral("state")).toString(); };
        // The message is published "inactive" as soon as the service starts, with its text taken
        // from the monitoring file.
        QVERIFY(run.recorder->waitFor([&] { return stateOf(panic) == QLatin1String("inactive"); }));
        QCOMPARE(alarm(panic).value(QStringLiteral("text")).toString(), QStringLiteral("Panic button - Flat 1"));

        // The monitoring's own events switch the message on and off.
        run.sim.inject(QStringLiteral("C41A2B3"), 1, 0);
        // The injected event from the simulated receiver must turn the message "active".
        QVERIFY2(run.recorder->waitFor([&] { return stateOf(panic) == QLatin1String("active"); }), run.service.log().constData());
        // The active message names the transmitter whose event raised it, and it carries a
        // timestamp that must parse as ISO 8601 with milliseconds.
        QCOMPARE(alarm(panic).value(QStringLiteral("serial")).toString(), QStringLiteral("C41A2B3"));
        QVERIFY(QDateTime::fromString(alarm(panic).value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).isValid());
        // An event from a second transmitter has to switch the same message back off. Which events
        // do that comes from Sample.mon, not from this test.
        run.sim.inject(QStringLiteral("D25D7A9"), 4);
        QVERIFY(run.recorder->waitFor([&] { return stateOf(panic) == QLatin1String("inactive"); }));

        // A lost receiver raises the link alarm of the window; it ends when the receiver answers.
        const QString link = topic(QStringLiteral("alarm/link"));
        // While the receiver is connected, the link alarm is published and reads "inactive".
        QCOMPARE(stateOf(link), QStringLiteral("inactive"));
        // The port is saved first, because resetting the pointer destroys the simulated TCP server
        // and the service loses its receiver.
        const quint16 port = run.sim.server->port();
        run.sim.server.reset();
        QVERIFY2(run.recorder->waitFor([&] { return stateOf(link) == QLatin1String("active"); }), run.service.log().constData());
        // While the link alarm is active, it has to carry a non-empty text.
        QVERIFY(!alarm(link).value(QStringLiteral("text")).toString().isEmpty());
        // A new server on the same address and port lets the service's own reconnect attempts find
        // the receiver again without new arguments.
        run.sim.server = std::make_unique<SimTcpServer>(run.sim.receiver, QHostAddress(QStringLiteral("127.0.0.1")), port);
        // The alarm clears only after a reconnect succeeds, so this wait also has to cover the
        // reconnect back-off delay.
        QVERIFY(run.recorder->waitFor([&] { return stateOf(link) == QLatin1String("inactive"); }));
        run.service.terminate();
        QCOMPARE(run.service.waitExit(), 0);
    }

    // Discovery is checked both with and without relay control, because the switch entities depend
    // on it.
    void discoveryForHomeAssistant_data()
    {
        QTest::addColumn<bool>("relayControl");
        QTest::newRow("relay control off") << false;
        QTest::newRow("relay control on") << true;
    }
    // The broker, recorder, simulator and process are set up by hand, so that discovery stays on
    // and the recorder listens only under the discovery prefix.
    void discoveryForHomeAssistant()
    {
        QFETCH(bool, relayControl);
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        // The recorder subscribes to homeassistant/# only, so every message it collects is a
        // discovery configuration or the removal of one.
        Recorder recorder(broker.url(), QStringLiteral("homeassistant/#"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        // removeAll drops every copy of the option and does nothing if none is there, which turns
        // discovery on.
        QStringList args = serviceArgs(sim, broker, state);
        args.removeAll(QStringLiteral("--no-discovery"));
        if (relayControl)
            args << QStringLiteral("--allow-relay-control");
        ServiceProcess service;
        service.start(args, cEnvironment());
        // Discovery topics have five levels: prefix, component, node id, object id and "config".
        const QString link = QStringLiteral("homeassistant/binary_sensor/tavrel_tst/link/config");
        const QString relay8 = QStringLiteral("homeassistant/switch/tavrel_tst/relay8/config");
        // The switches follow once the receiver told its relay count.
        QVERIFY2(recorder.waitFor([&] { return !recorder.on(relay8).isEmpty() && (!relayControl || !recorder.last(relay8).isEmpty()); }),
                 service.log().constData());
        // The wait above accepts any message on relay8's topic. With relay control on, the last
        // message there must also be a real configuration and not an empty removal.
        QSet<QString> uniqueIds;
        // The configurations come again when the receiver answers; each entity counts once.
        QSet<QString> events;
        QSet<QString> temperatures;
        // Every recorded message is checked, repeats included, because the configurations are sent
        // again when the receiver answers.
        for (const Delivered &d : recorder.messages) {
            // Empty payloads remove an entity, so they carry no fields to check.
            if (d.payload.isEmpty())
                continue;
            const QJsonObject o = d.json();
            QVERIFY2(!o.isEmpty(), qPrintable(d.topic));
            // What every entity needs: a stable id, its state, its availability and its device.
            const QString id = o.value(QStringLiteral("unique_id")).toString();
            // A repeated unique_id passes only when this message's topic was sent more than once.
            // That allows the same entity to be announced again but not two entities to share an
            // id.
            QVERIFY2(!id.isEmpty() && (!uniqueIds.contains(id) || recorder.on(d.topic).size() > 1), qPrintable(d.topic));
            uniqueIds.insert(id);
            // The state topics have to lie under the service's own topic prefix, and the
            // availability topic is its status topic.
            QVERIFY(o.value(QStringLiteral("state_topic")).toString().startsWith(kPrefix + QLatin1Char('/')));
            QCOMPARE(o.value(QStringLiteral("availability_topic")).toString(), topic(QStringLiteral("status")));
            QVERIFY(!o.value(QStringLiteral("device")).toObject().value(QStringLiteral("identifiers")).toArray().isEmpty());
            // For example, "homeassistant/switch/tavrel_tst/relay8/config" splits into five parts,
            // and part 1, "switch", selects the entity kind checked below.
            const QStringList levels = d.topic.split(QLatin1Char('/'));
            QCOMPARE(levels.size(), 5);
            QCOMPARE(levels.last(), QStringLiteral("config"));
            // Event entities stand for transmitters, and each must point to the receiver's device
            // "tavrel_tst" through via_device.
            if (levels.at(1) == QLatin1String("event")) {
                events.insert(d.topic);
                QVERIFY(!o.value(QStringLiteral("event_types")).toArray().isEmpty());
                QCOMPARE(o.value(QStringLiteral("device")).toObject().value(QStringLiteral("via_device")).toString(), QStringLiteral("tavrel_tst"));
            } else if (levels.at(1) == QLatin1String("sensor")) {
                temperatures.insert(d.topic);
                QCOMPARE(o.value(QStringLiteral("device_class")).toString(), QStringLiteral("temperature"));
            } else if (levels.at(1) == QLatin1String("switch")) {
                // Any non-empty switch configuration fails the test when relay control is off.
                QVERIFY(relayControl);
                // The command topic is the state topic plus "/set", the same form that the relay
                // test publishes to.
                QCOMPARE(o.value(QStringLiteral("command_topic")).toString(), o.value(QStringLiteral("state_topic")).toString() + QStringLiteral("/set"));
            }
        }
        // The link entity is a connectivity binary sensor.
        QCOMPARE(QJsonDocument::fromJson(recorder.last(link)).object().value(QStringLiteral("device_class")).toString(),
                 QStringLiteral("connectivity"));
        // The sample file's transmitters, its one temperature sensor among them.
        QVERIFY(events.size() >= 5);
        // Exactly one sensor entity is expected; the sample file holds one temperature sensor.
        QCOMPARE(temperatures.size(), 1);
        // Without relay control the switches are removed, with it all eight of the receiver are there.
        QCOMPARE(recorder.last(relay8).isEmpty(), !relayControl);
        service.terminate();
        QCOMPARE(service.waitExit(), 0);
    }
};

// The test gets a main() with a QCoreApplication and no GUI. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestServiceControl)
#include "tst_servicecontrol.moc"
