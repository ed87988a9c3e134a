// The simulated logger device itself, spoken to with plain sockets: what the
// programs' tests rely on must hold before they can prove anything.
#include "link/configrecord.h"
#include "link/frameassembler.h"
#include "link/loggerframes.h"
#include "sim/simloggerstation.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

namespace {

// A blocking host of the simulated device: sends a frame, takes the frames back.
struct Host {
    // Connects to the station's own address and TCP port, blocking up to 5 s for the connection.
    explicit Host(const SimLoggerStation &station)
    {
        socket.connectToHost(station.address(), station.tcpPort());
        socket.waitForConnected(5000);
    }
    // Returns the next whole frame. A frame the assembler already holds comes back without
    // reading; otherwise socket bytes are fed in until one completes. An empty array means the
    // deadline passed first.
    QByteArray next(int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs);
        QByteArray frame;
        while (assembler.next(frame) != FrameAssembler::Status::Frame) {
            if (!socket.waitForReadyRead(int(deadline.remainingTime())) && deadline.hasExpired())
                return {};
            assembler.feed(socket.readAll());
        }
        return frame;
    }
    // Writes one request and returns the next frame to arrive. If an earlier frame is still
    // queued, that frame comes back instead of the reply.
    QByteArray ask(const QByteArray &frame)
    {
        socket.write(frame);
        socket.flush();
        return next();
    }
    QTcpSocket socket;
    FrameAssembler assembler;
};

// Both ports are 0, and the tests read the real ports back from the station. Each test starts its
// station on a loopback address of its own.
SimLoggerStation::Options optionsAt(const char *address)
{
    SimLoggerStation::Options o;
    o.address = QHostAddress(QString::fromLatin1(address));
    o.tcpPort = 0;
    o.discoveryPort = 0;
    return o;
}

} // namespace

class TestLoggerSim final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateAndEvents()
    {
        SimLoggerStation station(optionsAt("127.0.0.31"));
        QVERIFY2(station.isListening(), qPrintable(station.errorString()));
        station.memory().fillEvents(17, QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        Host host(station);
        const auto state = LoggerFrames::parseState(host.ask(LoggerFrames::state()));
        QVERIFY(state);
        QCOMPARE(state->recordCount, 17);
        const auto page = LoggerFrames::parsePage(host.ask(LoggerFrames::readPage(3)));
        QVERIFY(page);
        // Page 3 is reported at 300h, the page number times 256. Past its first 16 bytes it is all
        // FF.
        QCOMPARE(page->address, 0x300u);
        QCOMPARE(page->data.mid(16), QByteArray(240, char(0xFF)));
        // Erase and state go out in one write, and the memory is checked once a frame has come
        // back.
        host.ask(LoggerFrames::eraseEvents() + LoggerFrames::state());
        QCOMPARE(station.memory().eventCount(), 0);
    }

    void firmwareReadBack_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("block");
        QTest::addColumn<quint32>("address");
        // In BlockModulo mode, block 259 (103h) reads back at 300h just like block 3. In
        // PageAddress mode, page 400h + 259 = 503h is reported at 503h*256 = 50300h.
        QTest::newRow("block modulo, 3") << int(SimLoggerMemory::ReadBack::BlockModulo) << 3 << 0x300u;
        QTest::newRow("block modulo, 259") << int(SimLoggerMemory::ReadBack::BlockModulo) << 259 << 0x300u;
        QTest::newRow("page address, 259") << int(SimLoggerMemory::ReadBack::PageAddress) << 259 << 0x50300u;
    }

    void firmwareReadBack()
    {
        QFETCH(int, mode);
        QFETCH(int, block);
        SimLoggerStation::Options o = optionsAt("127.0.0.32");
        o.readBack = SimLoggerMemory::ReadBack(mode);
        SimLoggerStation station(o);
        Host host(station);
        // char(block) keeps only the low byte, so block 259 fills its page with 03.
        const QByteArray data(256, char(block));
        // The write gets no wait of its own; the read after it waits for a frame.
        host.socket.write(LoggerFrames::writePage(quint16(0x400 + block), data));
        const auto page = LoggerFrames::parsePage(host.ask(LoggerFrames::readPage(quint16(0x400 + block))));
        QVERIFY(page);
        QTEST(page->address, "address");
        QCOMPARE(page->data, data);
    }

    void faults()
    {
        SimLoggerStation station(optionsAt("127.0.0.33"));
        Host host(station);
        // With these two settings, a page request is answered first by a State frame and then by
        // the page itself.
        station.setSplitReplies(1);
        station.setStateWithPages(true);
        host.socket.write(LoggerFrames::readPage(0));
        QCOMPARE(LoggerFrames::frameCommand(host.next()), quint16(LoggerFrames::State));
        const auto config = LoggerFrames::parsePage(host.next());
        QVERIFY(config);
        // Page 0 parses as the configuration record, whose IP must be the address the station was
        // started on.
        QCOMPARE(ConfigRecord::fromBytes(config->data)->ip, QHostAddress(QStringLiteral("127.0.0.33")).toIPv4Address());
        station.setSplitReplies(0);
        station.setStateWithPages(false);
        // After one more reply the station drops the connection. QTRY_COMPARE runs the event loop
        // until the socket notices.
        station.setDropAfterReplies(1);
        QVERIFY(!host.ask(LoggerFrames::state()).isEmpty());
        QTRY_COMPARE(host.socket.state(), QAbstractSocket::UnconnectedState);
    }

    void discovery()
    {
        QUdpSocket probe;
        QVERIFY(probe.bind(QHostAddress::AnyIPv4, 0));
        SimLoggerStation::Options o = optionsAt("127.0.0.34");
        // The discovery port goes right after the probe's port, stepping down instead at 65535 so
        // it stays a valid port.
        o.discoveryPort = probe.localPort() == 65535 ? 65534 : probe.localPort() + 1;
        SimLoggerStation station(o);
        QVERIFY2(station.isListening(), qPrintable(station.errorString()));
        // There are two answers to one request: the first is read, the second must still arrive,
        // and the request count stays 1.
        station.setDiscoveryAnswers(2);
        QSignalSpy answers(&probe, &QUdpSocket::readyRead);
        probe.writeDatagram(QByteArray(18, '\0'), station.address(), station.discoveryPort());
        QVERIFY(answers.wait(5000));
        const QNetworkDatagram answer = probe.receiveDatagram();
        QCOMPARE(answer.data().size(), 19);
        QCOMPARE(answer.data().left(6), o.mac);
        QCOMPARE(answer.data().mid(6, 4), QByteArray::fromHex("2200007F"));
        QTRY_VERIFY(probe.hasPendingDatagrams()); // answered twice
        QCOMPARE(station.discoveryRequests(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLoggerSim)
#include "tst_loggersim.moc"
