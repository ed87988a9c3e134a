// Online mode against a simulated receiver: start and leave, the poll after
// an announcement, the pauses after failed reads with Cancel and the final
// "no answer", a receiver that goes away, a failed password check, and an
// announcement that meets relay work.
#include "link/receiverlink.h"
#include "online/onlinemode.h"
#include "protocol/receiversession.h"
#include "protocol/transferworker.h"
#include "sim/simpresets.h"
#include "support/testpaths.h"
#include "tst_linkrig.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

SimPreset preset()
{
    return SimPresets::find(TestPaths::dataDir(), QStringLiteral("RK8-M")).value_or(SimPreset{});
}

// A logged-in session with online mode on top, pauses shortened.
struct Online {
    explicit Online(Transport transport)
        : rig(transport, preset())
        , rx(link, AppPaths(TestPaths::dataDir()))
        , mode(rx)
        , polled(&mode, &OnlineMode::eventPolled)
        , active(&mode, &OnlineMode::activeChanged)
        , relays(&mode, &OnlineMode::relayStatesChanged)
        , pauses(&mode, &OnlineMode::pauseStarted)
        , silent(&mode, &OnlineMode::receiverSilent)
        , commands(&mode, &OnlineMode::linkCommandsEnabled)
    {
        rig.configure(link);
        mode.setPollDelay(20);
        mode.setPause(3, 5);
    }
    ~Online() { rx.close(); }

    bool login()
    {
        if (!rig.ready() || !rx.open())
            return false;
        // Logged in, the link waits closed until it is needed.
        link.close();
        return true;
    }
    bool start()
    {
        mode.start();
        return active.wait(10000) && active.last().at(0).toBool();
    }
    SimEvent event(const QString &serial, int button = 8, int position = 0xFFFF)
    {
        SimEvent e;
        e.serial = serial;
        e.button = button;
        e.memoryPosition = position;
        return e;
    }
    TransmitterEvent lastPolled() const { return polled.last().at(0).value<TransmitterEvent>(); }

    LinkRig rig;
    ReceiverLink link;
    ReceiverSession rx;
    OnlineMode mode;
    QSignalSpy polled;
    QSignalSpy active;
    QSignalSpy relays;
    QSignalSpy pauses;
    QSignalSpy silent;
    QSignalSpy commands;
};

} // namespace

Q_DECLARE_METATYPE(TransmitterEvent)

class TestOnlineMode final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<TransmitterEvent>(); }

    void eventsReachThePoll_data() { addTransportRows(); }
    void eventsReachThePoll()
    {
        QFETCH(Transport, transport);
        Online o(transport);
        QVERIFY(o.login());
        o.rig.receiver.setRelays(0x05, false);
        QVERIFY(o.start());
        QVERIFY(o.link.isConnected());
        // The relay states are read when online mode starts.
        QCOMPARE(o.relays.last().at(0).value<quint8>(), quint8(0x05));
        QCOMPARE(o.commands.last().at(0).toBool(), true);

        SimEvent e = o.event(QStringLiteral("C41A2B3"), 8, 0);
        e.lowBattery = true;
        o.rig.receiver.injectEvent(e);
        QVERIFY(o.polled.wait(5000));
        QCOMPARE(o.lastPolled().serial, QStringLiteral("C41A2B3"));
        QCOMPARE(o.lastPolled().button, QStringLiteral("8"));
        QVERIFY(o.lastPolled().lowBattery);
        QCOMPARE(o.lastPolled().memoryPosition, 0);

        // "U" and nine characters announce as "R" does.
        SimEvent u = o.event(QStringLiteral("B03E8A1"), 1);
        u.temperatureRaw = 0x53B4;
        u.announce = SimAnnounce::U9;
        o.rig.receiver.injectEvent(u);
        QVERIFY(o.polled.wait(5000));
        QCOMPARE(o.lastPolled().temperatureRaw, 0x53B4);

        // A relay report between events goes to the indicators only.
        o.rig.receiver.setRelays(0x81, true);
        QTRY_COMPARE(o.relays.last().at(0).value<quint8>(), quint8(0x81));
        QCOMPARE(o.polled.size(), 2);

        o.mode.leave();
        QVERIFY(o.active.wait(5000));
        QVERIFY(!o.active.last().at(0).toBool());
        QVERIFY(!o.link.isConnected());
        QVERIFY(!o.mode.isBusy());
        // The link is left reusable: online mode starts again.
        QVERIFY(o.start());
        o.rig.receiver.injectEvent(o.event(QStringLiteral("C22C4D5")));
        QVERIFY(o.polled.wait(5000));
        QCOMPARE(o.lastPolled().serial, QStringLiteral("C22C4D5"));
    }

    void pollWaitsForTheDelay()
    {
        Online o(Transport::Tcp);
        QVERIFY(o.login());
        o.mode.setPollDelay(OnlineMode::kPollDelayMs);
        QVERIFY(o.start());
        o.rig.receiver.resetStats();
        QElapsedTimer t;
        t.start();
        o.rig.receiver.injectEvent(o.event(QStringLiteral("C41A2B3")));
        QVERIFY(o.polled.wait(5000));
        QVERIFY(t.elapsed() >= OnlineMode::kPollDelayMs);
        // One read of the event block per announcement, nothing else.
        QCOMPARE(o.rig.receiver.stats().reads, 1);
    }

    // The listener has handed over an announcement that online mode has not
    // taken yet when relay work begins: the event is read once the work is done.
    void announcementMeetsRelayWork_data()
    {
        QTest::addColumn<bool>("send");
        QTest::newRow("refresh") << false;
        QTest::newRow("send") << true;
    }
    void announcementMeetsRelayWork()
    {
        QFETCH(bool, send);
        Online o(Transport::Tcp);
        QVERIFY(o.login());
        QVERIFY(o.start());
        QSignalSpy finished(&o.mode, &OnlineMode::operationFinished);
        QTRY_VERIFY(!o.rx.worker->isIdle());
        o.rig.receiver.injectEvent(o.event(QStringLiteral("C41A2B3")));
        // The listener stops itself after the announcement; its word to online mode is still queued.
        QVERIFY(o.rx.worker->waitIdle(QDeadlineTimer(5000)));
        QVERIFY(!o.mode.isPollPending());
        if (send) {
            RelayControl::Order order;
            order.onMask = 0x01;
            o.mode.sendRelays(order);
        } else {
            o.mode.refreshRelays();
        }
        QVERIFY(o.polled.wait(5000));
        QVERIFY(!finished.isEmpty());
        QCOMPARE(o.lastPolled().serial, QStringLiteral("C41A2B3"));
        QCOMPARE(o.polled.size(), 1);
    }

    void readsFailSevenTimes()
    {
        Online o(Transport::Tcp);
        QVERIFY(o.login());
        QVERIFY(o.start());
        QSignalSpy progress(&o.mode, &OnlineMode::pauseProgress);
        o.link.resetCounters();
        o.rig.receiver.setFault(SimFault::CorruptEcho, -1);
        o.rig.receiver.injectEvent(o.event(QStringLiteral("C41A2B3")));
        QVERIFY(o.active.wait(30000));
        QVERIFY(!o.active.last().at(0).toBool());
        QCOMPARE(o.pauses.size(), 6);
        QCOMPARE(o.pauses.at(0).at(0).toInt(), 126);
        QCOMPARE(progress.size(), 18);
        QCOMPARE(progress.last().at(0).toInt(), 100);
        QCOMPARE(o.silent.size(), 1);
        QCOMPARE(o.silent.at(0).at(0).value<UserMessage>().entry, 125);
        QCOMPARE(o.polled.size(), 0);
        QVERIFY(!o.link.isConnected());
        QCOMPARE(o.commands.last().at(0).toBool(), true);
        // Seven reads of three tries each.
        QCOMPARE(o.link.counters().commands, quint64(21));
    }

    void recoversAfterAPause()
    {
        Online o(Transport::Tcp);
        QVERIFY(o.login());
        QVERIFY(o.start());
        o.rig.receiver.setFault(SimFault::CorruptEcho, -1);
        // The receiver answers again while the program waits.
        QObject::connect(&o.mode, &OnlineMode::pauseStarted, &o.mode, [&o] { o.rig.receiver.clearFaults(); });
        o.rig.receiver.injectEvent(o.event(QStringLiteral("C41A2B3")));
        QVERIFY(o.polled.wait(10000));
        QCOMPARE(o.pauses.size(), 1);
        QVERIFY(o.mode.isActive());
        QCOMPARE(o.silent.size(), 0);
    }

    void cancelInTheSecondPause()
    {
        Online o(Transport::Tcp);
        QVERIFY(o.login());
        QVERIFY(o.start());
        o.mode.setPause(100, 10);
        QSignalSpy ended(&o.mode, &OnlineMode::pauseEnded);
        o.rig.receiver.setFault(SimFault::CorruptEcho, -1);
        o.rig.receiver.injectEvent(o.event(QStringLiteral("C41A2B3")));
        QTRY_COMPARE_WITH_TIMEOUT(o.pauses.size(), 2, 20000);
        QVERIFY(o.mode.isPausing());
        o.mode.cancelPause();
        QVERIFY(o.active.wait(5000));
        QVERIFY(!o.active.last().at(0).toBool());
        QCOMPARE(ended.size(), 2);
        QCOMPARE(o.silent.size(), 0);
        QVERIFY(!o.link.isConnected());
        QCOMPARE(o.commands.last().at(0).toBool(), true);
    }

    void receiverGoesAway()
    {
        Online o(Transport::Tcp);
        QVERIFY(o.login());
        QVERIFY(o.start());
        QSignalSpy messages(&o.mode, &OnlineMode::messagesPending);
        // The converter vanishes: the listener hands over, the poll cannot reopen the link.
        o.rig.cut();
        o.rig.server.reset();
        QVERIFY(o.active.wait(20000));
        QVERIFY(!o.active.last().at(0).toBool());
        QCOMPARE(o.silent.size(), 0);
        QVERIFY(!o.link.isConnected());
        QVERIFY(messages.size() >= 1);
    }

    void leaveDuringARead()
    {
        Online o(Transport::Tcp);
        QVERIFY(o.login());
        QVERIFY(o.start());
        // Silent receiver: every try waits for its time-out.
        o.rig.receiver.setFault(SimFault::DropEcho, -1);
        o.rig.receiver.injectEvent(o.event(QStringLiteral("C41A2B3")));
        QTRY_VERIFY(o.mode.isBusy());
        QElapsedTimer t;
        t.start();
        o.mode.leave();
        QVERIFY(o.active.wait(5000));
        QVERIFY(t.elapsed() < 2000);
        QVERIFY(!o.link.isConnected());
        QVERIFY(!o.link.cancel);
        QCOMPARE(o.pauses.size(), 0);
    }

    void startRefusedByThePasswordCheck()
    {
        Online o(Transport::Tcp);
        QVERIFY(o.login());
        QSignalSpy failed(&o.mode, &OnlineMode::startFailed);
        o.rig.receiver.setPassword(QStringLiteral("changed"));
        o.mode.start();
        QVERIFY(failed.wait(10000));
        QCOMPARE(o.active.size(), 0);
        QVERIFY(!o.mode.isActive());
        QVERIFY(!o.link.isConnected());
        const QList<UserMessage> messages = o.link.messages.take();
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.last().entry, 92);
        QCOMPARE(o.commands.last().at(0).toBool(), true);
    }
};

QTEST_GUILESS_MAIN(TestOnlineMode)
#include "tst_onlinemode.moc"
