// tavreld through faults: a receiver that drops and comes back, each fault of
// the simulated receiver, a broker restarted mid-stream, and the service
// killed while the broker is down: nothing read is lost.
#include "tst_servicerig.h"

#include "support/tinydisk.h"


// Each slot builds its own broker, simulated receiver, state folder and tavreld process, so no
// slot depends on what another left behind.
class TestServiceRecovery final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before every slot; both checks fail the whole run rather than skip it.
    void initTestCase()
    {
        // A missing broker is a failure: the build machines install it.
        QVERIFY2(!MosquittoBroker::program().isEmpty(), "mosquitto is not installed (scripts/install-deps.sh)");
        QVERIFY2(QFile::exists(ServiceProcess::program()), "tavreld was not built");
    }


    void receiverDroppedAndBack()
    {
        ServiceRun run;
        QVERIFY(run.start());
        // The wait below needs at least two more receiver reports than this count (the "lost" one
        // and a new "connected" one), so the state that was already connected cannot satisfy it.
        const qsizetype before = run.recorder->on(topic(QStringLiteral("receiver"))).size();
        // The converter goes away: the receiver is reported lost with the next try, then back.
        const quint16 port = run.sim.server->port();
        run.sim.server->dropClient();
        // With the server gone, the service's reconnect attempts fail until a new server is made
        // below.
        run.sim.server.reset();
        QVERIFY2(run.recorder->waitFor([&] { return linkState(*run.recorder) == QLatin1String("lost"); }), run.service.log().constData());
        const QJsonObject lost = QJsonDocument::fromJson(run.recorder->last(topic(QStringLiteral("receiver")))).object();
        // Only the timestamp's validity is checked, not when the next attempt is due.
        QVERIFY(QDateTime::fromString(lost.value(QStringLiteral("nextAttempt")).toString(), Qt::ISODateWithMs).isValid());
        run.sim.server = std::make_unique<SimTcpServer>(run.sim.receiver, QHostAddress(QStringLiteral("127.0.0.1")), port);
        QVERIFY(run.sim.server->isListening());
        QVERIFY(run.recorder->waitFor([&] {
            return run.recorder->on(topic(QStringLiteral("receiver"))).size() > before + 1 && linkState(*run.recorder) == QLatin1String("connected");
        }));
        // An event read after the reconnect proves reading resumed, not just the link.
        run.sim.inject(QStringLiteral("C41A2B3"), 8, 0);
        QVERIFY(run.recorder->waitFor([&] { return !run.recorder->on(topic(QStringLiteral("event"))).isEmpty(); }));
        QVERIFY(run.service.log().contains("lost"));
        run.service.terminate();
        QCOMPARE(run.service.waitExit(), 0);
    }

    // count goes to setFault; the relay rows pass -1 and clear the fault themselves once the
    // command has been answered.
    void faultsOfTheReceiver_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("relayCommand");
        QTest::newRow("noise before the echo") << int(SimFault::Noise) << 2 << false;
        QTest::newRow("no echo") << int(SimFault::DropEcho) << 2 << false;
        QTest::newRow("garbled echo") << int(SimFault::CorruptEcho) << 1 << false;
        QTest::newRow("short data line") << int(SimFault::ShortDataLine) << 1 << false;
        QTest::newRow("line gone mid-reply") << int(SimFault::Disconnect) << 1 << false;
        QTest::newRow("relay record refused") << int(SimFault::RefuseWrite) << -1 << true;
        QTest::newRow("receiver busy") << int(SimFault::BusyStatus) << -1 << true;
    }
    void faultsOfTheReceiver()
    {
        QFETCH(int, fault);
        QFETCH(int, count);
        QFETCH(bool, relayCommand);
        ServiceRun run;
        // Relay control must be allowed or relay/1/set would not be acted on in the relay rows.
        QVERIFY(run.start({QStringLiteral("--allow-relay-control")}));
        run.sim.receiver.setFault(SimFault(fault), count);
        if (relayCommand) {
            QVERIFY(run.recorder->publish(topic(QStringLiteral("relay/1/set")), "ON"));
            const QString result = topic(QStringLiteral("relay/1/result"));
            QVERIFY2(run.recorder->waitFor([&] { return !run.recorder->last(result).isEmpty(); }), run.service.log().constData());
            QCOMPARE(QJsonDocument::fromJson(run.recorder->last(result)).object().value(QStringLiteral("result")).toString(),
                     QStringLiteral("refused"));
            // Bit 0 of relays() is relay 1; it stays off because the write was refused.
            QCOMPARE(run.sim.receiver.relays() & 1, 0);
            run.sim.receiver.clearFaults();
        } else {
            run.sim.inject(QStringLiteral("C41A2B3"), 8, 0);
        }
        // Whatever happened to that read, the service is there and reads the next event.
        const auto events = [&] { return run.recorder->on(topic(QStringLiteral("event"))).size(); };
        // A fault such as Disconnect drops the link, so reading the next event waits for the
        // service to be connected again.
        QVERIFY(QTest::qWaitFor([&] { return linkState(*run.recorder) == QLatin1String("connected"); }, 30000));
        // Counted after the reconnect, so an event from the faulted read that arrives late is not
        // mistaken for the next one.
        const qsizetype seen = events();
        run.sim.receiver.clearFaults();
        // Position 4 with low battery set; the check below also needs this serial to be the last
        // event, so a late delivery of the first read does not pass.
        run.sim.inject(QStringLiteral("C22C4D5"), 8, 4, true);
        QVERIFY2(run.recorder->waitFor([&] {
            const QList<Delivered> all = run.recorder->on(topic(QStringLiteral("event")));
            return all.size() > seen && all.constLast().json().value(QStringLiteral("serial")).toString() == QLatin1String("C22C4D5");
        }, 40000),
                 run.service.log().constData());
        run.service.terminate();
        QCOMPARE(run.service.waitExit(), 0);
        // The low-battery event makes the service keep this file in its state folder.
        QVERIFY(QFile::exists(run.state.filePath(QStringLiteral("LowBatt.dat"))));
    }

    void fullDiskIsToldAndEventsFlow()
    {
        QTemporaryDir mount;
        TinyDisk disk(mount.filePath(QStringLiteral("tiny")), 256);
        // Mounting a small disk may not be possible on every machine, so the test is skipped, not
        // failed.
        if (!disk.isMounted())
            QSKIP(TinyDisk::kSkipReason);
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/#"));
        QVERIFY(recorder.ready());
        SimRig sim;
        ServiceProcess service;
        QStringList args = serviceArgs(sim, broker, mount);
        // Replaces the value after --data-dir (the temporary folder) with the small disk's path,
        // so all the service's files land there.
        args[args.indexOf(QStringLiteral("--data-dir")) + 1] = disk.path(QString());
        service.start(args, cEnvironment());
        QVERIFY(serviceReady(recorder));
        // Low batteries change the battery list, so every file of the service is written.
        const auto eventArrives = [&](const QString &serial) {
            // Counted before injecting, so any new event counts as this one arriving.
            const qsizetype seen = recorder.on(topic(QStringLiteral("event"))).size();
            sim.inject(serial, 8, 0, true);
            return recorder.waitFor([&] { return recorder.on(topic(QStringLiteral("event"))).size() > seen; });
        };
        // Fills the disk with no room left before any event is read, so every write of the service
        // can fail.
        QVERIFY(disk.fillLeaving(0));
        QVERIFY2(eventArrives(QStringLiteral("C22C4D5")), service.log().constData());
        QVERIFY2(eventArrives(QStringLiteral("C41A2B3")), service.log().constData());
        // Told in the log and in the receiver's state.
        QVERIFY(recorder.waitFor([&] {
            const QJsonObject r = QJsonDocument::fromJson(recorder.last(topic(QStringLiteral("receiver")))).object();
            return r.value(QStringLiteral("diskProblem")).isString() || r.value(QStringLiteral("queueProblem")).isString();
        }));
        QVERIFY2(service.log().contains(disk.path(QString()).toUtf8()), service.log().constData());
        // Messages the broker took leave the disk, so the last store of the lists may
        // fit again; the exit code tells which.
        service.terminate();
        const int code = service.waitExit();
        const bool unstored = service.log().contains("was not stored");
        // Exit code 4 is expected exactly when the log reports an unstored list; otherwise 0.
        QCOMPARE(code, unstored ? 4 : 0);
    }

    void brokerRestartedMidStream()
    {
        // The broker keeps its sessions over the restart, as a production one would.
        ServiceRun run({QStringLiteral("persistence true")});
        QVERIFY(run.start());
        // Five events while the broker is up and five while it is down give ten sequence numbers
        // in all.
        QVERIFY(injectAndWaitRead(run.sim, run.service, 5));
        run.broker.stop();
        QVERIFY(injectAndWaitRead(run.sim, run.service, 5));
        QVERIFY2(run.broker.start(), qPrintable(run.broker.error()));
        // Counts distinct numbers because a message may be redelivered after the restart.
        const bool all = run.recorder->waitFor([&] { return distinctCount(sequenceNumbers(*run.recorder)) == 10; }, 40000);
        // On failure, prints the service log, every recorded topic with the first 60 bytes of its
        // payload, and the broker log.
        if (!all) {
            QByteArray got;
            for (const Delivered &d : run.recorder->messages)
                got += d.topic.toUtf8() + ' ' + d.payload.left(60) + '\n';
            qWarning("%s\n%s\n%s", run.service.log().constData(), got.constData(), run.broker.log().constData());
        }
        QVERIFY(all);
        // Only adjacent duplicates are removed, so 1,2,2,3 passes while 1,3,2 fails.
        QVERIFY(inOrderWithoutGaps(sequenceNumbers(*run.recorder), 10));
        run.service.terminate();
        QCOMPARE(run.service.waitExit(), 0);
    }

    void fullQueueDropsTheOldest()
    {
        ServiceRun run({QStringLiteral("persistence true")});
        // Room for three events while the broker is away: each is an event and its transmitter's state.
        QVERIFY(run.start({QStringLiteral("--test-queue-bound"), QStringLiteral("6")}));
        QVERIFY(injectAndWaitRead(run.sim, run.service, 2));
        QVERIFY(run.recorder->waitFor([&] { return distinctCount(sequenceNumbers(*run.recorder)) == 2; }));
        // The two events read while connected are first and first+1.
        const quint64 first = sequenceNumbers(*run.recorder).constFirst();
        // On a slow start the first connection may come after the start-up messages
        // overflowed the small queue: count only what this outage drops.
        const auto dropped = [&] {
            return QJsonDocument::fromJson(run.recorder->last(topic(QStringLiteral("receiver"))))
                .object()
                .value(QStringLiteral("dropped"))
                .toInt();
        };
        const int droppedBefore = dropped();
        run.broker.stop();
        // Waiting until the service has noticed the loss means the next events go to the queue,
        // not to a broker that is gone.
        QVERIFY2(QTest::qWaitFor([&] { return run.service.log().contains("connection lost"); }, 10000), run.service.log().constData());
        // Ten messages for a queue of six: the four oldest go.
        QVERIFY(injectAndWaitRead(run.sim, run.service, 5));
        QVERIFY2(run.broker.start(), qPrintable(run.broker.error()));
        // The last event of the outage arriving means the queue was sent.
        QVERIFY2(run.recorder->waitFor([&] { return sequenceNumbers(*run.recorder).contains(first + 6); }, 40000), run.service.log().constData());
        QVERIFY2(run.recorder->waitFor([&] { return dropped() == droppedBefore + 4; }),
                 run.service.log() + run.recorder->last(topic(QStringLiteral("receiver"))));
        QList<quint64> seq = sequenceNumbers(*run.recorder);
        // Removes adjacent duplicates from redelivery before the exact comparison.
        seq.erase(std::unique(seq.begin(), seq.end()), seq.end());
        QCOMPARE(seq, (QList<quint64>{first, first + 1, first + 4, first + 5, first + 6}));
        QVERIFY2(run.service.log().contains("4 oldest messages were dropped while it was away (queue of 6)"), run.service.log().constData());
        run.service.terminate();
        QCOMPARE(run.service.waitExit(), 0);
        // On failure, shows only the last 400 bytes of the log.
        QVERIFY2(!run.service.log().contains("not confirmed"), run.service.log().right(400).constData());
    }

    void killedWhileTheBrokerIsDown()
    {
        MosquittoBroker broker({QStringLiteral("persistence true")});
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        // Only the event topic is subscribed, so messages.size() counts events.
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/event"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        {
            ServiceProcess service;
            service.start(serviceArgs(sim, broker, state), cEnvironment());
            // Waits on the log, as no recorder listens to the status topic here.
            QVERIFY(QTest::qWaitFor([&] { return service.log().contains("broker") && service.log().contains("online ("); }, 20000));
            QVERIFY(injectAndWaitRead(sim, service, 3));
            QVERIFY(recorder.waitFor([&] { return recorder.messages.size() == 3; }));
            // Three events are recorded and four more are read while the broker is down, so the
            // last of them is four past the last recorded; with 1, 2, 3 recorded it is 7.
            const quint64 last = sequenceNumbers(recorder).constLast() + 4;
            broker.stop();
            QVERIFY(injectAndWaitRead(sim, service, 4));
            // Read, not yet sent: on disk within a moment of being read, without
            // the service being asked to store anything.
            QElapsedTimer written;
            written.start();
            // The trailing comma keeps, say, seq 7 from matching 70.
            QVERIFY2(QTest::qWaitFor([&] { return queueHolds(state, "\"seq\":" + QByteArray::number(last) + ','); }, 5000),
                     service.log().constData());
            qInfo("the last event was on disk %lld ms after it was logged as read", written.elapsed());
            // The timer starts once the read was logged, so the queue must reach disk within a
            // second without any request to store.
            QVERIFY(written.elapsed() < 1000);
            // A kill, not terminate, so the service gets no chance to write on exit; what gets
            // sent later must come from the queue on disk.
            service.kill();
        }
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        ServiceProcess again;
        // Same state folder, so the new process finds the queue the killed one left.
        again.start(serviceArgs(sim, broker, state), cEnvironment());
        // All seven numbers, the three sent before and the four from the queue, must arrive in
        // order with no gap.
        QVERIFY2(recorder.waitFor([&] { return inOrderWithoutGaps(sequenceNumbers(recorder), 7); }, 40000),
                 again.log().constData());
        again.terminate();
        QCOMPARE(again.waitExit(), 0);
    }
};

// Runs without a GUI but with the event loop that the waits and the MQTT client's signals rely on.
QTEST_GUILESS_MAIN(TestServiceRecovery)
#include "tst_servicerecovery.moc"
