/*
 * Unit tests drive a simulated receiver through feed(), which takes the bytes sent to it and
 * returns what it sends back. The checks cover echoes, status characters, memory contents and
 * announcements. Each test gets a fresh receiver from init(), built on a manual clock and already
 * woken by one "U", so time only moves when a test calls advanceMs() and poll(). Helpers build
 * checksummed records and split a read reply into its data digits, reporting a mismatch as text.
 * The last tests send text lines through SimConsole::apply and check both its answer and the
 * receiver's state.
 */
#include "sim/simconsole.h"
#include "sim/simmanualclock.h"
#include "sim/simreceiver.h"
#include "sim/simrecord.h"

#include <QTest>

namespace {

// Appends the checksum to a record given without one; unlike readRecord, no CRLF is added.
QByteArray rec(const char *text)
{
    return SimRecord::withChecksum(QByteArray(text));
}

// Builds a read request for start..end inclusive, with type as the record type character, plus
// CRLF; e.g. readRecord('1', 0x0F00, 0x0F0F) gives ":05000001" "0F000F0F" "00", its checksum and
// "\r\n".
QByteArray readRecord(char type, int start, int end)
{
    return SimRecord::withChecksum(QByteArray(":0500000") + type + SimRecord::hex4(start) + SimRecord::hex4(end) + "00")
        + "\r\n";
}

// The data digits of a read reply, checked line by line.
QByteArray dataOf(const QByteArray &reply, const QByteArray &echo, int start, int count)
{
    // On a mismatch the helper returns an error text instead of digits, so a failing QCOMPARE
    // shows where the reply went wrong.
    if (!reply.startsWith(echo))
        return "no echo";
    QByteArray rest = reply.mid(echo.size());
    QByteArray digits;
    for (int a = start; a < start + count; a += 16) {
        // Lines hold 16 bytes and only the last may be shorter; e.g. start memoryEnd() - 4 with
        // count 5 gives one line of five bytes.
        const int n = qMin(16, start + count - a);
        // A line is four address digits, "=", two digits per byte and CRLF, so a full line is 5 +
        // 32 + 2 = 39 characters, the figure other tests use.
        const QByteArray line = rest.left(5 + 2 * n + 2);
        if (line.left(5) != SimRecord::hex4(a) + "=" || !line.endsWith("\r\n"))
            return "bad line " + line;
        digits += line.mid(5, 2 * n);
        rest.remove(0, line.size());
    }
    // After the last line only the single "." terminator may remain.
    return rest == "." ? digits : "bad end " + rest;
}

} // namespace

class TestSim final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void checksum();
    void wakeUp_data();
    void wakeUp();
    void sleepsWhenIdle();
    void identificationBlock();
    void records_data();
    void records();
    void flashWriteNeedsErase();
    void dumpReadStreamsLines();
    void passwordWrite();
    void relaysAnnounceAndPulse();
    void eventBlockAndAnnounce();
    void announcementWaitsForReply();
    void stalledRecordIsDropped();
    void faults_data();
    void faults();
    void disconnectCutsReply();
    void badLineAddressCountsLines();
    void console_data();
    void console();
    void consoleArmsFaults();

private:
    SimManualClock *m_clock = nullptr;
    SimReceiver *m_rx = nullptr;
};

void TestSim::init()
{
    m_clock = new SimManualClock;
    m_rx = new SimReceiver(SimPreset{}, *m_clock);
    // Wakes the fixture receiver, so every test using m_rx starts awake; the lone "U" is echoed.
    QCOMPARE(m_rx->feed("U"), QByteArray("U"));
}

void TestSim::cleanup()
{
    // The receiver goes first because it was constructed from a reference to the clock.
    delete m_rx;
    delete m_clock;
}

void TestSim::checksum()
{
    // The expected values match a two's-complement byte sum: 03+00+00+04+01+0F+00 = 0x17 and 0x100
    // - 0x17 = 0xE9; with no bytes the result is 00.
    QCOMPARE(SimRecord::checksum(":03000004010F00"), QByteArray("E9"));
    QCOMPARE(SimRecord::checksum(":00000000"), QByteArray("00"));
    QVERIFY(SimRecord::parse(":03000004010F00E9").has_value());
    // One wrong checksum digit makes parse fail, and so does a record one digit short.
    QVERIFY(!SimRecord::parse(":03000004010F00E8").has_value());
    QVERIFY(!SimRecord::parse(":03000004010F0E9").has_value());
}

void TestSim::wakeUp_data()
{
    // needs is how many "U" bytes wake the receiver, with 0 meaning it never wakes; answer is what
    // feeding all of sent returns.
    QTest::addColumn<int>("needs");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("first U") << 1 << QByteArray("U") << QByteArray("U");
    QTest::newRow("every U once awake") << 1 << QByteArray("UUU") << QByteArray("UUU");
    QTest::newRow("third U") << 3 << QByteArray("UU") << QByteArray();
    // With needs 3, "UUUU" wakes it on the third byte; that byte and the fourth are echoed, giving
    // "UU".
    QTest::newRow("third U answered") << 3 << QByteArray("UUUU") << QByteArray("UU");
    QTest::newRow("never") << 0 << QByteArray("UUUUUUUUU") << QByteArray();
    QTest::newRow("AA is not a wake-up") << 1 << QByteArray("\xAA\xAA\xAA") << QByteArray();
}

void TestSim::wakeUp()
{
    QFETCH(int, needs);
    QFETCH(QByteArray, sent);
    // A receiver of its own, since the fixture one was already woken in init().
    SimReceiver rx(SimPreset{}, *m_clock);
    rx.setWakeUpNeeds(needs);
    QVERIFY(!rx.isAwake());
    // A sleeping receiver does not hear records.
    QCOMPARE(rx.feed(readRecord('1', 0x0F00, 0x0F0F)), QByteArray());
    QTEST(rx.feed(sent), "answer");
}

void TestSim::sleepsWhenIdle()
{
    // At 400 ms, under the 500 ms limit, the read is answered; after 600 ms more without traffic
    // the record is ignored and only a wake-up "U" gets an answer.
    m_rx->setSleepAfterMs(500);
    m_clock->advanceMs(400);
    QVERIFY(!m_rx->feed(readRecord('7', 0x0F30, 0x0F3F)).isEmpty());
    m_clock->advanceMs(600);
    QCOMPARE(m_rx->feed(readRecord('7', 0x0F30, 0x0F3F)), QByteArray());
    QCOMPARE(m_rx->feed("U"), QByteArray("U"));
}

void TestSim::identificationBlock()
{
    const QByteArray r = readRecord('1', 0x0F00, 0x0F0F);
    const QByteArray digits = dataOf(m_rx->feed(r), r, 0x0F00, 16);
    const SimPreset p;
    // The identification block opens with five four-digit addresses: memory start, memory end,
    // event block, type ID and password.
    QCOMPARE(digits.left(20), SimRecord::hex4(p.memoryStart) + SimRecord::hex4(p.memoryEnd()) + SimRecord::hex4(p.eventAddr)
                                  + SimRecord::hex4(p.typeIdAddress) + SimRecord::hex4(p.passwordAddr));
    const QByteArray t = readRecord('9', p.typeIdAddress, p.typeIdAddress + 15);
    // The 16-byte type ID block holds "SIMRX" as ten hex digits; its other 11 bytes read as FF, 22
    // digits.
    QCOMPARE(dataOf(m_rx->feed(t), t, p.typeIdAddress, 16), QByteArray("SIMRX").toHex().toUpper() + QByteArray(22, 'F'));
}

void TestSim::records_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("echoed"); // characters of the record echoed; -1 = all
    QTest::addColumn<QByteArray>("status");
    // checkBytes are read at checkAddress after the record; an empty value skips the memory check.
    QTest::addColumn<int>("checkAddress");
    QTest::addColumn<QByteArray>("checkBytes");

    QTest::newRow("write 32") << rec(":20100000" "1111111111111111111111111111111111111111111111111111111111111111")
                              << -1 << QByteArray(".\r\n") << 0x1000 << QByteArray(32, '\x11');
    // Two bytes from 0x13FE end on 0x13FF, the last address a write may reach.
    QTest::newRow("write short last piece") << rec(":0213FE00ABCD") << -1 << QByteArray(".\r\n") << 0x13FE
                                            << QByteArray("\xAB\xCD");
    // Two bytes from 0x13FF would reach 0x1400, so the write is refused and the erased 0xFF there
    // stays.
    QTest::newRow("write past MemEnd refused") << rec(":0213FF00ABCD") << -1 << QByteArray("X\r\n") << 0x13FF
                                               << QByteArray("\xFF");
    // 0x0F00 starts the identification block; its first byte, 0x10, is left unchanged.
    QTest::newRow("write below MemStart refused") << rec(":010F0000AB") << -1 << QByteArray("X\r\n") << 0x0F00
                                                  << QByteArray("\x10");
    // Type 04 with data 01 and a page address sets the 256 bytes from 0x1100 to 0xFF, over the
    // 0x10 fill that records() puts there.
    QTest::newRow("erase") << rec(":03000004011100") << -1 << QByteArray(".\r\n") << 0x1100
                           << QByteArray(256, '\xFF');
    QTest::newRow("erase outside memory refused") << rec(":03000004010F00") << -1 << QByteArray("X\r\n") << 0x0F00
                                                  << QByteArray("\x10");
    // Data 02 instead of 01 is refused and the fill stays.
    QTest::newRow("erase without 01 refused") << rec(":03000004021100") << -1 << QByteArray("X\r\n") << 0x1100
                                              << QByteArray("\x10");
    // FE where the byte sum needs FF.
    QTest::newRow("bad checksum") << QByteArray(":0100000000FE") << -1 << QByteArray("X\r\n") << 0 << QByteArray();
    QTest::newRow("unknown type") << rec(":0100000300") << -1 << QByteArray("X\r\n") << 0 << QByteArray();
    // Parsing stops at the lower-case digit: only ":0" is echoed before the X.
    QTest::newRow("lower-case digit") << QByteArray(":0a") << 2 << QByteArray("X\r\n") << 0 << QByteArray();
    // End 0x0FFF lies before start 0x1000.
    QTest::newRow("read end before start") << rec(":0500000710000FFF00") << -1 << QByteArray("X\r\n") << 0
                                           << QByteArray();
    // Type 0B with mask 05 and action 01 switches relays 0 and 2 on; the reply adds "O" and the
    // new relay byte, which also lands at 0x0F3B, byte 11 of the event block at 0x0F30.
    QTest::newRow("relay on") << rec(":0600000B050100001000") << -1 << QByteArray(".\r\nO\x05") << 0x0F3B
                              << QByteArray("\x05");
    // Action 04 is unknown, so the relay byte at 0x0F3B stays 0.
    QTest::newRow("relay bad action") << rec(":0600000B050400001000") << -1 << QByteArray("X\r\n") << 0x0F3B
                                      << QByteArray("\0", 1);
}

void TestSim::records()
{
    QFETCH(QByteArray, record);
    QFETCH(int, echoed);
    QFETCH(QByteArray, status);
    QFETCH(int, checkAddress);
    QFETCH(QByteArray, checkBytes);
    // Fills 0x1100..0x13FD with 0x10 so erase and refused rows show whether memory changed.
    m_rx->setMemory(0x1100, QByteArray(0x2FE, '\x10'));
    const QByteArray reply = m_rx->feed(record);
    // Every byte of the record comes back before the status.
    QCOMPARE(reply, record.left(echoed < 0 ? record.size() : echoed) + status);
    if (!checkBytes.isEmpty())
        QCOMPARE(m_rx->memory(checkAddress, int(checkBytes.size())), checkBytes);
}

void TestSim::flashWriteNeedsErase()
{
    // 0x1000..0x11FF set to 0x0F, two 256-byte pages.
    m_rx->setMemory(0x1000, QByteArray(0x200, '\x0F'));
    // Without an erase a write only clears bits: 0x0F written with 0xF0 becomes 0x00.
    m_rx->feed(rec(":01100000F0"));
    QCOMPARE(m_rx->memory(0x1000, 1), QByteArray(1, '\0'));
    // The two literals join into ":03000004011000", an erase of the page at 0x1000.
    m_rx->feed(rec(":0300000401100" "0"));
    m_rx->feed(rec(":01100000F0"));
    QCOMPARE(m_rx->memory(0x1000, 1), QByteArray("\xF0"));
    // The erase covers exactly 256 bytes: 0x10FF becomes FF while 0x1100 keeps 0x0F.
    QCOMPARE(m_rx->memory(0x1000 + 255, 1), QByteArray("\xFF"));
    QCOMPARE(m_rx->memory(0x1000 + 256, 1), QByteArray("\x0F"));
    // Only the one erase record is counted.
    QCOMPARE(m_rx->stats().erases, 1);
}

void TestSim::dumpReadStreamsLines()
{
    const SimPreset p;
    QByteArray image;
    // char(i * 7) wraps modulo 256, giving a varied pattern across the whole memory.
    for (int i = 0; i < p.memorySize(); ++i)
        image.append(char(i * 7));
    m_rx->setMemory(p.memoryStart, image);
    const QByteArray r = readRecord('9', p.memoryStart, p.memoryEnd());
    const QByteArray reply = m_rx->feed(r);
    // One 39-character line per 16 bytes plus the final "."; the formula counts full lines only.
    QCOMPARE(reply.size(), r.size() + 39 * (p.memorySize() / 16) + 1);
    QCOMPARE(dataOf(reply, r, p.memoryStart, p.memorySize()), image.toHex().toUpper());
    // The last, shorter block of a download.
    const QByteArray tail = readRecord('9', p.memoryEnd() - 4, p.memoryEnd());
    // The five bytes from memoryEnd() - 4 come as one short line.
    QCOMPARE(dataOf(m_rx->feed(tail), tail, p.memoryEnd() - 4, 5), image.right(5).toHex().toUpper());
}

void TestSim::passwordWrite()
{
    const SimPreset p;
    QCOMPARE(m_rx->password(), QString());
    // "SECRET" is six bytes, 12 digits, padded with zeros to 32 digits, the 16-byte field.
    const QByteArray digits = QByteArray("SECRET").toHex().toUpper().leftJustified(32, '0');
    // Type 0A with 16 bytes at passwordAddr sets the password.
    QCOMPARE(m_rx->feed(rec((":10" + SimRecord::hex4(p.passwordAddr) + "0A" + digits).constData())).right(3),
             QByteArray(".\r\n"));
    QCOMPARE(m_rx->password(), QStringLiteral("SECRET"));
    // Only the password field can be written this way.
    QCOMPARE(m_rx->feed(rec((":10" + SimRecord::hex4(p.typeIdAddress) + "0A" + digits).constData())).right(3),
             QByteArray("X\r\n"));
    // Eight bytes at the password address are refused as well.
    QCOMPARE(m_rx->feed(rec((":08" + SimRecord::hex4(p.passwordAddr) + "0A" + digits.left(16)).constData())).right(3),
             QByteArray("X\r\n"));
}

void TestSim::relaysAnnounceAndPulse()
{
    QCOMPARE(m_rx->feed(rec(":0600000B050100001000")).right(5), QByteArray(".\r\nO\x05"));
    // Mask 02, action 03 with 0005 pulses relay 1: it turns on at once, giving 07, and a timer
    // falls due 500 ms later.
    QCOMPARE(m_rx->feed(rec(":0600000B020300051000")).right(5), QByteArray(".\r\nO\x07"));
    QCOMPARE(m_rx->nextDueNs(), std::optional<qint64>(m_clock->nowNs() + 500LL * 1000000));
    // At 499 ms poll() finds nothing due; one more millisecond ends the pulse and the receiver
    // announces 05 unasked.
    m_clock->advanceMs(499);
    m_rx->poll();
    QCOMPARE(m_rx->takeOutput(), QByteArray());
    m_clock->advanceMs(1);
    m_rx->poll();
    QCOMPARE(m_rx->takeOutput(), QByteArray("O\x05"));
    QCOMPARE(m_rx->relays(), quint8(0x05));
    // Action 02 switches relay 0 off, leaving 04, which also reaches byte 11 of the event block;
    // with no pulse pending nothing is due.
    QCOMPARE(m_rx->feed(rec(":0600000B010200001000")).right(5), QByteArray(".\r\nO\x04"));
    QCOMPARE(m_rx->eventBlock().at(11), '\x04');
    QVERIFY(!m_rx->nextDueNs());

    SimPreset one;
    // With one relay, mask FF is cut down to bit 0.
    one.relayCount = 1;
    SimReceiver single(one, *m_clock);
    single.feed("U");
    QCOMPARE(single.feed(rec(":0600000BFF0100001000")).right(5), QByteArray(".\r\nO\x01"));
}

void TestSim::eventBlockAndAnnounce()
{
    SimEvent e;
    e.serial = QStringLiteral("b012345");
    e.button = 0xC;
    e.lowBattery = true;
    e.temperatureRaw = 0x53B4;
    e.memoryPosition = 0x0102;
    e.relays = 0x81;
    m_rx->injectEvent(e);
    // An injected event is announced with "R" by default.
    QCOMPARE(m_rx->takeOutput(), QByteArray("R"));
    // Layout of the 16 bytes: button digit and serial digits, 0000, temperature, low-battery flag,
    // memory position, relays, four zero bytes.
    QCOMPARE(m_rx->eventBlock().toHex().toUpper(), QByteArray("CB012345" "0000" "53B4" "01" "0102" "81" "00000000"));
    const QByteArray r = readRecord('7', 0x0F30, 0x0F3F);
    QCOMPARE(dataOf(m_rx->feed(r), r, 0x0F30, 16), QByteArray("CB012345000053B401010281" "00000000"));

    e.announce = SimAnnounce::U9;
    // With no relays in the event, the receiver keeps 0x81 from the first one; the U9 announcement
    // is ten characters starting with "U".
    e.relays.reset();
    m_rx->injectEvent(e);
    const QByteArray u = m_rx->takeOutput();
    QCOMPARE(u.size(), 10);
    QVERIFY(u.startsWith('U'));
    QCOMPARE(m_rx->relays(), quint8(0x81));
}

void TestSim::announcementWaitsForReply()
{
    const QByteArray r = readRecord('7', 0x0F30, 0x0F3F);
    // The event arrives while the read request is half received; its "R" is held back until the
    // reply's final "." has gone out.
    m_rx->receive(r.left(10));
    m_rx->injectEvent(SimEvent{});
    m_rx->receive(r.mid(10));
    const QByteArray out = m_rx->takeOutput();
    QVERIFY(out.endsWith(".R"));
    QCOMPARE(out.count('R'), 1);
}

void TestSim::stalledRecordIsDropped()
{
    const QByteArray r = readRecord('1', 0x0F00, 0x0F0F);
    // Seven characters, then 1500 ms of silence: the partial record is discarded, so the full
    // record fed later is echoed and answered on its own.
    m_rx->feed(r.left(7));
    m_clock->advanceMs(1500);
    m_rx->setSleepAfterMs(0);
    const QByteArray reply = m_rx->feed(r);
    QVERIFY(reply.startsWith(r));
    QVERIFY(reply.endsWith("\r\n."));
}

void TestSim::faults_data()
{
    // expectEnd is the reply's tail, empty when no reply is expected; carriedOut says whether 0xAB
    // reaches 0x1000.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QByteArray>("expectEnd");
    QTest::addColumn<bool>("carriedOut");
    const QByteArray write = rec(":01100000AB");
    // A refusal still echoes data and checksum in full, then answers X.
    QTest::newRow("refused") << int(SimFault::RefuseWrite) << write << QByteArray("AB" + write.right(2) + "X\r\n") << false;
    QTest::newRow("busy R") << int(SimFault::BusyStatus) << write << QByteArray(write.right(2) + "R\r\n") << false;
    QTest::newRow("dropped echo") << int(SimFault::DropEcho) << write << QByteArray() << false;
    QTest::newRow("corrupt echo") << int(SimFault::CorruptEcho) << write << QByteArray(write.right(2) + ".\r\n") << true;
    QTest::newRow("noise") << int(SimFault::Noise) << write << QByteArray(write.right(2) + ".\r\n") << true;
}

void TestSim::faults()
{
    QFETCH(int, fault);
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, expectEnd);
    QFETCH(bool, carriedOut);
    // With these arguments the first record gets a clean reply and the second is the one faulted.
    m_rx->setFault(SimFault(fault), 1, 1);
    const QByteArray first = m_rx->feed(rec(":01100100CD"));
    QCOMPARE(first, rec(":01100100CD") + ".\r\n");
    const QByteArray reply = m_rx->feed(record);
    if (expectEnd.isEmpty())
        QCOMPARE(reply, QByteArray());
    else
        QVERIFY2(reply.endsWith(expectEnd), reply.constData());
    // Noise puts bytes before the echo's colon; a corrupt echo starts with ":" but differs from
    // the record; any other non-empty reply echoes it intact.
    const qsizetype colon = reply.indexOf(':');
    if (SimFault(fault) == SimFault::Noise) {
        QVERIFY(colon > 0);
    } else if (SimFault(fault) == SimFault::CorruptEcho) {
        QVERIFY(reply.startsWith(':'));
        QVERIFY(reply.left(record.size()) != record);
    } else if (!reply.isEmpty()) {
        QVERIFY(reply.startsWith(record));
    }
    // The byte stays at its erased 0xFF unless the faulted write took effect.
    QCOMPARE(m_rx->memory(0x1000, 1), QByteArray(1, carriedOut ? '\xAB' : '\xFF'));
    // Armed for one record only.
    m_rx->setMemory(0x1000, QByteArray(1, '\xFF'));
    QCOMPARE(m_rx->feed(record), record + ".\r\n");
}

void TestSim::disconnectCutsReply()
{
    // 64 bytes make four full lines of 39 characters, so a cut reply is shorter than the echo plus
    // 4 * 39.
    const QByteArray r = readRecord('9', 0x1000, 0x103F);
    m_rx->setFault(SimFault::Disconnect);
    const QByteArray reply = m_rx->feed(r);
    QVERIFY(reply.startsWith(r));
    QVERIFY(reply.size() < r.size() + 4 * 39);
    // takeDisconnect reports the drop once, then reads false.
    QVERIFY(m_rx->takeDisconnect());
    QVERIFY(!m_rx->takeDisconnect());
    // The line stays dead until a new connection.
    QCOMPARE(m_rx->feed("U"), QByteArray());
    m_rx->resetLine();
    QCOMPARE(m_rx->feed("U"), QByteArray("U"));
}

void TestSim::badLineAddressCountsLines()
{
    // 256 bytes, 16 lines of 39 characters; line i starts 39 * i characters after the echo.
    const QByteArray r = readRecord('9', 0x1000, 0x10FF);
    m_rx->setFault(SimFault::BadLineAddress, 1, 6);
    const QByteArray reply = m_rx->feed(r).mid(r.size());
    for (int line = 0; line < 16; ++line) {
        const QByteArray address = reply.mid(line * 39, 4);
        QCOMPARE(address, SimRecord::hex4(0x1000 + 16 * (line == 6 ? line + 1 : line)));
    }
    m_rx->setFault(SimFault::ShortDataLine, 1, 2);
    const QByteArray shortReply = m_rx->feed(r).mid(r.size());
    QCOMPARE(shortReply.size(), 2 * 39 + 19);
}

void TestSim::console_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("eventBlock");
    QTest::addColumn<QByteArray>("output");
    // The event block before any event: zeros except memory position FFFF.
    const QByteArray idle = "000000000000000000FFFF0000000000";
    // Serial c012345 with button 3 gives "3C012345"; temp, pos and relays fill their fields and
    // "low" sets the flag to 01.
    QTest::newRow("event") << QStringLiteral("event c012345 3 low temp=0x3E80 pos=4 relays=81") << QStringLiteral("ok")
                           << QByteArray("3C01234500003E800100048100000000") << QByteArray("R");
    // "quiet" suppresses the "R"; without pos the position stays FFFF.
    QTest::newRow("quiet event") << QStringLiteral("event B000001 0 quiet") << QStringLiteral("ok")
                                 << QByteArray("0B000001" "0000" "0000" "00" "FFFF" "00" "00000000") << QByteArray();
    QTest::newRow("relays") << QStringLiteral("relays 5") << QStringLiteral("ok")
                            << QByteArray("0000000000000000" "00FFFF05" "00000000") << QByteArray("O\x05");
    // Rejected lines leave both the event block and the output untouched.
    QTest::newRow("short serial") << QStringLiteral("event 12345 1") << QStringLiteral("error:") << idle << QByteArray();
    QTest::newRow("bad button") << QStringLiteral("event C012345 G") << QStringLiteral("error:") << idle << QByteArray();
    QTest::newRow("unknown word") << QStringLiteral("event C012345 1 loud") << QStringLiteral("error:") << idle
                                  << QByteArray();
    QTest::newRow("unknown fault") << QStringLiteral("fault gremlins") << QStringLiteral("error:") << idle
                                   << QByteArray();
    QTest::newRow("unknown command") << QStringLiteral("reboot") << QStringLiteral("error:") << idle << QByteArray();
    QTest::newRow("blank") << QStringLiteral("   ") << QString() << idle << QByteArray();
}

void TestSim::console()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    const QString got = SimConsole::apply(line, *m_rx);
    // An empty expected answer must match exactly; otherwise only the prefix is compared, so any
    // "error:" message passes.
    QVERIFY2(answer.isEmpty() ? got.isEmpty() : got.startsWith(answer), qPrintable(got));
    QTEST(m_rx->eventBlock().toHex().toUpper(), "eventBlock");
    QTEST(m_rx->takeOutput(), "output");
}

void TestSim::consoleArmsFaults()
{
    // Armed as "1 1", the refusal falls on the second write, and stats counts it.
    QCOMPARE(SimConsole::apply(QStringLiteral("fault refuse 1 1"), *m_rx), QStringLiteral("ok"));
    QVERIFY(m_rx->feed(rec(":01100000AB")).endsWith(".\r\n"));
    QVERIFY(m_rx->feed(rec(":01100100AB")).endsWith("X\r\n"));
    QVERIFY(SimConsole::apply(QStringLiteral("stats"), *m_rx).contains(QStringLiteral("refused 1")));
}

// No application object is created; time moves only through the manual clock and explicit poll()
// calls.
QTEST_APPLESS_MAIN(TestSim)
#include "tst_sim.moc"
