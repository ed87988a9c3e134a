// The serial port wrapper on pseudo-terminals: bytes, counts, purges, line
// signals, exclusivity, the port table and a device that goes away.
#include "link/serialportmap.h"
#include "link/serialport.h"
#include "link/serialporterror.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <memory>

namespace {

// The COM number every pseudo-terminal test maps through SerialPortMap::setOverride. It lies
// inside the 1 to 32 range the port table covers.
constexpr int kPort = 30;

// The other end of a pseudo-terminal whose slave is mapped to COM kPort.
class Terminal final
{
public:
    Terminal()
    {
        // O_NOCTTY keeps the master from becoming this process's controlling terminal. grantpt and
        // unlockpt must both succeed before the slave can be opened by the port under test.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(::ptsname(m_master));
        // The override is set even when setup failed, in which case the path is empty. ok()
        // reports the failure, and each test checks it first.
        SerialPortMap::setOverride(kPort, m_slave);
    }
    ~Terminal()
    {
        // The master is closed before the override is removed, so after destruction kPort no
        // longer resolves to this terminal.
        hangUp();
        SerialPortMap::removeOverride(kPort);
    }
    bool ok() const { return m_master >= 0 && !m_slave.isEmpty(); }
    // A short write counts as a test failure; QCOMPARE returns only from send.
    void send(const QByteArray &bytes) { QCOMPARE(::write(m_master, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size())); }
    // Collects up to count bytes written by the port, polling in 100 ms slices for about 2 seconds
    // in all. On timeout it returns whatever arrived, so a missing byte shows as a shorter result
    // rather than a hang.
    QByteArray receive(int count)
    {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.size() < count && t.elapsed() < 2000) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buffer[256];
                const ssize_t n = ::read(m_master, buffer, sizeof buffer);
                if (n > 0)
                    got.append(buffer, n);
            }
        }
        return got;
    }
    void hangUp()
    {
        // Closing the master hangs up the slave, which is how deviceGoesAway makes the device go
        // away. Resetting the descriptor to -1 stops the destructor from closing it a second time.
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    QString slave() const { return m_slave; }

private:
    int m_master = -1;
    QString m_slave;
};

// Waits until the port reports `count` bytes; they cross the terminal asynchronously.
bool waitQueued(SerialPort &port, quint32 count)
{
    // Waits in 20 ms slices for at most 2 seconds. The result is true only when exactly count
    // bytes wait, so an extra byte also fails.
    const QDeadlineTimer deadline(2000);
    while (port.bytesWaiting() < count && !deadline.hasExpired())
        port.waitReadable(QDeadlineTimer(20));
    return port.bytesWaiting() == count;
}

} // namespace

class TestSerial final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portTable_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("path");
        // The rows pin both ends of each block: 1 to 16 are ttyS0 to ttyS15, 17 to 24 are ttyUSB0
        // to ttyUSB7, and 25 to 32 are ttyACM0 to ttyACM7. Numbers 0 and 33 have no device.
        QTest::newRow("COM1") << 1 << QStringLiteral("/dev/ttyS0");
        QTest::newRow("COM16") << 16 << QStringLiteral("/dev/ttyS15");
        QTest::newRow("COM17") << 17 << QStringLiteral("/dev/ttyUSB0");
        QTest::newRow("COM24") << 24 << QStringLiteral("/dev/ttyUSB7");
        QTest::newRow("COM25") << 25 << QStringLiteral("/dev/ttyACM0");
        QTest::newRow("COM32") << 32 << QStringLiteral("/dev/ttyACM7");
        QTest::newRow("COM0") << 0 << QString();
        QTest::newRow("COM33") << 33 << QString();
    }
    void portTable()
    {
        QFETCH(int, number);
        QFETCH(QString, path);
        QCOMPARE(SerialPortMap::devicePath(number), path);
        // An override takes precedence over the table, and removing it restores the table entry,
        // even for numbers the table does not cover.
        SerialPortMap::setOverride(number, QStringLiteral("/dev/pts/99"));
        QCOMPARE(SerialPortMap::devicePath(number), QStringLiteral("/dev/pts/99"));
        SerialPortMap::removeOverride(number);
        QCOMPARE(SerialPortMap::devicePath(number), path);
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/ttyX");
        QTest::newRow("not a terminal") << QStringLiteral("FILE");
    }
    void openFailures()
    {
        QFETCH(QString, path);
        QTemporaryDir dir;
        // For the FILE row the path becomes a freshly created regular file in a temporary folder.
        // Opening it as a port must fail just like a missing device.
        if (path == QStringLiteral("FILE")) {
            path = dir.filePath(QStringLiteral("plain"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        SerialPortMap::setOverride(kPort, path);
        // portExists must agree with the constructor: a path that cannot be opened as a terminal
        // is not reported as present.
        QVERIFY(!portExists(kPort));
        // The constructor signals failure by throwing SerialPortError, whose message includes the
        // device path.
        try {
            SerialPort port(kPort, 9600);
            QFAIL("opened");
        } catch (const SerialPortError &e) {
            QCOMPARE(e.message(), QStringLiteral("Port ") + path + QStringLiteral(" není k dispozici"));
        }
        SerialPortMap::removeOverride(kPort);
    }

    void exclusive()
    {
        Terminal t;
        QVERIFY(t.ok());
        QVERIFY(portExists(kPort));
        {
            // The device stays held exclusively for as long as holder exists.
            SerialPort holder(kPort, 9600);
            // Held by another user: absent for the port list and for a second open.
            QVERIFY(!portExists(kPort));
            QVERIFY_THROWS_EXCEPTION(SerialPortError, SerialPort(kPort, 9600));
        }
        // Released, also for a later open of the same device.
        QVERIFY(portExists(kPort));
        SerialPort again(kPort, 19200);
        QVERIFY(!again.lost());
    }

    void speeds_data()
    {
        QTest::addColumn<int>("speed");
        // Each row opens the port at one of these rates; the row passes if the construction and
        // both line calls succeed.
        for (int speed : {2400, 4800, 9600, 19200, 28800, 38400, 57600})
            QTest::addRow("%d", speed) << speed;
    }
    void speeds()
    {
        QFETCH(int, speed);
        Terminal t;
        QVERIFY(t.ok());
        SerialPort port(kPort, speed);
        QVERIFY(port.setDtr(false)); // a terminal has no modem lines: ignored
        QVERIFY(port.setRts(true));
    }

    void bytesAndQueues()
    {
        Terminal t;
        QVERIFY(t.ok());
        SerialPort port(kPort, 9600);
        QElapsedTimer timer;
        timer.start();
        // takeByte does not wait: with nothing queued it returns false well within 50 ms.
        QCOMPARE(port.bytesWaiting(), 0u);
        quint8 b = 0;
        QVERIFY(!port.takeByte(b));
        QVERIFY(timer.elapsed() < 50);

        // \xAA checks that a byte with the high bit set is queued and counted like any other.
        t.send(QByteArrayLiteral("ab\xAA"));
        QVERIFY(waitQueued(port, 3));
        // readByte takes the first byte in arrival order and leaves the other two counted by
        // bytesWaiting.
        QVERIFY(port.readByte(b));
        QCOMPARE(b, quint8('a'));
        QCOMPARE(port.bytesWaiting(), 2u);
        port.purgeInput();
        QCOMPARE(port.bytesWaiting(), 0u);

        // Raw: CR, LF, XON and XOFF pass untouched in both directions.
        const QByteArray raw = QByteArrayLiteral("\r\n\x11\x13\x00\xFF");
        // raw holds six bytes, including a NUL and 0xFF, so receive waits for seven: the block
        // followed by 'U'.
        QVERIFY(port.write(raw));
        QVERIFY(port.writeByte('U'));
        QCOMPARE(t.receive(raw.size() + 1), raw + 'U');
        t.send(raw);
        QVERIFY(waitQueued(port, quint32(raw.size())));
        QByteArray back;
        // Drains the queue with the non-waiting takeByte until it reports empty.
        while (port.takeByte(b))
            back.append(char(b));
        QCOMPARE(back, raw);
        port.purgeOutput();
    }

    void waits()
    {
        Terminal t;
        QVERIFY(t.ok());
        SerialPort port(kPort, 9600);
        QElapsedTimer timer;
        timer.start();
        // With nothing sent, the wait lasts its full 150 ms; the 140 ms bound allows for timer
        // granularity.
        QCOMPARE(port.waitReadable(QDeadlineTimer(150)), SerialPort::Wait::TimedOut);
        QVERIFY(timer.elapsed() >= 140);

        // An eventfd created with count 1 is already readable. Passed as the wake descriptor, it
        // must end the wait at once with Woken instead of waiting up to 5 seconds.
        const int wake = ::eventfd(1, EFD_CLOEXEC);
        timer.restart();
        QCOMPARE(port.waitReadable(QDeadlineTimer(5000), wake), SerialPort::Wait::Woken);
        QVERIFY(timer.elapsed() < 100);
        ::close(wake);

        t.send(QByteArrayLiteral("x"));
        QCOMPARE(port.waitReadable(QDeadlineTimer(2000)), SerialPort::Wait::Readable);
    }

    void deviceGoesAway()
    {
        Terminal t;
        QVERIFY(t.ok());
        SerialPort port(kPort, 9600);
        t.send(QByteArrayLiteral("z"));
        QVERIFY(waitQueued(port, 1));
        // The master closes while one byte is still queued at the port.
        t.hangUp();
        QElapsedTimer timer;
        timer.start();
        // A byte that arrived before is still delivered; then the loss shows.
        quint8 b = 0;
        // Either the queued byte is still taken, or the loss was noticed first. Both outcomes are
        // accepted because the hang-up may be seen before the read.
        QVERIFY(port.takeByte(b) || port.lost());
        // A lost device ends a wait well within a second of its 5-second deadline. Later reads,
        // writes and waits keep failing, and waits keep reporting Lost.
        QCOMPARE(port.waitReadable(QDeadlineTimer(5000)), SerialPort::Wait::Lost);
        QVERIFY(timer.elapsed() < 1000);
        QVERIFY(port.lost());
        QVERIFY(!port.readByte(b));
        QVERIFY(!port.writeByte('U'));
        QCOMPARE(port.waitReadable(QDeadlineTimer(5000)), SerialPort::Wait::Lost);
    }
};

QTEST_APPLESS_MAIN(TestSerial)
#include "tst_serial.moc"
