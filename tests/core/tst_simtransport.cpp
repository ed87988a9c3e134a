/*
 * Tests the transports that carry the simulated receiver's bytes: a TCP server in plain and logger
 * modes, and a pseudo-terminal. Each test builds a receiver with the default preset and a server
 * on loopback port 0, connects a real client and checks what comes back. readFor and readFd
 * collect bytes until a count or a deadline is reached and return whatever arrived, so tests
 * compare sizes. In logger mode client bytes travel in length-prefixed frames built by
 * passThrough. The last test times a long read at 9600 baud against the expected wire time.
 */
#include "sim/simloggerdevice.h"
#include "sim/simpty.h"
#include "sim/simreceiver.h"
#include "sim/simrecord.h"
#include "sim/simtcpserver.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));

QByteArray identifyRecord()
{
    // Same layout as readRecord in the core tests: a read of 0x0F00..0x0F0F, 16 bytes, one data
    // line, 23 characters with CRLF.
    return SimRecord::withChecksum(":05000001" "0F000F0F" "00") + "\r\n";
}

// Echo, data line and final character of a 16-byte read.
qsizetype readReplySize(const QByteArray &record)
{
    // For the 23-character identify record: 23 + 5 + 32 + 2 + 1 = 63.
    return record.size() + 5 + 32 + 2 + 1;
}

QByteArray passThrough(const QByteArray &payload)
{
    const int n = int(payload.size());
    QByteArray f;
    // The first byte is the whole frame length, five header bytes plus payload; e.g. "UUU" and the
    // 23-character record give n = 26, so the header is 1F 00 06 00 1A. A payload over 255 bytes
    // would not fit the one-byte fields.
    f.append(char(n + 5));
    f.append('\0');
    f.append('\x06');
    f.append('\0');
    f.append(char(n));
    return f + payload;
}

QByteArray readFor(QTcpSocket &socket, qsizetype bytes, int ms = 3000)
{
    QByteArray got;
    QDeadlineTimer deadline(ms);
    while (got.size() < bytes && !deadline.hasExpired()) {
        // The wait gets at least 1 ms, so it never receives zero or a negative timeout.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        got += socket.readAll();
    }
    return got;
}

QByteArray readFd(int fd, qsizetype bytes, int ms = 3000)
{
    QByteArray got;
    QDeadlineTimer deadline(ms);
    while (got.size() < bytes && !deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        // A timeout or poll error ends reading, as does read() returning 0 or -1.
        if (::poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
            break;
        char buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    return got;
}

} // namespace

class TestSimTransport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainTcp();
    void newClientReplacesOld();
    void eventReachesIdleClient();
    void disconnectMidReply();
    void loggerPassThrough();
    void loggerDeviceFramesBetweenReplies();
    void loggerBadFrameDropsClient();
    void pseudoTerminal();
    void pseudoTerminalVanishes();
    void baudRatePacing();
};

void TestSimTransport::plainTcp()
{
    SimReceiver rx{SimPreset{}};
    // Port 0 lets the system pick a free port, read back through port().
    SimTcpServer server(rx, kLoopback, 0);
    QVERIFY2(server.isListening(), qPrintable(server.errorString()));
    QVERIFY(server.port() != 0);
    QTcpSocket socket;
    socket.connectToHost(kLoopback, server.port());
    QVERIFY(socket.waitForConnected(3000));
    // The link's "Enable RX" frame and keep-alive reach the receiver as noise it ignores.
    const QByteArray r = identifyRecord();
    socket.write(QByteArray("\x04\x00\x07\x00S", 5) + "UUU" + r);
    const QByteArray reply = readFor(socket, 3 + readReplySize(r));
    QCOMPARE(reply.left(3 + r.size()), "UUU" + r);
    // The data line of the identify read begins with its address.
    QCOMPARE(reply.mid(3 + r.size(), 5), QByteArray("0F00="));
    QVERIFY(reply.endsWith("\r\n."));
    // The read is counted once despite the noise bytes before it.
    QCOMPARE(rx.stats().reads, 1);
}

void TestSimTransport::newClientReplacesOld()
{
    SimReceiver rx{SimPreset{}};
    SimTcpServer server(rx, kLoopback, 0);
    QTcpSocket first;
    first.connectToHost(kLoopback, server.port());
    QVERIFY(first.waitForConnected(3000));
    first.write("UUU:0500"); // a record left half way
    QCOMPARE(readFor(first, 8), QByteArray("UUU:0500"));
    QTcpSocket second;
    second.connectToHost(kLoopback, server.port());
    QVERIFY(second.waitForConnected(3000));
    // The second connection drops the first; its half record is discarded, so the full record from
    // the second client gets a complete reply.
    QVERIFY(first.state() == QAbstractSocket::UnconnectedState || first.waitForDisconnected(3000));
    const QByteArray r = identifyRecord();
    second.write("U" + r);
    QCOMPARE(readFor(second, 1 + readReplySize(r)).size(), 1 + readReplySize(r));
    // Both accepted connections are counted.
    QCOMPARE(server.connectionCount(), 2);
}

void TestSimTransport::eventReachesIdleClient()
{
    SimReceiver rx{SimPreset{}};
    SimTcpServer server(rx, kLoopback, 0);
    QTcpSocket socket;
    socket.connectToHost(kLoopback, server.port());
    QVERIFY(socket.waitForConnected(3000));
    // Waits until the server has accepted the client, so the announcement has somewhere to go.
    QTRY_COMPARE(server.connectionCount(), 1);
    SimEvent e;
    e.serial = QStringLiteral("C012345");
    rx.injectEvent(e);
    // "R" arrives without any request, and setRelays sends "O" plus the new mask.
    QCOMPARE(readFor(socket, 1), QByteArray("R"));
    rx.setRelays(0x03);
    QCOMPARE(readFor(socket, 2), QByteArray("O\x03"));
}

void TestSimTransport::disconnectMidReply()
{
    SimReceiver rx{SimPreset{}};
    SimTcpServer server(rx, kLoopback, 0);
    QTcpSocket socket;
    socket.connectToHost(kLoopback, server.port());
    QVERIFY(socket.waitForConnected(3000));
    // The first read comes back whole, the second is cut and the socket closed.
    rx.setFault(SimFault::Disconnect, 1, 1);
    const QByteArray r = identifyRecord();
    socket.write("U" + r);
    QCOMPARE(readFor(socket, 1 + readReplySize(r)).size(), 1 + readReplySize(r));
    socket.write("U" + r);
    const QByteArray cut = readFor(socket, readReplySize(r));
    QVERIFY(cut.size() > r.size() && cut.size() < 1 + readReplySize(r));
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000));
    // The converter takes the next connection with a working line.
    QTcpSocket again;
    again.connectToHost(kLoopback, server.port());
    QVERIFY(again.waitForConnected(3000));
    again.write("U" + r);
    QCOMPARE(readFor(again, 1 + readReplySize(r)).size(), 1 + readReplySize(r));
}

void TestSimTransport::loggerPassThrough()
{
    SimReceiver rx{SimPreset{}};
    SimTcpServer server(rx, kLoopback, 0, SimTcpServer::Mode::Logger);
    QVERIFY(server.isListening());
    QTcpSocket socket;
    socket.connectToHost(kLoopback, server.port());
    QVERIFY(socket.waitForConnected(3000));
    const QByteArray r = identifyRecord();
    const QByteArray frame = passThrough("UUU" + r);
    // 31 bytes in all, payload 26.
    QCOMPARE(frame.left(5), QByteArray::fromHex("1F0006001A"));
    // Split across writes: the device cuts the stream by the length field.
    socket.write(QByteArray::fromHex("04000700") + frame.left(3));
    socket.flush();
    QVERIFY(!socket.waitForReadyRead(50));
    socket.write(frame.mid(3));
    const QByteArray reply = readFor(socket, 3 + readReplySize(r));
    QCOMPARE(reply.left(3 + r.size()), "UUU" + r);
    QVERIFY(reply.endsWith("\r\n."));

    socket.write(QByteArray::fromHex("04000500"));
    const QByteArray state = readFor(socket, 15);
    // The frame is answered with a 15-byte frame whose first byte, 0F, is its length.
    QCOMPARE(state.left(8), QByteArray::fromHex("0F00050000000000"));
}

void TestSimTransport::loggerDeviceFramesBetweenReplies()
{
    SimReceiver rx{SimPreset{}};
    SimTcpServer server(rx, kLoopback, 0, SimTcpServer::Mode::Logger);
    QTcpSocket socket;
    socket.connectToHost(kLoopback, server.port());
    QVERIFY(socket.waitForConnected(3000));
    QTRY_COMPARE(server.connectionCount(), 1);
    // A diagnostic frame then precedes the reply.
    server.setDeviceFrameEvery(1);
    const QByteArray r = identifyRecord();
    socket.write(passThrough("UUU" + r));
    const QByteArray diagnostic = SimLoggerDevice::diagnosticFrame("1");
    const QByteArray reply = readFor(socket, diagnostic.size() + 3 + readReplySize(r));
    QCOMPARE(reply.left(diagnostic.size()), diagnostic);
    QCOMPARE(reply.mid(diagnostic.size(), 3 + r.size()), "UUU" + r);

    server.setDeviceFrameEvery(0);
    const QByteArray busy = QByteArray::fromHex("04008000");
    // An injected frame is sent to the client as is.
    server.injectDeviceFrame(busy);
    QCOMPARE(readFor(socket, 4), busy);
}

void TestSimTransport::loggerBadFrameDropsClient()
{
    SimReceiver rx{SimPreset{}};
    SimTcpServer server(rx, kLoopback, 0, SimTcpServer::Mode::Logger);
    QTcpSocket socket;
    socket.connectToHost(kLoopback, server.port());
    QVERIFY(socket.waitForConnected(3000));
    // A frame claiming 2 bytes, shorter than its own 4-byte header, makes the server close the
    // connection.
    socket.write(QByteArray::fromHex("02000600"));
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(3000));
}

void TestSimTransport::pseudoTerminal()
{
    SimReceiver rx{SimPreset{}};
    SimPty pty(rx);
    QVERIFY2(pty.isOpen(), qPrintable(pty.errorString()));
    const QByteArray path = pty.slavePath().toLocal8Bit();
    for (int round = 0; round < 2; ++round) { // the device survives the host closing it
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        const QByteArray r = identifyRecord();
        const QByteArray out = "U" + r;
        QCOMPARE(::write(fd, out.constData(), size_t(out.size())), ssize_t(out.size()));
        const QByteArray reply = readFd(fd, 1 + readReplySize(r));
        ::close(fd);
        QCOMPARE(reply.left(1 + r.size()), out);
        QVERIFY(reply.endsWith("\r\n."));
    }
}

void TestSimTransport::pseudoTerminalVanishes()
{
    SimReceiver rx{SimPreset{}};
    SimPty pty(rx);
    const int fd = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    // A disconnect on the terminal shows up as a hang-up or error on the open descriptor, and the
    // pseudo-terminal closes.
    rx.setFault(SimFault::Disconnect);
    const QByteArray r = identifyRecord();
    const QByteArray out = "U" + r;
    QCOMPARE(::write(fd, out.constData(), size_t(out.size())), ssize_t(out.size()));
    readFd(fd, 1 + readReplySize(r));
    pollfd p{fd, POLLIN, 0};
    QVERIFY(::poll(&p, 1, 3000) == 1);
    QVERIFY(p.revents & (POLLHUP | POLLERR));
    QVERIFY(!pty.isOpen());
    ::close(fd);
}

void TestSimTransport::baudRatePacing()
{
    SimReceiver rx{SimPreset{}};
    rx.setBaudRate(9600);
    SimTcpServer server(rx, kLoopback, 0);
    QTcpSocket socket;
    socket.connectToHost(kLoopback, server.port());
    QVERIFY(socket.waitForConnected(3000));
    // 0x1000..0x11FF is 512 bytes, so the record is 23 characters and the reply has 32 lines.
    const QByteArray r = SimRecord::withChecksum(":05000009" "100011FF" "00") + "\r\n"; // 32 lines
    // 1 + 23 + 32 * 39 + 1 = 1273 characters.
    const qsizetype expected = 1 + r.size() + 32 * 39 + 1;
    QElapsedTimer timer;
    timer.start();
    socket.write("U" + r);
    QCOMPARE(readFor(socket, expected, 30000).size(), expected);
    // Ten bit times per character: 1273 * 10 / 9600 s is about 1326 ms, so the reply must take at
    // least 1324 ms and less than 1989 + 200 ms.
    const double wire = double(expected) * 10.0 / 9600.0 * 1000.0;
    const qint64 took = timer.elapsed();
    QVERIFY2(took >= qint64(wire) - 2, qPrintable(QString::number(took)));
    QVERIFY2(took < qint64(wire * 1.5) + 200, qPrintable(QString::number(took)));
}

QTEST_GUILESS_MAIN(TestSimTransport)
#include "tst_simtransport.moc"
