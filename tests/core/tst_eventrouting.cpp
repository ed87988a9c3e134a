// What a polled event reaches (the history and battery levels), what the
// last-Tx panel shows, when "Add" is offered and which row is found.
#include "online/batterylist.h"
#include "online/eventdecoding.h"
#include "online/eventrouting.h"
#include "online/history.h"
#include "online/lasttxpanelstate.h"
#include "tst_eventlists.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace EventListsTest;

namespace {

// empty is set exactly when the serial is seven zeros, as decoding reports. The default button "8"
// matches the record in fileRecords.
TransmitterEvent makeEvent(const QString &serial, int memoryPosition, const QString &button = QStringLiteral("8"))
{
    TransmitterEvent e;
    e.serial = serial;
    e.button = button;
    e.memoryPosition = memoryPosition;
    e.empty = serial == QStringLiteral("0000000");
    return e;
}

// After the empty entry 0 comes one record with code 1A2B3, button 8, id 1 and text "Gate". Serial
// C41A2B3 matches it by characters 3 to 7, while C4FFFFF does not. The function-local static is
// built once and shared by all slots.
const RecordList &fileRecords()
{
    static const RecordList list = records({record(QStringLiteral("1A2B3"), QStringLiteral("8"), 1, QStringLiteral("Gate"))});
    return list;
}

} // namespace

class TestEventRouting final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void levels_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("memoryPosition");
        QTest::addColumn<bool>("fileOpen");
        // reached has one character for each level from 0 to 4.
        QTest::addColumn<QString>("reached"); // levels 0..4: 1 = the list gets the event

        const QString inFile = QStringLiteral("C41A2B3");
        const QString notInFile = QStringLiteral("C4FFFFF");
        const QString empty = QStringLiteral("0000000");
        // The empty event reaches no level, not even 4.
        QTest::newRow("empty event") << empty << 3 << true << QStringLiteral("00000");
        // Memory position 3 means the receiver holds the event. The rows show level 1 taking only
        // such events and level 2 only those found in an open file. Level 3 takes either, and
        // level 4 takes every non-empty event.
        QTest::newRow("in receiver only") << notInFile << 3 << true << QStringLiteral("01011");
        QTest::newRow("in file only") << inFile << 0xFFFF << true << QStringLiteral("00111");
        // The file holds the record but is closed, so levels 2 and 3 miss it and only level 4
        // remains.
        QTest::newRow("in file, none open") << inFile << 0xFFFF << false << QStringLiteral("00001");
        QTest::newRow("in both") << inFile << 0 << true << QStringLiteral("01111");
        // Without an open file, level 2 fails, but the receiver position still satisfies levels 1
        // and 3.
        QTest::newRow("in both, no file open") << inFile << 0 << false << QStringLiteral("01011");
        QTest::newRow("unknown") << notInFile << 0xFFFF << true << QStringLiteral("00001");
        QTest::newRow("unknown, no file") << notInFile << 0xFFFF << false << QStringLiteral("00001");
    }

    void levels()
    {
        QFETCH(QString, serial);
        QFETCH(int, memoryPosition);
        QFETCH(bool, fileOpen);
        QFETCH(QString, reached);
        // Position 0xFFFF marks the event as absent from the receiver, and any other value marks
        // it present.
        const TransmitterEvent e = makeEvent(serial, memoryPosition);
        for (int level = 0; level <= 4; ++level) {
            const bool want = reached.at(level) == QLatin1Char('1');
            // The two levels act independently of each other.
            const EventRouting::Route historyOnly = EventRouting::route(e, 0, level, fileOpen, fileRecords());
            const EventRouting::Route batteryOnly = EventRouting::route(e, level, 0, fileOpen, fileRecords());
            QVERIFY2(historyOnly == (EventRouting::Route{want, false}), qPrintable(QString::number(level)));
            QVERIFY2(batteryOnly == (EventRouting::Route{false, want}), qPrintable(QString::number(level)));
        }
        // Levels outside 0..4 from an edited settings file reach nothing.
        QCOMPARE(EventRouting::route(e, 7, -1, fileOpen, fileRecords()), EventRouting::Route{});
    }

    // The event is both in the receiver (position 0) and in the file. At level 3 it reaches both
    // lists, yet each list gets a single entry. Its user fields come from the file record.
    void receiverAndFileGiveOneEntry()
    {
        // The temporary directory holds both list files and is removed when the slot ends.
        QTemporaryDir dir;
        History history(dir.filePath(QStringLiteral("History.dat")));
        BatteryList battery(dir.filePath(QStringLiteral("LowBatt.dat")));
        TransmitterEvent e = makeEvent(QStringLiteral("C41A2B3"), 0);
        e.lowBattery = true;
        const EventRouting::Route r = EventRouting::route(e, 3, 3, true, fileRecords());
        EventRouting::record(e, r, &history, &battery, fileRecords());
        QCOMPARE(history.entries().size(), 1);
        QCOMPARE(battery.entries().size(), 1);
        QCOMPARE(history.entries().at(0).user.user1, QStringLiteral("Gate"));
        QCOMPARE(battery.entries().at(0).user.userId, 1);
    }

    // Each reply is applied after a fixed sensor event, so the rows show what the second event
    // changes and what it leaves from the first.
    void panel_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("lastTx");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("memory");
        QTest::addColumn<bool>("lowBattery");
        QTest::addColumn<QString>("temperature"); // empty: hidden

        //                                     button|serial |resv|temp|bt|pos |rl|resv
        QTest::newRow("keyfob low battery") << QStringLiteral("8C41A2B3" "0000" "0000" "01" "0000" "00" "00000000")
                                            << QStringLiteral("C41A2B3") << QStringLiteral("8") << QStringLiteral("1")
                                            << true << QString();
        // Button 6 of an A serial shows as "A=1,B=0". Its low battery byte is ignored, and
        // position 0x0D = 13 shows as "14".
        QTest::newRow("input module") << QStringLiteral("6A10F1E2" "0000" "0000" "01" "000D" "00" "00000000")
                                      << QStringLiteral("A10F1E2") << QStringLiteral("A=1,B=0") << QStringLiteral("14")
                                      << false << QString();
        // Only the B sensor shows its temperature. Position 0x0F = 15 shows as "16".
        QTest::newRow("temperature sensor") << QStringLiteral("1B03E8A1" "0000" "53B4" "01" "000F" "00" "00000000")
                                            << QStringLiteral("B03E8A1") << QStringLiteral("1") << QStringLiteral("16")
                                            << false << QStringLiteral("23.1 \u00B0C");
        // The unknown C serial hides the temperature left by the baseline sensor and shows
        // position FFFF as "-".
        QTest::newRow("unknown") << QStringLiteral("2C9FFFFF" "0000" "0000" "00" "FFFF" "00" "00000000")
                                 << QStringLiteral("C9FFFFF") << QStringLiteral("2") << QStringLiteral("-") << false
                                 << QString();
        // Only serial and button change; the rest shows the previous event (the sensor below).
        QTest::newRow("empty") << QStringLiteral("00000000" "0000" "0000" "00" "FFFF" "81" "00000000")
                               << QStringLiteral("-") << QStringLiteral("-") << QStringLiteral("16") << false
                               << QStringLiteral("23.1 \u00B0C");
    }

    void panel()
    {
        QFETCH(QString, reply);
        QFETCH(QString, lastTx);
        QFETCH(QString, button);
        QFETCH(QString, memory);
        QFETCH(bool, lowBattery);
        QFETCH(QString, temperature);
        LastTxPanelState s;
        // The baseline sensor event has battery "00", position 0x0F and temperature 0x53B4. The
        // empty row relies on these to expect "16" and "23.1 °C".
        s.apply(decodeEvent(QStringLiteral("1B03E8A1" "0000" "53B4" "00" "000F" "00" "00000000")));
        s.apply(decodeEvent(reply));
        QCOMPARE(s.lastTx, lastTx);
        QCOMPARE(s.button, button);
        QCOMPARE(s.memory, memory);
        QCOMPARE(s.lowBatteryShown, lowBattery);
        QCOMPARE(s.temperatureShown, !temperature.isEmpty());
        if (!temperature.isEmpty())
            QCOMPARE(s.temperature, temperature);
    }

    // The two view columns are codes: 0 for no rows, 1 for rows without the event and 2 for rows
    // including it.
    void addButton_data()
    {
        QTest::addColumn<bool>("emptyEvent");
        QTest::addColumn<int>("memoryView"); // 0 empty, 1 rows without the event, 2 rows with it
        QTest::addColumn<int>("fileView");
        QTest::addColumn<bool>("relayMask");
        QTest::addColumn<bool>("monitorAdd");
        QTest::addColumn<bool>("enabled");

        QTest::newRow("no view shows records") << false << 0 << 0 << false << false << true;
        // Add is offered only while a view that shows rows lacks the event. A relay-mask layout
        // still offers it when both views hold the event. An open monitoring add dialog or an
        // empty event withholds it.
        QTest::newRow("found in both views") << false << 2 << 2 << false << false << false;
        QTest::newRow("missing from the memory view") << false << 1 << 2 << false << false << true;
        QTest::newRow("missing from the file view") << false << 0 << 1 << false << false << true;
        QTest::newRow("found, relay-mask layout") << false << 2 << 2 << true << false << true;
        QTest::newRow("monitoring add dialog open") << false << 0 << 0 << true << true << false;
        QTest::newRow("empty event") << true << 0 << 0 << true << false << false;
    }

    void addButton()
    {
        QFETCH(bool, emptyEvent);
        QFETCH(int, memoryView);
        QFETCH(int, fileView);
        QFETCH(bool, relayMask);
        QFETCH(bool, monitorAdd);
        QFETCH(bool, enabled);
        // The non-empty serial matches the file record's code 1A2B3 at position 0.
        const TransmitterEvent e = makeEvent(emptyEvent ? QStringLiteral("0000000") : QStringLiteral("C41A2B3"), 0);
        AddContext c;
        c.memoryViewEmpty = memoryView == 0;
        c.memoryViewMatch = memoryView == 2;
        c.fileViewEmpty = fileView == 0;
        c.fileViewMatch = fileView == 2;
        c.relayMaskLayout = relayMask;
        c.monitorAddDialogShown = monitorAdd;
        QCOMPARE(addEnabled(e, c), enabled);
    }

    void lastMatchingRow()
    {
        UserRecord a = record(QStringLiteral("1A2B3"), QStringLiteral("8"), 1, {});
        UserRecord b = record(QStringLiteral("1A2B3"), QStringLiteral("4"), 1, {});
        UserRecord c = a;
        UserRecord emptyOne = a;
        emptyOne.empty = true;
        // The null pointer and the empty record are skipped. c duplicates a, so a button 8 event
        // finds index 3 and not 0.
        const QList<const UserRecord *> rows{&a, &b, nullptr, &c, &emptyOne};
        // The later of two rows of the same transmitter and button wins; the button must be exact.
        QCOMPARE(EventRouting::lastMatchingRow(rows, makeEvent(QStringLiteral("C41A2B3"), 0, QStringLiteral("8"))), 3);
        QCOMPARE(EventRouting::lastMatchingRow(rows, makeEvent(QStringLiteral("C41A2B3"), 0, QStringLiteral("4"))), 1);
        // Button C shares a bit with both 8 and 4 but matches neither, because this lookup needs
        // equal buttons.
        QCOMPARE(EventRouting::lastMatchingRow(rows, makeEvent(QStringLiteral("C41A2B3"), 0, QStringLiteral("C"))), -1);
        // The D2 prefix differs from the record's C4, yet index 3 is found, since only characters
        // 3 to 7 of the serial are compared.
        QCOMPARE(EventRouting::lastMatchingRow(rows, makeEvent(QStringLiteral("D21A2B3"), 0, QStringLiteral("8"))), 3);
    }
};

// Unlike the decoding test, this slot set runs with a core application object, without a GUI.
QTEST_GUILESS_MAIN(TestEventRouting)
#include "tst_eventrouting.moc"
