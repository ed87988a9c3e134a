// The link against a simulated receiver on every transport: echo checks,
// retries, refusals, noise, dropped echoes, cancel, keep-alive and lost lines.
#include "link/commandrecord.h"
#include "link/linkerror.h"
#include "link/loggerframes.h"
#include "link/receiverlink.h"
#include "tst_linkrig.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>

namespace {

// Identification request used by most tests: once it is accepted, readData returns a line starting
// "0F00=". Its 19 characters are counted in firstWakeUpAnswers.
const QString kIdentify = QStringLiteral(":050000010F000F0F00");
// Password write (type 0A) at the simulated receiver's password address.
const QString kWrite = QStringLiteral(":100F200A") + QString(32, QLatin1Char('0'));
// Relay record. writeRecords expects the simulated receiver to count it under relayRecords, not
// under writes.
const QString kRelay = QStringLiteral(":0600000B010100001000");

// Collects each message's entry number in order, so a test can compare the whole sequence a call
// produced, for example {121} for one send on a closed link.
QList<int> entries(const QList<UserMessage> &messages)
{
    QList<int> list;
    for (const UserMessage &m : messages)
        list << m.entry;
    return list;
}

// Collects each message's literal text in order, for tests that check wording rather than entry
// numbers.
QStringList literals(const QList<UserMessage> &messages)
{
    QStringList list;
    for (const UserMessage &m : messages)
        list << m.literal;
    return list;
}

// Attempts per command that the tests expect on each transport; a refused write uses up exactly
// this many. The final 0 is reached only for a value outside the four enumerators.
int attemptsOf(Transport t)
{
    switch (t) {
    case Transport::Tcp:
    case Transport::Logger:
        return 2;
    case Transport::WakeUp:
        return 3;
    case Transport::Dump:
        return 8;
    }
    return 0;
}

// Lower bound of the time a command to a silent receiver takes: every attempt
// waits one character time-out for the ":", with 200 ms pauses between.
qint64 silentMs(Transport t)
{
    // Worked example: two attempts on a non-serial transport give 2 * 3000 + 1 * 200 = 6200 ms,
    // and three serial attempts give 3 * 500 + 2 * 200 = 1900 ms.
    const int n = attemptsOf(t);
    return qint64(n) * (isSerial(t) ? 500 : 3000) + qint64(n - 1) * 200;
}

} // namespace

// Each test builds its own LinkRig and ReceiverLink, so faults and counters set in one test start
// fresh in the next. Most tests run once per transport through addTransportRows.
class TestLink final : public QObject
{
    Q_OBJECT

private:
    // Opens the link to a fresh rig; skips when the rig cannot start.
    bool open(LinkRig &rig, ReceiverLink &link)
    {
        if (!rig.ready())
            return false;
        // configure comes first so that the link's settings point at this rig when open runs.
        rig.configure(link);
        return link.open();
    }

private Q_SLOTS:
    void openClose_data() { addTransportRows(); }
    void openClose()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        QVERIFY(link.isConnected());
        // Serial transports show the rig's port and baud rate; the others show loopback plus the
        // port the link was given.
        QCOMPARE(link.connectionText, isSerial(transport) ? QStringLiteral("COM 31:9600") : QStringLiteral("IP 127.0.0.1:") + link.ipPort);
        QVERIFY(!link.open()); // already open: no side effects
        QVERIFY(link.isConnected());
        link.close();
        // A second close on an already closed link must be harmless.
        link.close();
        QVERIFY(!link.isConnected());
        // Sending on a closed link fails and queues exactly one message, entry 121.
        QVERIFY(!link.sendCommand(kIdentify));
        QCOMPARE(entries(link.messages.take()), QList<int>{121});
        QString text;
        // Reads and unsolicited bytes also fail while the link is closed.
        QVERIFY(!link.readData(4, text));
        quint8 b = 0;
        QVERIFY(!link.takeUnsolicitedByte(b));
        // Reusable after closing.
        QVERIFY(link.open());
        QVERIFY(link.sendCommand(kIdentify));
        // The reopened link sends without queueing any message.
        QVERIFY(link.messages.take().isEmpty());
    }

    void readRecord_data() { addTransportRows(); }
    void readRecord()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        // Counters start from zero so that the single attempt below is measured on its own.
        link.resetCounters();
        QVERIFY(link.sendCommand(kIdentify));
        QCOMPARE(link.lastError(), LinkError::Success);
        QString line;
        QVERIFY(link.readData(40, line));
        QCOMPARE(line.left(5), QStringLiteral("0F00="));
        QCOMPARE(line.mid(5, 4), QStringLiteral("1000")); // memoryStart
        // CR LF sits at offsets 37 and 38 within the text read.
        QCOMPARE(line.mid(37, 2), QStringLiteral("\r\n"));
        // One attempt means the echo was right the first time.
        QCOMPARE(link.counters().attempts, quint64(1));
        // Nothing further is due: a read past the line times out with an empty text.
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!link.readData(2, line));
        QVERIFY(line.isEmpty());
        // The 20 ms margin allows for timer granularity; the read must wait out about one
        // character time-out before it gives up.
        QVERIFY(timer.elapsed() >= link.charTimeoutMs() - 20);
        // A read time-out alone does not close the link.
        QVERIFY(link.isConnected());
    }

    void writeRecords_data() { addTransportRows(); }
    void writeRecords()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        link.resetCounters();
        QVERIFY(link.sendCommand(kWrite));
        // Relay records take CR LF and a data line only in the wake-up mode.
        QVERIFY(link.sendCommand(kRelay));
        QVERIFY(link.sendCommand(kIdentify));
        // Three commands took three attempts, so none of them needed a retry.
        QCOMPARE(link.counters().attempts, quint64(3));
        QCOMPARE(rig.receiver.stats().relayRecords, 1);
        QCOMPARE(rig.receiver.stats().writes, 1);
    }

    void refused_data() { addTransportRows(); }
    void refused()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        // A count of -1 keeps the fault in force until clearFaults, as the final successful write
        // shows.
        rig.receiver.setFault(SimFault::RefuseWrite, -1);
        link.resetCounters();
        QVERIFY(!link.sendCommand(kWrite));
        QCOMPARE(link.lastError(), LinkError::Refused);
        // A refusal is retried like any other failed attempt, so it uses up the transport's full
        // count.
        QCOMPARE(link.counters().attempts, quint64(attemptsOf(transport)));
        QVERIFY(link.messages.take().isEmpty()); // callers decide about messages
        rig.receiver.clearFaults();
        // Once the fault is cleared, the same write goes through, so a refusal leaves the link
        // usable.
        QVERIFY(link.sendCommand(kWrite));
    }

    // Runs on the wake-up transport only. There, a busy status ends the command with Busy rather
    // than Refused.
    void busyInWakeUpMode()
    {
        LinkRig rig(Transport::WakeUp);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        rig.receiver.setFault(SimFault::BusyStatus, -1);
        QVERIFY(!link.sendCommand(kWrite));
        QCOMPARE(link.lastError(), LinkError::Busy);
    }

    void recovers_data()
    {
        QTest::addColumn<Transport>("transport");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("attempts");
        // Noise costs no extra attempt, while a dropped or corrupt echo costs one retry. Each
        // fault is set for a single occurrence.
        for (Transport t : {Transport::Tcp, Transport::Logger, Transport::WakeUp, Transport::Dump}) {
            QTest::addRow("%s noise", transportName(t)) << t << SimFault::Noise << 1;
            QTest::addRow("%s dropped echo", transportName(t)) << t << SimFault::DropEcho << 2;
            QTest::addRow("%s corrupt echo", transportName(t)) << t << SimFault::CorruptEcho << 2;
        }
    }
    void recovers()
    {
        QFETCH(Transport, transport);
        QFETCH(SimFault, fault);
        QFETCH(int, attempts);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        rig.receiver.setFault(fault, 1);
        link.resetCounters();
        QVERIFY(link.sendCommand(kIdentify));
        QString line;
        QVERIFY(link.readData(40, line));
        QCOMPARE(line.left(5), QStringLiteral("0F00="));
        // The attempt count shows whether the fault forced a retry.
        QCOMPARE(link.counters().attempts, quint64(attempts));
    }

    void silentReceiver_data() { addTransportRows(); }
    void silentReceiver()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        // With every echo dropped, the receiver looks silent, so each attempt runs into its
        // time-out.
        rig.receiver.setFault(SimFault::DropEcho, -1);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!link.sendCommand(kWrite));
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(link.lastError(), LinkError::NoAnswer);
        // The accepted window runs from 50 ms below to one second above the lower bound from
        // silentMs.
        QVERIFY2(elapsed >= silentMs(transport) - 50 && elapsed < silentMs(transport) + 1000, qPrintable(QString::number(elapsed)));
        // NoAnswer leaves the link connected.
        QVERIFY(link.isConnected());
    }

    // Stray bytes more often than the character time-out (a transmitter held
    // down) cannot stretch the wait for a reply past its deadline.
    void strayBytesCannotHoldAReply_data() { addTransportRows(); }
    void strayBytesCannotHoldAReply()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        // The override is set before open, and charTimeoutMs reports it afterwards.
        link.charTimeoutOverrideMs = 150;
        QVERIFY(open(rig, link));
        QCOMPARE(link.charTimeoutMs(), 150);
        rig.receiver.setFault(SimFault::DropEcho, -1);
        // held lives until the end of the test, so the strays go on during the short-line check as
        // well.
        HeldTransmitter held(rig.receiver, 50);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!link.sendCommand(kIdentify));
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(link.lastError(), LinkError::NoAnswer);
        // Without the deadline every attempt would skip 4096 bytes: minutes.
        QVERIFY2(elapsed < 10000, qPrintable(QString::number(elapsed)));
        QVERIFY(held.announced() > 3);

        // A data line cut short: the bytes that follow are strays, and the read
        // ends at its deadline instead of taking them as the rest of the line.
        rig.receiver.clearFaults();
        rig.receiver.setFault(SimFault::ShortDataLine, 1);
        QVERIFY(link.sendCommand(kIdentify));
        QString line = QStringLiteral("unchanged");
        // readData fails and also empties the text it was given, rather than keeping "unchanged".
        QVERIFY(!link.readData(40, line));
        QVERIFY(line.isEmpty());
        QVERIFY(link.isConnected());
    }

    void neverWakes()
    {
        LinkRig rig(Transport::WakeUp);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        // The receiver is put to sleep, and QTRY_VERIFY polls until it reports not awake, so the
        // command starts against a sleeping receiver.
        rig.receiver.setWakeUpNeeds(0);
        rig.receiver.setSleepAfterMs(1);
        QTRY_VERIFY(!rig.receiver.isAwake());
        // Stats are reset after the wait so that only the command's own bytes are counted.
        rig.receiver.resetStats();
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!link.sendCommand(kIdentify));
        QCOMPARE(link.lastError(), LinkError::NoAnswer);
        // 9 tries of 500 ms, 3 attempts, 2 pauses of 200 ms.
        QVERIFY(timer.elapsed() >= 3 * 9 * 500 + 2 * 200 - 50);
        // Together with the bound above, this allows 13850 to 15400 ms around 3 * 9 * 500 + 2 *
        // 200 = 13900.
        QVERIFY(timer.elapsed() < 3 * 9 * 500 + 2 * 200 + 1500);
        // Per attempt: "U", "U", then "UUU" seven times, with 0xAA three times before try 5.
        QCOMPARE(rig.receiver.stats().bytesIn, qint64(3 * (2 + 7 * 3 + 3)));
        // The byte count above works out to 3 * 26 = 78, yet not one record reaches the receiver.
        QCOMPARE(rig.receiver.stats().records, 0);
    }

    void firstWakeUpAnswers()
    {
        LinkRig rig(Transport::WakeUp);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        rig.receiver.resetStats();
        // The receiver answers the first wake-up byte, so the total is 1 + 19 + 2 + 2 = 24 bytes.
        QVERIFY(link.sendCommand(kIdentify));
        // One "U", then the record, its checksum and CR LF; no 0xAA.
        QCOMPARE(rig.receiver.stats().bytesIn, qint64(1 + kIdentify.size() + 2 + 2));
    }

    void cancelEndsWait_data() { addTransportRows(); }
    void cancelEndsWait()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        rig.receiver.setFault(SimFault::DropEcho, -1);
        QElapsedTimer timer;
        timer.start();
        // The flag is set from another thread after 150 ms, while sendCommand is still retrying
        // against dropped echoes.
        std::thread canceller([&link] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            link.cancel = true;
        });
        const bool ok = link.sendCommand(kWrite);
        const qint64 elapsed = timer.elapsed();
        canceller.join();
        QVERIFY(!ok);
        // Cancelling leaves lastError at Success, which tells a cancel apart from a failure.
        QCOMPARE(link.lastError(), LinkError::Success);
        QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
        // cancel stays set until it is cleared, so it is reset before the next command.
        link.cancel = false;
        rig.receiver.clearFaults();
        QVERIFY(link.sendCommand(kWrite));
    }

    void cutMidReply_data() { addTransportRows(); }
    void cutMidReply()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        rig.receiver.setFault(SimFault::Disconnect, 1);
        QElapsedTimer timer;
        timer.start();
        QString line;
        // The && stops at a failed send, so the test holds whether the cut lands before or after
        // the echo.
        const bool ok = link.sendCommand(kIdentify) && link.readData(40, line);
        QVERIFY(!ok);
        QVERIFY(timer.elapsed() < 1000); // a closed line does not sit out the time-outs
        QVERIFY(!link.isConnected());
        // A later send fails and adds entry 121, the same as after close.
        QVERIFY(!link.sendCommand(kIdentify));
        const QList<UserMessage> messages = link.messages.take();
        QCOMPARE(messages.last().entry, 121);
        // A serial terminal cannot be reopened and fails with entry 120, as in openFailures; a
        // network link reconnects.
        if (isSerial(transport)) {
            // The terminal is gone for good.
            QVERIFY(!link.open());
            QCOMPARE(entries(link.messages.take()), QList<int>{120});
        } else {
            QVERIFY(link.open());
            QVERIFY(link.sendCommand(kIdentify));
        }
    }

    void lineGoesAwayWhileIdle_data() { addTransportRows(); }
    void lineGoesAwayWhileIdle()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        // rig.cut takes the line away while no command is running.
        rig.cut();
        // The online listener's wait notices at once.
        QElapsedTimer timer;
        timer.start();
        // The wait returns false well before its 5000 ms deadline.
        QVERIFY(!link.waitForInput(QDeadlineTimer(5000)));
        QVERIFY(timer.elapsed() < 1000);
        QVERIFY(!link.isConnected());
    }

    void unsolicitedBytes_data() { addTransportRows(); }
    void unsolicitedBytes()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        // b starts non-zero to show that a failed take sets it to 0.
        quint8 b = 0xEE;
        QVERIFY(!link.takeUnsolicitedByte(b));
        QCOMPARE(b, quint8(0));
        // Nothing is pending yet, so the 50 ms wait ends with no input.
        QVERIFY(!link.waitForInput(QDeadlineTimer(50)));
        // Switching relays makes the receiver send two unsolicited bytes, 'O' and then the relay
        // byte 0x05, each taken after its own wait.
        rig.receiver.setRelays(0x05, true);
        QVERIFY(link.waitForInput(QDeadlineTimer(2000)));
        QVERIFY(link.takeUnsolicitedByte(b));
        QCOMPARE(b, quint8('O'));
        QVERIFY(link.waitForInput(QDeadlineTimer(2000)));
        QVERIFY(link.takeUnsolicitedByte(b));
        QCOMPARE(b, quint8(0x05));
    }

    void deviceFramesAreSkipped()
    {
        LinkRig rig(Transport::Logger);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        // Runs on the logger transport only, which must report pass-through.
        QVERIFY(link.isPassThrough());
        // A diagnostic frame ahead of every reply, and a state frame whose clock holds ":" (0x3A).
        rig.server->setDeviceFrameEvery(1);
        QByteArray state = QByteArray::fromHex("0f00 0500 0000 0300 3a 3a 0a 0e 0c 1a 00");
        rig.server->injectDeviceFrame(state + QByteArray::fromHex("0400 8000"));
        link.resetCounters();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(link.sendCommand(kIdentify));
            QString line;
            QVERIFY(link.readData(40, line));
            QCOMPARE(line.left(5), QStringLiteral("0F00="));
            QVERIFY(link.sendCommand(kWrite));
        }
        // Ten commands took ten attempts, so no device frame was taken as a reply or caused a
        // retry.
        QCOMPARE(link.counters().attempts, quint64(10));
        // The online listener sees the receiver's bytes only.
        rig.server->injectDeviceFrame(state);
        rig.receiver.setRelays(0x52, true); // "R" as relay byte must not be mistaken
        QVERIFY(link.waitForInput(QDeadlineTimer(2000)));
        quint8 b = 0;
        QVERIFY(link.takeUnsolicitedByte(b));
        // The first unsolicited byte is 'O', not any byte of the injected state frame.
        QCOMPARE(b, quint8('O'));
    }

    // Keep-alive is tested on these two transports only.
    void keepAlive_data()
    {
        QTest::addColumn<Transport>("transport");
        QTest::newRow("tcp") << Transport::Tcp;
        QTest::newRow("logger") << Transport::Logger;
    }
    void keepAlive()
    {
        QFETCH(Transport, transport);
        LinkRig rig(transport);
        ReceiverLink link;
        QVERIFY(open(rig, link));
        // Stats are cleared after open, so the first keep-alive byte is the only one counted; the
        // wait allows one interval plus 1500 ms.
        rig.receiver.resetStats();
        // "S" reaches the receiver's line every 6 s while the link is idle.
        QTRY_COMPARE_WITH_TIMEOUT(rig.receiver.stats().bytesIn, qint64(1), ReceiverLink::kKeepAliveMs + 1500);
        QVERIFY(link.isConnected());
        // A command stops and restarts it.
        QVERIFY(link.sendCommand(kWrite));
        // The peer goes away: the next keep-alive finds out.
        rig.server->dropClient();
        // The lost peer is noticed within one keep-alive interval plus 1500 ms without any
        // command; open then reconnects.
        QTRY_VERIFY_WITH_TIMEOUT(!link.isConnected(), ReceiverLink::kKeepAliveMs + 1500);
        QVERIFY(link.open());
    }

    void openFailures()
    {
        ReceiverLink link;
        // Type 2 is neither of the two types used below, and open refuses it.
        link.connectionType = 2;
        QVERIFY(!link.open());

        link.connectionType = 0;
        // The override points the rig's port at a path with no device, so open fails with entry
        // 120. The override is removed afterwards.
        SerialPortMap::setOverride(LinkRig::kPort, QStringLiteral("/nonexistent/tty"));
        link.portNumber = LinkRig::kPort;
        QVERIFY(!link.open());
        QCOMPARE(entries(link.messages.take()), QList<int>{120});
        SerialPortMap::removeOverride(LinkRig::kPort);

        // A loopback port with no listener refuses at once.
        SimReceiver receiver{SimPreset{}};
        quint16 closedPort = 0;
        {
            // Binding to port 0 picks a free port; leaving the block destroys the server, so the
            // port is known and nothing listens on it.
            SimTcpServer probe(receiver, QHostAddress(QHostAddress::LocalHost), 0);
            closedPort = probe.port();
        }
        link.connectionType = 1;
        link.ipAddress = QStringLiteral("127.0.0.1");
        link.ipPort = QString::number(closedPort);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!link.open());
        // The refusal must come back within 2 s instead of waiting out a connect time-out.
        QVERIFY(timer.elapsed() < 2000);
        // One message: the program's text, then where, the system's words, why and where to change it.
        const QStringList messages = literals(link.messages.take());
        QCOMPARE(messages.size(), 1);
        const QStringList lines = messages.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Can't connect"));
        QCOMPARE(lines.value(1), QStringLiteral("127.0.0.1:%1: Connection refused").arg(closedPort));
        QCOMPARE(lines.value(2), QStringLiteral("Nothing listens at this address and port."));
        QVERIFY2(lines.value(3).contains(QStringLiteral("Communication Setup")), qPrintable(messages.first()));
        QVERIFY(!link.isConnected());
        // The ping method is only reported, not checked, since what the system permits varies.
        qInfo("ICMP check before connecting: %s",
              link.lastPingMethod() == IcmpPing::Method::Datagram ? "datagram socket"
              : link.lastPingMethod() == IcmpPing::Method::Raw    ? "raw socket"
                                                                   : "not permitted, skipped");
    }

    void connTextWithoutOpening()
    {
        ReceiverLink link;
        // Without open, the defaults give serial port 1 at 9600.
        link.updateConnectionText();
        QCOMPARE(link.connectionText, QStringLiteral("COM 1:9600"));
        link.connectionType = 1;
        link.ipAddress = QStringLiteral("127.0.0.9");
        link.ipPort = QStringLiteral("10001");
        link.updateConnectionText();
        QCOMPARE(link.connectionText, QStringLiteral("IP 127.0.0.9:10001"));
    }
};

QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
