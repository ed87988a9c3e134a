// The demonstration's radio traffic: the kinds of transmitter it takes from
// the sample file, and what reaches the simulated receiver.
#include "online/eventdecoding.h"
#include "sim/simsampletraffic.h"
#include "sim/simpresets.h"
#include "sim/simreceiver.h"
#include "support/testpaths.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

class TestSimSampleTraffic final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sampleRound()
    {
        // Builds a round of events from the sample data file and the receiver definition in the
        // test data directory.
        const QList<SimEvent> round = SimSampleTraffic::fromDataFile(
            QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.tvd")),
            QDir(TestPaths::dataDir()).filePath(QStringLiteral("Rx.def")));
        QVERIFY(round.size() >= 5);
        // A keyfob, a low battery, an input module, a temperature sensor, an unknown transmitter.
        QCOMPARE(round.at(0).serial, QStringLiteral("C41A2B3"));
        QCOMPARE(round.at(0).memoryPosition, 0);
        QVERIFY(!round.at(0).lowBattery);
        QCOMPARE(round.at(1).serial, QStringLiteral("C22C4D5"));
        QVERIFY(round.at(1).lowBattery);
        QCOMPARE(round.at(2).serial.at(0), QLatin1Char('A'));
        // The button value is turned into a hex digit string, the form buttonStateText takes.
        QCOMPARE(buttonStateText(round.at(2).serial, QString::number(round.at(2).button, 16)), QStringLiteral("A=1,B=0"));
        QCOMPARE(round.at(3).serial.at(0), QLatin1Char('B'));
        QCOMPARE(temperatureText(round.at(3).temperatureRaw), QStringLiteral("21.5 \u00B0C"));
        // The unknown transmitter gets position 0xFFFF.
        QCOMPARE(round.at(4).memoryPosition, 0xFFFF);
        // Later the low battery is replaced.
        bool replaced = false;
        // Only events after the first five are searched for the same serial without low battery.
        for (qsizetype i = 5; i < round.size(); ++i)
            replaced = replaced || (round.at(i).serial == round.at(1).serial && !round.at(i).lowBattery);
        QVERIFY(replaced);
        // A default UserRecord yields no events.
        QVERIFY(SimSampleTraffic::fromRecords({UserRecord{}}).isEmpty());
    }

    void announces()
    {
        // Falls back to the default preset if the named one is not found.
        SimReceiver rx(SimPresets::find(TestPaths::dataDir(), QStringLiteral("RK8-M")).value_or(SimPreset{}));
        SimSampleTraffic demo(rx);
        SimEvent e;
        e.serial = QStringLiteral("C41A2B3");
        e.button = 8;
        e.memoryPosition = 0;
        demo.setEvents({e});
        QSignalSpy announced(&demo, &SimSampleTraffic::announced);
        // Announcements run on the event loop, which the spy's wait() turns; two are awaited, up
        // to 2 s each.
        demo.start(10, 0);
        QVERIFY(announced.wait(2000));
        QVERIFY(announced.wait(2000));
        demo.stop();
        // Each announcement reached the receiver as "R", and the event block decodes back to the
        // injected serial and position.
        QCOMPARE(rx.takeOutput().count('R'), 2);
        const TransmitterEvent got = decodeEvent(QString::fromLatin1(rx.eventBlock().toHex().toUpper()));
        QCOMPARE(got.serial, QStringLiteral("C41A2B3"));
        QCOMPARE(got.memoryPosition, 0);
    }
};

QTEST_GUILESS_MAIN(TestSimSampleTraffic)
#include "tst_simsampletraffic.moc"
