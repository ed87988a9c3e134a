// Direct relay control: the pulse time of the page, the records that reach
// the receiver, a record refused three times, and the relay state refresh.
#include "link/receiverlink.h"
#include "online/onlinemode.h"
#include "protocol/receiversession.h"
#include "protocol/relaycontrol.h"
#include "sim/simpresets.h"
#include "support/testpaths.h"
#include "tst_linkrig.h"

#include <QSignalSpy>
#include <QTest>

// Lets PulseTime serve as a QTest column type and a QFETCH target.
Q_DECLARE_METATYPE(RelayControl::PulseTime)

namespace {

using RelayControl::PulseTime;

// One online session against a simulated receiver over TCP. Members are built in declaration
// order, so the rig, link and session exist before the mode. The spies watch the mode from
// construction on.
struct Controlled {
    explicit Controlled(const QString &typeId)
        : rig(Transport::Tcp, SimPresets::find(TestPaths::dataDir(), typeId).value_or(SimPreset{}))
        , rx(link, AppPaths(TestPaths::dataDir()))
        , mode(rx)
        , active(&mode, &OnlineMode::activeChanged)
        , relays(&mode, &OnlineMode::relayStatesChanged)
        , sent(&mode, &OnlineMode::relaysSent)
    {
        rig.configure(link);
        mode.setPause(2, 5);
    }
    // Closing the session on destruction ends the connection after each test.
    ~Controlled() { rx.close(); }

    bool start()
    {
        // False if the rig is not ready or the session does not open; otherwise waits up to ten
        // seconds for activeChanged and checks the mode is active.
        if (!rig.ready() || !rx.open())
            return false;
        mode.start();
        return active.wait(10000) && mode.isActive();
    }
    // The records the receiver took since the last call, without their checksums.
    QStringList records()
    {
        QStringList out;
        // takeRecordLog empties the log, so each call in a test discards the records before it.
        for (const QByteArray &r : rig.receiver.takeRecordLog())
            out << QString::fromLatin1(r);
        return out;
    }

    LinkRig rig;
    ReceiverLink link;
    ReceiverSession rx;
    OnlineMode mode;
    QSignalSpy active;
    QSignalSpy relays;
    QSignalSpy sent;
};

} // namespace

class TestDirectControl final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pulseTime_data()
    {
        QTest::addColumn<PulseTime>("entered");
        QTest::addColumn<int>("units");
        QTest::addColumn<PulseTime>("shown");

        // Units are tenths of a second: 1 min 2 s 350 ms becomes 62.4 s, or 624 units, and halves
        // go to the even tenth, so 350 becomes 400 and 250 becomes 200.
        QTest::newRow("350 ms rounds to the even hundred") << PulseTime{1, 2, 350} << 624 << PulseTime{1, 2, 400};
        QTest::newRow("250 ms rounds down") << PulseTime{0, 1, 250} << 12 << PulseTime{0, 1, 200};
        // Anything below five tenths is raised to 500 ms.
        QTest::newRow("zero is raised to 500 ms") << PulseTime{0, 0, 0} << 5 << PulseTime{0, 0, 500};
        // 65535 units, the most, are 6553.5 s, shown as 109 min 13 s 500 ms.
        QTest::newRow("longest is cut") << PulseTime{110, 59, 900} << 65535 << PulseTime{109, 13, 500};
        // 59.95 s rounds to 600 units and carries into a whole minute.
        QTest::newRow("950 ms carries into the seconds") << PulseTime{0, 59, 950} << 600 << PulseTime{1, 0, 0};
        QTest::newRow("just below the least") << PulseTime{0, 0, 449} << 5 << PulseTime{0, 0, 500};
    }

    void pulseTime()
    {
        QFETCH(PulseTime, entered);
        QFETCH(int, units);
        QFETCH(PulseTime, shown);
        QCOMPARE(RelayControl::pulseUnits(entered), units);
        QCOMPARE(RelayControl::normalised(entered), shown);
    }

    void statesFromTheEventBlock_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<int>("states"); // -1: none shown
        // The states are the two hex digits after 22 leading characters, so 81 sets relays 1 and
        // 8.
        QTest::newRow("relays 1 and 8") << QStringLiteral("0000000000000000000000" "81" "00000000") << 0x81;
        QTest::newRow("lower case") << QStringLiteral("0000000000000000000000" "a5" "00000000") << 0xA5;
        QTest::newRow("not hexadecimal") << QStringLiteral("0000000000000000000000" "G1" "00000000") << -1;
        QTest::newRow("sign") << QStringLiteral("0000000000000000000000" "-1" "00000000") << -1;
        // Cut off after 23 characters, the pair is incomplete and no states result.
        QTest::newRow("too short") << QStringLiteral("00000000000000000000008") << -1;
    }

    void statesFromTheEventBlock()
    {
        QFETCH(QString, block);
        QFETCH(int, states);
        QCOMPARE(RelayControl::statesFromEventBlock(block).value_or(-1), states);
    }

    void shownRelays_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        // Every count of the shipped receivers gets its own controls.
        for (int c : {1, 2, 4, 7, 8})
            QTest::addRow("%d relays", c) << c << c;
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("more than eight") << 12 << 8;
    }

    void shownRelays()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        QCOMPARE(RelayControl::shownRelays(count), shown);
    }

    void sendsTheRecords()
    {
        Controlled c(QStringLiteral("RK8-M"));
        QVERIFY(c.start());
        // Discards the records of the start, so only the send's are compared.
        c.records();
        RelayControl::Order order;
        order.onMask = 0x05;
        order.pulseMask = 0x02;
        order.time = RelayControl::pulseUnits(PulseTime{1, 2, 350});
        c.mode.sendRelays(order);
        QVERIFY(c.sent.wait(5000));
        // The first argument of relaysSent is 0 after a clean send.
        QCOMPARE(c.sent.last().at(0).toInt(), 0);
        // One record for the switch-on mask, then one for the pulse mask.
        QCOMPARE(c.records(), (QStringList{QStringLiteral(":0600000B050100001000"), QStringLiteral(":0600000B020302701000")}));
        // Relays 1 and 3 switched on plus relay 2 pulsed leave 0x07 on the simulator.
        QCOMPARE(c.rig.receiver.relays(), quint8(0x07));

        // Listening again: an event after the send is polled.
        QSignalSpy polled(&c.mode, &OnlineMode::eventPolled);
        SimEvent e;
        e.serial = QStringLiteral("C41A2B3");
        c.rig.receiver.injectEvent(e);
        QVERIFY(polled.wait(5000));
        // Discards the poll's records before the next send.
        c.records();

        order = {};
        order.offMask = 0x04;
        c.mode.sendRelays(order);
        QVERIFY(c.sent.wait(5000));
        QCOMPARE(c.records(), QStringList{QStringLiteral(":0600000B040200001000")});
        // Switching 0x04 off from 0x07 leaves 0x03.
        QCOMPARE(c.rig.receiver.relays(), quint8(0x03));
    }

    void refusedThreeTimesIsDropped()
    {
        Controlled c(QStringLiteral("RK8-M"));
        QVERIFY(c.start());
        c.records();
        // Counters start from zero, so the six commands below belong to this send alone.
        c.link.resetCounters();
        // The refusal stays in force until clearFaults below.
        c.rig.receiver.setFault(SimFault::RefuseWrite, -1);
        RelayControl::Order order;
        order.onMask = 0x01;
        order.offMask = 0x02;
        c.mode.sendRelays(order);
        QVERIFY(c.sent.wait(10000));
        // Each record three times, then the next one; both dropped without a message.
        QCOMPARE(c.sent.last().at(0).toInt(), 2);
        QCOMPARE(c.link.counters().commands, quint64(6));
        QStringList got = c.records();
        // Retries repeat the same record, so duplicates are removed before comparing.
        got.removeDuplicates();
        QCOMPARE(got, (QStringList{QStringLiteral(":0600000B010100001000"), QStringLiteral(":0600000B020200001000")}));
        QVERIFY(c.link.messages.isEmpty());
        QCOMPARE(c.rig.receiver.relays(), quint8(0x00));
        // Dropped records leave online mode running.
        QVERIFY(c.mode.isActive());

        c.rig.receiver.clearFaults();
        // The same order goes through once the fault is cleared.
        c.mode.sendRelays(order);
        QVERIFY(c.sent.wait(5000));
        QCOMPARE(c.sent.last().at(0).toInt(), 0);
        QCOMPARE(c.rig.receiver.relays(), quint8(0x01));
    }

    void sendDuringAPoll()
    {
        Controlled c(QStringLiteral("RK8-M"));
        QVERIFY(c.start());
        c.mode.setPollDelay(0);
        // A slow line keeps the poll's read going while Send is pressed.
        c.rig.receiver.setBaudRate(2400);
        SimEvent e;
        e.serial = QStringLiteral("C41A2B3");
        c.rig.receiver.injectEvent(e);
        QTRY_VERIFY(c.mode.isBusy());
        RelayControl::Order order;
        order.onMask = 0x10;
        c.mode.sendRelays(order);
        QVERIFY(c.sent.wait(10000));
        // The order still reaches the receiver; only bit 0x10 is checked.
        QCOMPARE(c.rig.receiver.relays() & 0x10, 0x10);
    }

    void refresh()
    {
        Controlled c(QStringLiteral("RK4-M"));
        QVERIFY(c.start());
        // The states are set on the simulator directly, not sent through the mode.
        c.rig.receiver.setRelays(0x09, false);
        QSignalSpy finished(&c.mode, &OnlineMode::operationFinished);
        c.mode.refreshRelays();
        QVERIFY(finished.wait(5000));
        // The refresh reports the states set on the simulator.
        QCOMPARE(c.relays.last().at(0).value<quint8>(), quint8(0x09));

        // Unreadable seven times: "no answer" and online mode ends.
        QSignalSpy silent(&c.mode, &OnlineMode::receiverSilent);
        c.rig.receiver.setFault(SimFault::CorruptEcho, -1);
        c.mode.refreshRelays();
        // Up to 30 s is allowed for repeated unreadable echoes to end online mode.
        QVERIFY(c.active.wait(30000));
        QVERIFY(!c.mode.isActive());
        QCOMPARE(silent.size(), 1);
        // Leaving online mode this way also drops the connection.
        QVERIFY(!c.link.isConnected());
    }
};

QTEST_GUILESS_MAIN(TestDirectControl)
#include "tst_directcontrol.moc"
