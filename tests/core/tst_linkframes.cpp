// Logger device frames, their stream reassembly, the command record checksum
// and the TCP receive buffer.
#include "link/commandrecord.h"
#include "link/configrecord.h"
#include "link/eventmemoryreader.h"
#include "link/eventrecord.h"
#include "link/frameassembler.h"
#include "link/loggerframes.h"
#include "link/receivebuffer.h"

#include <QTest>

namespace {

// Parses hex text; blanks between groups are ignored, so frames can be written in readable groups.
QByteArray bytes(const char *hexText)
{
    return QByteArray::fromHex(hexText);
}

// Builds a page reply: two bytes of total length, low byte first (0x0108 = 264), two more header
// bytes, a zero, the page number low byte first, 256 fill bytes and a trailing zero, so 4 + 1 + 2
// + 256 + 1 = 264.
QByteArray pageReply(int page, char fill)
{
    QByteArray frame = bytes("0801 0200");
    frame += char(0);
    frame += char(page & 0xFF);
    frame += char(page >> 8);
    frame += QByteArray(256, fill);
    frame += char(0);
    return frame;
}

// Builds a 15-byte state reply (length 0x000F) with the count at offsets 6 and 7, low byte first,
// then the clock bytes that setClock gives for 14.12.2026 15:30:05, and a zero.
QByteArray stateReply(int count)
{
    QByteArray frame = bytes("0f00 0500 0000");
    frame += char(count & 0xFF);
    frame += char(count >> 8);
    frame += bytes("05 1e 0f 0e 0c 1a 00");
    return frame;
}

} // namespace

class TestLinkFrames final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksum_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("expected");
        // Every expected value is 0x100 minus the sum of the hex byte pairs, modulo 256. For
        // identification, 05+00+00+01+0F+00+0F+0F+00 = 0x33, and 0x100 - 0x33 = 0xCD; for ":FF01"
        // the sum is 0x100, giving 00.
        QTest::newRow("erase 0F00") << QStringLiteral(":03000004010F00") << QStringLiteral("E9");
        QTest::newRow("identification") << QStringLiteral(":050000010F000F0F00") << QStringLiteral("CD");
        QTest::newRow("sum zero") << QStringLiteral(":0000000000") << QStringLiteral("00");
        QTest::newRow("sum 0x100") << QStringLiteral(":FF01") << QStringLiteral("00");
        // Lower-case digits are not read as hex, so "0a" adds nothing and the sum stays 0.
        QTest::newRow("lower case counts 0") << QStringLiteral(":0a") << QStringLiteral("00");
        QTest::newRow("relay on 1 and 3") << QStringLiteral(":0600000B050100001000") << QStringLiteral("D9");
    }
    void checksum()
    {
        QFETCH(QString, record);
        QFETCH(QString, expected);
        QCOMPARE(CommandRecord::checksum(record), expected);
    }

    void receiveBuffer()
    {
        ReceiveBuffer buffer;
        QByteArray taken;
        quint8 b = 0;
        // A reply that arrives in two pieces keeps its unread first piece.
        QCOMPARE(buffer.append("abc"), 3);
        // Taking one byte before the second append checks that appending keeps the unread rest.
        QVERIFY(buffer.takeFirst(b));
        taken += char(b);
        QCOMPARE(buffer.append("de"), 2);
        while (buffer.takeFirst(b))
            taken += char(b);
        QCOMPARE(taken, QByteArray("abcde"));
        QCOMPARE(buffer.count(), 0);

        // Never more than 4096 bytes; what does not fit stays with the sender.
        const QByteArray big(5000, 'x');
        // append returns how many bytes it took: here kSize of the 5000 offered.
        QCOMPARE(buffer.append(big), ReceiveBuffer::kSize);
        QCOMPARE(buffer.room(), 0);
        QCOMPARE(buffer.append("y"), 0);
        QVERIFY(buffer.takeFirst(b));
        // After one byte is taken there is room for exactly one, so only the 'y' of "yz" goes in,
        // landing at index kSize - 1.
        QCOMPARE(buffer.append("yz"), 1);
        QVERIFY(buffer.peek(ReceiveBuffer::kSize - 1, b));
        QCOMPARE(b, quint8('y'));
        // A peek past the last stored byte fails.
        QVERIFY(!buffer.peek(ReceiveBuffer::kSize, b));
        int count = 0;
        while (buffer.takeFirst(b))
            ++count;
        QCOMPARE(count, ReceiveBuffer::kSize);
        // The last byte taken is the 'y' appended last, so order is kept.
        QCOMPARE(b, quint8('y'));

        QCOMPARE(buffer.append("q"), 1);
        // clear empties the buffer and restores full room.
        buffer.clear();
        QVERIFY(!buffer.takeFirst(b));
        QCOMPARE(buffer.room(), ReceiveBuffer::kSize);
    }

    void readTypes_data()
    {
        QTest::addColumn<QChar>("type");
        QTest::addColumn<bool>("wakeUp");
        QTest::addColumn<bool>("read");
        // As tested, 1, 7 and 9 are read types, B reads only in wake-up mode, and 0 and A are
        // writes.
        QTest::newRow("1") << QChar(u'1') << false << true;
        QTest::newRow("7") << QChar(u'7') << false << true;
        QTest::newRow("9") << QChar(u'9') << true << true;
        QTest::newRow("B wake-up") << QChar(u'B') << true << true;
        QTest::newRow("B dump/tcp") << QChar(u'B') << false << false;
        QTest::newRow("A write") << QChar(u'A') << true << false;
        QTest::newRow("0 write") << QChar(u'0') << false << false;
    }
    void readTypes()
    {
        QFETCH(QChar, type);
        QFETCH(bool, wakeUp);
        QFETCH(bool, read);
        QCOMPARE(CommandRecord::isReadType(type, wakeUp), read);
    }

    void requests_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        // setClock writes seconds, minutes, hours, day, month and the year less 2000, one byte
        // each, after a four-byte header: 30 becomes 0x1E and 2026 becomes 0x1A.
        QTest::newRow("clock 14.12.2026 15:30:05") << LoggerFrames::setClock(5, 30, 15, 14, 12, 2026) << bytes("0a00 0400 05 1e 0f 0e 0c 1a");
        QTest::newRow("clock 31.12.2026 23:59:59") << LoggerFrames::setClock(59, 59, 23, 31, 12, 2026) << bytes("0a00 0400 3b 3b 17 1f 0c 1a");
        QTest::newRow("keep-alive S") << *LoggerFrames::passThrough("S") << bytes("0600 0600 01 53");
        // readPage puts the page number low byte first, so 0x401 becomes 01 04.
        QTest::newRow("read page 2") << LoggerFrames::readPage(2) << bytes("0800 0200 0000 0200");
        QTest::newRow("read firmware page") << LoggerFrames::readPage(0x401) << bytes("0800 0200 0000 0104");
        QTest::newRow("enable rx") << LoggerFrames::enableRx() << bytes("0400 0700");
        QTest::newRow("disable rx") << LoggerFrames::disableRx() << bytes("0400 0800");
        QTest::newRow("state") << LoggerFrames::state() << bytes("0400 0500");
        QTest::newRow("erase") << LoggerFrames::eraseEvents() << bytes("0400 0900");
        QTest::newRow("apply") << LoggerFrames::apply() << bytes("0400 0a00");
        QTest::newRow("firmware end") << LoggerFrames::firmwareEnd() << bytes("0400 9700");
        // writePage has an eight-byte header, so six data bytes give length 0x0E = 14.
        QTest::newRow("MAC") << LoggerFrames::writePage(1, bytes("0a1b2c3d4e5f")) << bytes("0e00 0300 0000 0100 0a1b2c3d4e5f");
    }
    void requests()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
        // Each request's length field must equal its actual size.
        QCOMPARE(int(LoggerFrames::frameLength(frame)), int(frame.size()));
    }

    void writePageLimits()
    {
        const QByteArray config = LoggerFrames::writePage(0, ConfigRecord{}.toBytes());
        // A config page is 8 header bytes plus the 23 bytes of ConfigRecord::toBytes.
        QCOMPARE(int(LoggerFrames::frameLength(config)), 31);
        QCOMPARE(config.size(), 31);
        // A page holds 256 bytes; more would run into the next page.
        QCOMPARE(LoggerFrames::writePage(0x400, QByteArray(300, 'x')).size(), 8 + 256);
        // passThrough has a five-byte header and returns nothing for a 256-byte payload; 255 bytes
        // fit, giving 5 + 255 = 260.
        QVERIFY(!LoggerFrames::passThrough(QByteArray(256, 'x')));
        QCOMPARE(LoggerFrames::passThrough(QByteArray(255, 'x'))->size(), 260);
    }

    void replies()
    {
        const auto page = LoggerFrames::parsePage(pageReply(2, 'a'));
        QVERIFY(page);
        // Page 2 maps to address 0x200, the page number times 256.
        QCOMPARE(page->address, quint32(0x200));
        QCOMPARE(page->data, QByteArray(256, 'a'));
        QCOMPARE(pageReply(2, 0).mid(4, 3).toHex(' '), QByteArray("00 02 00"));
        // A reply cut to 100 bytes, or a frame of another kind, is not a page.
        QVERIFY(!LoggerFrames::parsePage(pageReply(2, 'a').left(100)));
        QVERIFY(!LoggerFrames::parsePage(stateReply(3)));

        const auto state = LoggerFrames::parseState(stateReply(0x1234));
        QVERIFY(state);
        // The count reads back low byte first, and the clock bytes give day 14 and year 2026.
        QCOMPARE(state->recordCount, 0x1234);
        QCOMPARE(state->day, 14);
        QCOMPARE(state->year, 2026);
        // raw keeps 11 of the 15 frame bytes.
        QCOMPARE(state->raw.size(), 11);
        // One byte short of the 15-byte frame is rejected.
        QVERIFY(!LoggerFrames::parseState(stateReply(1).left(14)));

        // The text is each payload byte in upper-case hex followed by a space, the last one
        // included.
        QCOMPARE(LoggerFrames::diagnosticText(bytes("0700 6400 01ab0f")), QStringLiteral("01 AB 0F "));
    }

    void configRecord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("shown");
        // parseAddress packs the four parts most significant first, ignores blanks, and takes
        // missing or unreadable parts as 0; addressText always prints four parts.
        QTest::newRow("plain") << QStringLiteral("10.1.2.3") << quint32(0x0A010203) << QStringLiteral("10.1.2.3");
        QTest::newRow("blanks") << QStringLiteral("10 . 1 . 2 . 3") << quint32(0x0A010203) << QStringLiteral("10.1.2.3");
        QTest::newRow("missing parts") << QStringLiteral("100.64") << quint32(0x64400000) << QStringLiteral("100.64.0.0");
        QTest::newRow("bad part") << QStringLiteral("1.x.3.4") << quint32(0x01000304) << QStringLiteral("1.0.3.4");
        QTest::newRow("empty") << QString() << quint32(0) << QStringLiteral("0.0.0.0");
    }
    void configRecord()
    {
        QFETCH(QString, text);
        QFETCH(quint32, value);
        QFETCH(QString, shown);
        QCOMPARE(ConfigRecord::parseAddress(text), value);
        QCOMPARE(ConfigRecord::addressText(value), shown);
    }

    void configBytes()
    {
        ConfigRecord c;
        c.ip = ConfigRecord::parseAddress(QStringLiteral("10.1.2.3"));
        c.mask = 0xFFFFFF00;
        c.gateway = 0x0A010201;
        c.ntp = 0x7F000001;
        c.txFilter = 1;
        const QByteArray out = c.toBytes();
        QCOMPARE(out.size(), 23);
        QCOMPARE(out.left(4).toHex(' '), QByteArray("03 02 01 0a"));
        QCOMPARE(out.mid(16).toHex(' '), QByteArray("01 00 00 00 00 00 00"));
        // The first 18 bytes are enough to rebuild the record; 17 are not.
        QCOMPARE(*ConfigRecord::fromBytes(out.left(18)), c);
        QVERIFY(!ConfigRecord::fromBytes(out.left(17)));
    }

    void eventRecord()
    {
        // The first six bytes follow the setClock layout (31.12.2026 23:59:59 in requests), and
        // bytes 7 to 10 form the event hex.
        const auto r = EventRecord::fromBytes(bytes("3b 3b 17 1f 0c 1a 00 3a bc de f1 01 02 03 04 0a"));
        QVERIFY(r);
        QCOMPARE(r->eventHex(), QStringLiteral("3ABCDEF1"));
        // The button digit is the event's first hex digit, and the code is the rest.
        QCOMPARE(r->buttonDigit(), QChar(u'3'));
        QCOMPARE(r->code(), QStringLiteral("ABCDEF1"));
        QCOMPARE(r->year, 2026);
        QCOMPARE(r->hours, 23);
        QVERIFY(r->lowBattery());
        // Fifteen bytes are too few for a record.
        QVERIFY(!EventRecord::fromBytes(QByteArray(15, 0)));
    }

    void eventMemory_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("pages");
        // Records start at page 2, 16 to a page: 16 fit on page 2, 17 spill onto page 3, and 33
        // need pages 2 to 4.
        QTest::newRow("empty") << 0 << QList<int>{};
        QTest::newRow("one") << 1 << QList<int>{2};
        QTest::newRow("full page") << 16 << QList<int>{2};
        QTest::newRow("17") << 17 << QList<int>{2, 3};
        QTest::newRow("33") << 33 << QList<int>{2, 3, 4};
    }
    void eventMemory()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, pages);
        EventMemoryReader reader;
        reader.start();
        QCOMPARE(reader.request(), LoggerFrames::state());
        // The busy frame arrives before the state reply and must not end the wait for it.
        reader.onFrame(bytes("0400 8000")); // "UART busy" answers nothing
        reader.onFrame(stateReply(count));
        QList<int> requested;
        // Each request must name the pending page; a reply for the following page arrives first
        // and must be dropped.
        while (reader.step() == EventMemoryReader::Step::SendRequest) {
            const int page = reader.pendingPage();
            QCOMPARE(reader.request(), LoggerFrames::readPage(quint16(page)));
            requested << page;
            reader.onFrame(pageReply(page + 1, char(page))); // a stray page is ignored
            reader.onFrame(pageReply(page, char(page)));
            // Stops the loop if the reader asks for more pages than expected.
            QVERIFY(requested.size() <= pages.size());
        }
        QCOMPARE(requested, pages);
        QCOMPARE(reader.records().size(), count);
        // Pages are filled with their own number, so a record from page 3 has seconds 3.
        if (count == 17)
            QCOMPARE(reader.records().last().seconds, 3); // first record of page 3
    }

    void assemblerCuts()
    {
        FrameAssembler a;
        QByteArray frame;
        // Two frames in one arrival are both delivered, in order.
        a.feed(stateReply(1) + pageReply(2, 'p'));
        QCOMPARE(a.next(frame), FrameAssembler::Status::Frame);
        QCOMPARE(frame, stateReply(1));
        QCOMPARE(a.next(frame), FrameAssembler::Status::Frame);
        QCOMPARE(frame, pageReply(2, 'p'));
        QCOMPARE(a.next(frame), FrameAssembler::Status::NeedMore);

        // A frame over three arrivals comes out once, with its last byte.
        const QByteArray page = pageReply(3, 'q');
        a.feed(page.left(1));
        QCOMPARE(a.next(frame), FrameAssembler::Status::NeedMore);
        a.feed(page.mid(1, 100));
        QCOMPARE(a.next(frame), FrameAssembler::Status::NeedMore);
        a.feed(page.mid(101));
        QCOMPARE(a.next(frame), FrameAssembler::Status::Frame);
        QCOMPARE(frame, page);
        // Nothing is left buffered once the frame is out.
        QCOMPARE(a.buffered(), 0);
    }

    void assemblerGuards_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<FrameAssembler::Status>("status");
        // Declared lengths under 4 are TooShort and those above 32768 TooLong; 32768 with 16402
        // bytes waiting is an Overflow, while 0x4000 = 16384 with all its bytes present comes out
        // as one frame.
        QTest::newRow("length 0") << bytes("0000 0500") << FrameAssembler::Status::TooShort;
        QTest::newRow("length 3") << bytes("0300 05") << FrameAssembler::Status::TooShort;
        QTest::newRow("length 32769") << bytes("0180") << FrameAssembler::Status::TooLong;
        QTest::newRow("32768 but more than 16384 waiting") << bytes("0080") + QByteArray(16400, 'z') << FrameAssembler::Status::Overflow;
        QTest::newRow("16384 exactly fits") << bytes("0040") + QByteArray(16382, 'z') << FrameAssembler::Status::Frame;
    }
    void assemblerGuards()
    {
        QFETCH(QByteArray, stream);
        QFETCH(FrameAssembler::Status, status);
        FrameAssembler a;
        a.feed(stream);
        QByteArray frame;
        QCOMPARE(a.next(frame), status);
        // A good frame leaves no broken state to check.
        if (status == FrameAssembler::Status::Frame)
            return;
        // Broken stays broken until the connection starts over.
        a.feed(stateReply(1));
        QCOMPARE(a.next(frame), status);
        // Only reset clears the error, and the next frame then comes through.
        a.reset();
        a.feed(stateReply(1));
        QCOMPARE(a.next(frame), FrameAssembler::Status::Frame);
    }
};

QTEST_APPLESS_MAIN(TestLinkFrames)
#include "tst_linkframes.moc"
