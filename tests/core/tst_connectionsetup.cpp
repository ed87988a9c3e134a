// The checks of the Communication Setup dialog and the line that describes a
// serial port, without a window.
#include "shell/connectionsetup.h"
#include "shell/serialportline.h"

#include <QTest>

using ConnectionSetup::Field;

// Declared so that the enum and the Facts struct can serve as columns of the data tables and be
// read with QFETCH.
Q_DECLARE_METATYPE(ConnectionSetup::Field)
Q_DECLARE_METATYPE(SerialPortLine::Facts)

class TestConnectionSetup final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portItems()
    {
        // Only the listed numbers from 1 to 32 appear, in order, as "COM n".
        const QStringList items = ConnectionSetup::portItems([](int n) { return n == 1 || n == 17 || n == 32 || n == 33; });
        // The predicate also accepts 33, which must still be left out, so the list stops at 32
        // whatever the predicate says.
        QCOMPARE(items, (QStringList{QStringLiteral("COM 1"), QStringLiteral("COM 17"), QStringLiteral("COM 32")}));
        // A machine with no ports gives an empty list.
        QVERIFY(ConnectionSetup::portItems([](int) { return false; }).isEmpty());
        // Seven speeds, from 2400 up to 57600.
        QCOMPARE(ConnectionSetup::speedItems().size(), 7);
        QCOMPARE(ConnectionSetup::speedItems().first(), QStringLiteral("2400"));
        QCOMPARE(ConnectionSetup::speedItems().last(), QStringLiteral("57600"));
    }

    void check_data()
    {
        // An error of -1 with Field::None means the check passes. Any other number is the message
        // entry, together with the field it blames. portNumber and baudRate are compared only for
        // passing rows, so the 1 and 9600 on error rows are never read.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("ipPort");
        QTest::addColumn<int>("error");
        QTest::addColumn<Field>("field");
        QTest::addColumn<int>("portNumber");
        QTest::addColumn<int>("baudRate");
        const int serial = LinkSettings::Serial;
        const int tcp = LinkSettings::Tcp;
        const QString ip = QStringLiteral("10.1.2.3");
        const QString p = QStringLiteral("10001");
        QTest::newRow("listed port") << serial << QStringLiteral("COM 3") << QStringLiteral("19200") << ip << p << -1 << Field::None << 3 << 19200;
        // Typed freely: only the number from the fifth character on counts.
        QTest::newRow("typed COM 12") << serial << QStringLiteral("COM 12") << QStringLiteral("9600") << ip << p << -1 << Field::None << 12 << 9600;
        // tty 7 still gives 7, because the first four characters are skipped whatever they are.
        QTest::newRow("any prefix") << serial << QStringLiteral("tty 7") << QStringLiteral("300") << ip << p << -1 << Field::None << 7 << 300;
        // A machine without serial ports: nothing chosen.
        QTest::newRow("no port") << serial << QString() << QStringLiteral("9600") << ip << p << 135 << Field::Port << 1 << 9600;
        QTest::newRow("port no number") << serial << QStringLiteral("COM x") << QStringLiteral("9600") << ip << p << 135 << Field::Port << 1 << 9600;
        QTest::newRow("speed no number") << serial << QStringLiteral("COM 2") << QStringLiteral("fast") << ip << p << 136 << Field::Speed << 1 << 9600;
        // Serial checks do not look at the TCP fields, and the reverse.
        QTest::newRow("serial, bad address") << serial << QStringLiteral("COM 2") << QStringLiteral("4800") << QStringLiteral("x") << QStringLiteral("1") << -1 << Field::None << 2 << 4800;
        // The address check counts dots. Exactly three pass, even between letters; two dots, or a
        // trailing fourth, fail with 101.
        QTest::newRow("two dots") << tcp << QString() << QString() << QStringLiteral("1.2.3") << p << 101 << Field::Address << 1 << 9600;
        QTest::newRow("three dots, letters") << tcp << QString() << QString() << QStringLiteral("a.b.c.d") << p << -1 << Field::None << 1 << 9600;
        QTest::newRow("four dots") << tcp << QString() << QString() << QStringLiteral("1.2.3.4.") << p << 101 << Field::Address << 1 << 9600;
        // A port of one character fails with 102; two characters pass.
        QTest::newRow("one-character port") << tcp << QString() << QString() << ip << QStringLiteral("5") << 102 << Field::IpPort << 1 << 9600;
        QTest::newRow("two-character port") << tcp << QString() << QString() << ip << QStringLiteral("80") << -1 << Field::None << 1 << 9600;
    }
    void check()
    {
        QFETCH(int, type);
        QFETCH(QString, port);
        QFETCH(QString, speed);
        QFETCH(QString, address);
        QFETCH(QString, ipPort);
        QFETCH(int, error);
        QFETCH(Field, field);
        QFETCH(int, portNumber);
        QFETCH(int, baudRate);
        // dumpRead starts true so that both outcomes show: an error must return this struct
        // unchanged, and a pass must clear it.
        LinkSettings before;
        before.dumpRead = true;
        // The braces fill the dialog's entries in order: connection type, port text, speed text,
        // address and IP port.
        const ConnectionSetup::CheckResult result = ConnectionSetup::check({type, port, speed, address, ipPort}, before);
        QCOMPARE(result.errorEntry, error);
        QCOMPARE(result.field, field);
        if (!result.ok()) {
            QCOMPARE(result.link, before); // nothing changes on an error
            return;
        }
        QCOMPARE(result.link.connectionType, type);
        QCOMPARE(result.link.portNumber, portNumber);
        QCOMPARE(result.link.baudRate, baudRate);
        QCOMPARE(result.link.ipAddress, address);
        QCOMPARE(result.link.ipPort, ipPort);
        // Confirming the dialog switches dump-read mode off.
        QVERIFY(!result.link.dumpRead);
    }

    // Each Facts value is built from the previous one. missing adds a path; usb makes it present
    // and accessible, with a description and IDs; denied takes the access away. opens is the
    // outcome of an open attempt handed to listed().
    void portLine_data()
    {
        QTest::addColumn<SerialPortLine::Facts>("facts");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("text");
        SerialPortLine::Facts none;
        QTest::newRow("no path") << none << false << false
                                 << QStringLiteral("COM 40 has no device; map it in section [SerialPorts] of Tavrel.ini");
        SerialPortLine::Facts missing;
        missing.path = QStringLiteral("/dev/ttyUSB3");
        QTest::newRow("missing") << missing << false << false << QStringLiteral("/dev/ttyUSB3 - not present");
        SerialPortLine::Facts usb = missing;
        usb.exists = true;
        usb.accessible = true;
        usb.ownerGroup = QStringLiteral("dialout");
        usb.description = QStringLiteral("FT232R USB UART");
        usb.vendorId = 0x0403;
        usb.productId = 0x6001;
        // The IDs print as four hex digits each, joined by a colon.
        QTest::newRow("adapter") << usb << true << true << QStringLiteral("/dev/ttyUSB3 - FT232R USB UART (0403:6001)");
        // Busy (held by another program): not listed, as the port cannot be opened.
        QTest::newRow("busy") << usb << false << false << QStringLiteral("/dev/ttyUSB3 - FT232R USB UART (0403:6001)");
        SerialPortLine::Facts denied = usb;
        denied.accessible = false;
        // Unlike a busy port, a port without permission is still listed even though it does not
        // open, and the text names the owning group.
        QTest::newRow("no permission") << denied << false << true
                                       << QStringLiteral("/dev/ttyUSB3 - FT232R USB UART (0403:6001) - you may not open it; "
                                                         "it belongs to the group dialout");
        SerialPortLine::Facts plain;
        plain.path = QStringLiteral("/dev/ttyS0");
        plain.exists = true;
        plain.accessible = true;
        // Without a description or IDs, the line is the path alone.
        QTest::newRow("no description") << plain << true << true << QStringLiteral("/dev/ttyS0");
    }
    void portLine()
    {
        QFETCH(SerialPortLine::Facts, facts);
        QFETCH(bool, opens);
        QFETCH(bool, listed);
        QFETCH(QString, text);
        QCOMPARE(SerialPortLine::listed(opens, facts), listed);
        // The port number 40 appears only in the text for a port with no path.
        QCOMPARE(SerialPortLine::text(40, facts), text);
    }
};

QTEST_GUILESS_MAIN(TestConnectionSetup)
#include "tst_connectionsetup.moc"
