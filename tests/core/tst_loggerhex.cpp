// Firmware HEX files: what the reader takes, what it refuses (and on which
// line), the block arithmetic of the upload and the vector table checksum.
#include "loggertool/firmwareimage.h"
#include "loggertool/intelhexreader.h"
#include "support/loggertestrig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Every helper goes through LoggerTest::hexRecord with a record type, a 16-bit address field and a
// payload. The rows expect each record it builds to end in CR LF, since several rows replace that
// pair.
QByteArray record(int type, int address, const QByteArray &data) { return LoggerTest::hexRecord(type, address, data); }

QByteArray data(int address, const QByteArray &bytes) { return record(0, address, bytes); }
QByteArray eof() { return record(1, 0, {}); }
// Both address records carry their value as two big-endian bytes: 0x800 prints as "800", is padded
// to "0800" and becomes 08 00. The rows show a segment value multiplied by 16 and a linear value
// used as the upper 16 bits: segment 0800 plus offset 0001 gives 8001h, and linear 0001 plus 1234
// gives 11234h.
QByteArray segment(int value) { return record(2, 0, QByteArray::fromHex(QByteArray::number(value, 16).rightJustified(4, '0'))); }
QByteArray linear(int value) { return record(4, 0, QByteArray::fromHex(QByteArray::number(value, 16).rightJustified(4, '0'))); }

using Problem = IntelHexReader::Problem;

} // namespace

class TestLoggerHex final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("address"); // a byte to look at
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("highest");
        // Each row gives a whole file, one address whose byte is checked, the highest address
        // written and the expected last block. In every row lastBlock is highest divided by 256
        // and rounded up: 1FFh gives 2, 100h gives 1, 10020h gives 101h and 1BFFFh gives 1C0h.
        QTest::addColumn<int>("lastBlock");

        // Only the data record is lowered, digits and all, so the reader must accept both cases in
        // one file.
        QTest::newRow("data, lower case") << data(0x10, "\x12\xAB").toLower() + eof() << 0x11 << 0xAB << 0x11 << 1;
        QTest::newRow("data ending at 1FF") << data(0x1F0, QByteArray(16, 0x55)) + eof() << 0x1FF << 0x55 << 0x1FF << 2;
        QTest::newRow("one byte in block 1") << data(0x100, "\x01") + eof() << 0x100 << 1 << 0x100 << 1;
        // Address 05 lies between the two records and was never written.
        QTest::newRow("untouched bytes are FF") << data(0x00, "\x01") + data(0x10, "\x02") + eof() << 0x05 << 0xFF << 0x10 << 1;
        QTest::newRow("extended segment 1000") << segment(0x1000) + data(0x0020, "\x77") + eof() << 0x10020 << 0x77 << 0x10020 << 0x101;
        // The later segment record 0000 replaces the earlier 1000, so offset 20 stays at 20h.
        QTest::newRow("extended segment 0000") << segment(0x1000) + segment(0) + data(0x20, "\x66") + eof() << 0x20 << 0x66 << 0x20 << 1;
        QTest::newRow("extended segment 0800") << segment(0x0800) + data(0x0001, "\x44") + eof() << 0x8001 << 0x44 << 0x8001 << 0x81;
        QTest::newRow("extended linear 0001") << linear(1) + data(0x1234, "\x99") + eof() << 0x11234 << 0x99 << 0x11234 << 0x113;
        QTest::newRow("extended linear 0000") << linear(0) + data(0x3, "\x42") + eof() << 0x3 << 0x42 << 0x3 << 1;
        // Types 03 and 05 are accepted and skipped, and the highest address comes from the data
        // records alone.
        QTest::newRow("start records carry nothing")
            << record(3, 0, QByteArray::fromHex("00000100")) + data(0, "\x11") + data(1, "\x22") + record(5, 0, QByteArray::fromHex("00000101")) + eof()
            << 1 << 0x22 << 1 << 1;
        // Blank lines before, between and after the records, and blanks before a CR LF, are all
        // tolerated.
        QTest::newRow("blank lines and trailing blanks")
            << "\r\n" + QByteArray(data(0x40, "\x33")).replace("\r\n", " \t\r\n") + "\r\n" + eof() + "\r\n  \r\n"
            << 0x40 << 0x33 << 0x40 << 1;
        // The records come highest address first, yet the highest address is still 80h rather than
        // the one read last.
        QTest::newRow("LF only, records out of order") << QByteArray(data(0x80, "\x02") + data(0x00, "\x01") + eof()).replace("\r\n", "\n")
                                                       << 0x80 << 2 << 0x80 << 1;
        // Offset BFFF under segment 1000 lands on 1BFFFh, the last address below the device's area
        // at 1C000h.
        QTest::newRow("last byte of the area") << segment(0x1000) + data(0x1BFFF - 0x10000, "\xEE") + eof()
                                               << 0x1BFFF << 0xEE << 0x1BFFF << 0x1C0;
    }

    // The byte is cast through quint8 so that FF compares as 255, not as -1. A failed read shows
    // the reader's own message.
    void reads()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, address);
        const IntelHexReader::Result r = IntelHexReader::read(file);
        QVERIFY2(r.image.has_value(), qPrintable(r.message()));
        QFETCH(int, value);
        QCOMPARE(int(quint8(r.image->bytes().at(address))), value);
        QTEST(r.image->highestAddress(), "highest");
        QTEST(r.image->lastBlock(), "lastBlock");
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("line");

        // In a record ending in CR LF, the third character from the end is the low checksum digit.
        // Switching it between 0 and 1 always changes it, so the sum no longer matches.
        QByteArray badSum = data(0x10, "\x01\x02");
        badSum[badSum.size() - 3] = badSum.at(badSum.size() - 3) == '0' ? '1' : '0';
        QTest::newRow("bad checksum") << data(0, "\x01") + badSum + eof() << int(Problem::BadChecksum) << 2;
        QTest::newRow("odd digit count") << QByteArray(":0100000001FE0\r\n") + eof() << int(Problem::BadRecord) << 1;
        QTest::newRow("not hexadecimal") << QByteArray(":01000000G1FE\r\n") + eof() << int(Problem::BadRecord) << 1;
        QTest::newRow("length byte too large") << QByteArray(":0200000001FD\r\n") + eof() << int(Problem::BadRecord) << 1;
        QTest::newRow("record too short") << QByteArray(":0000\r\n") + eof() << int(Problem::BadRecord) << 1;
        QTest::newRow("segment record of 3 bytes") << record(2, 0, "\x10\x00\x00") + eof() << int(Problem::BadRecord) << 1;
        // The byte-order mark is not skipped, so the first line does not start with a colon.
        QTest::newRow("byte-order mark before the first record")
            << "\xEF\xBB\xBF" + data(0, "\x01") + eof() << int(Problem::NotRecord) << 1;
        QTest::newRow("stray character before a record") << data(0, "\x01") + "x" + data(1, "\x02") + eof()
                                                         << int(Problem::NotRecord) << 2;
        QTest::newRow("blank before the colon") << data(0, "\x01") + " " + data(1, "\x02") + eof() << int(Problem::NotRecord) << 2;
        QTest::newRow("comment line") << "; built by hand\r\n" + data(0x40, "\x33") + eof() << int(Problem::NotRecord) << 1;
        QTest::newRow("record after the end") << data(0, "\x01") + eof() + "\r\n" + data(1, "\x02") << int(Problem::AfterEnd) << 4;
        QTest::newRow("second end record") << data(0, "\x01") + eof() + eof() << int(Problem::AfterEnd) << 3;
        QTest::newRow("garbage after the end") << data(0x40, "\x33") + eof() + "garbage\n:zz\n" << int(Problem::AfterEnd) << 3;
        QTest::newRow("only data in the device's area") << linear(2) + data(0, "\x01") + eof() << int(Problem::NoData) << 0;
        // The third record writes address 1 again, which the first record already set.
        QTest::newRow("same bytes twice") << data(0, "\x01\x02") + data(0x20, "\x03") + data(1, "\x09") + eof()
                                          << int(Problem::Overlap) << 3;
        // Segment 0001 shifts offset 0 to 10h, the byte the first record wrote.
        QTest::newRow("overlap through a segment")
            << data(0x10, "\x01") + segment(0x0001) + data(0, "\x02") + eof() << int(Problem::Overlap) << 3;
        QTest::newRow("record type 06") << data(0, "\x01") + record(6, 0, QByteArray(1, 0)) + eof() << int(Problem::UnsupportedType) << 2;
        // Without an end record the reported line is the last one read, 2. An empty file reports
        // 0.
        QTest::newRow("no end record") << data(0, "\x01") + data(1, "\x02") << int(Problem::NoEndRecord) << 2;
        QTest::newRow("only an end record") << eof() << int(Problem::NoData) << 0;
        QTest::newRow("empty file") << QByteArray() << int(Problem::NoEndRecord) << 0;
    }

    // Every refusal gives no image, a problem code, a line and a non-empty message. Whenever a
    // line is known the message must contain its number, except for NoEndRecord.
    void refuses()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, problem);
        QFETCH(int, line);
        const IntelHexReader::Result r = IntelHexReader::read(file);
        QVERIFY(!r.image.has_value());
        QCOMPARE(int(r.problem), problem);
        QCOMPARE(r.line, line);
        QVERIFY(!r.message().isEmpty());
        if (line > 0 && r.problem != Problem::NoEndRecord)
            QVERIFY2(r.message().contains(QString::number(line)), qPrintable(r.message()));
    }

    void noDataMessage()
    {
        QCOMPARE(IntelHexReader::read(eof()).message(), QStringLiteral("Soubor neobsahuje správná data !"));
    }

    // Data at or above 1C000h belong to the device's own area: left out of the
    // image, counted, and the lowest such address kept for the user.
    void leavesOutTheDeviceArea_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<qulonglong>("from");
        // leftOut counts the dropped bytes, from is the lowest of their addresses, and highest is
        // the image's highest address after the drop.
        QTest::addColumn<int>("highest");

        QTest::newRow("nothing above the area") << data(0, "\x01") + eof() << 0 << 0ull << 0;
        // The three bytes fall at 1BFFEh, 1BFFFh and 1C000h. The record is split: two bytes stay
        // in the image and only the last is left out.
        QTest::newRow("record crossing the end of the area")
            << segment(0x1000) + data(0xBFFE, "\x01\x02\x03") + eof() << 1 << 0x1C000ull << 0x1BFFF;
        // Linear 0001 moves both records up: 16 bytes from 1C000h and 4 from 1E000h make the 20
        // left out, and only address 0 stays.
        QTest::newRow("loader after the firmware")
            << data(0, "\x01") + linear(1) + data(0xC000, QByteArray(16, 0x22)) + data(0xE000, "\x01\x02\x03\x04") + eof()
            << 20 << 0x1C000ull << 0;
        QTest::newRow("configuration words far above")
            << data(0, "\x01") + linear(0x30) + data(0, QByteArray(14, 0x33)) + eof() << 14 << 0x300000ull << 0;
        // The left-out bytes at 20010h and 20011h come first and the one at 1C100h comes last. The
        // lowest, 1C100h, is kept whatever the order.
        QTest::newRow("lowest address given last")
            << data(0x10, "\x01") + linear(2) + data(0x10, "\x01\x02") + linear(1) + data(0xC100, "\x05") + eof()
            << 3 << 0x1C100ull << 0x10;
        // Offset FFFF under linear FFFF is FFFFFFFFh. The second byte would fall at 100000000h,
        // past 32 bits, and is still counted among the two.
        QTest::newRow("at the top of the address space")
            << data(0, "\x01") + linear(0xFFFF) + data(0xFFFF, "\x01\x02") + eof() << 2 << 0xFFFFFFFFull << 0;
    }

    void leavesOutTheDeviceArea()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, leftOut);
        QFETCH(qulonglong, from);
        const IntelHexReader::Result r = IntelHexReader::read(file);
        QVERIFY2(r.image.has_value(), qPrintable(r.message()));
        QTEST(r.image->highestAddress(), "highest");
        QCOMPARE(r.leftOutBytes, leftOut);
        // leftOutFrom must be 0 when nothing is left out, whatever the row's from column says.
        QCOMPARE(qulonglong(r.leftOutFrom), leftOut > 0 ? from : 0ull);
        if (leftOut == 0) {
            QVERIFY(r.leftOutMessage().isEmpty());
            return;
        }
        // QString::number in base 16 gives lower case, hence toUpper: 0x1C100 becomes 1C100.
        const QString expected = QStringLiteral("Vynecháno %1 bajtů od adresy %2h:").arg(leftOut).arg(QString::number(from, 16).toUpper());
        QVERIFY2(r.leftOutMessage().startsWith(expected), qPrintable(r.leftOutMessage()));
    }

    // A FIFO or a folder in place of the file is refused at once, naming it.
    void readFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("regular file") << QStringLiteral("file");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("missing") << QStringLiteral("missing");
    }

    // The file, FIFO or folder is made under the name fw.hex in a fresh temporary directory, and
    // the missing row makes nothing. Opening a FIFO for reading with no writer blocks, so
    // returning at all shows readFile did not wait for one.
    void readFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fw.hex"));
        if (kind == QStringLiteral("file")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data(0, "\x01") + eof());
        } else if (kind == QStringLiteral("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("fw.hex")));
        }
        const IntelHexReader::Result r = IntelHexReader::readFile(path);
        if (kind == QStringLiteral("file")) {
            QVERIFY2(r.image.has_value(), qPrintable(r.message()));
            return;
        }
        QCOMPARE(r.problem, Problem::CannotOpen);
        QVERIFY2(r.message().startsWith(QStringLiteral("Soubor nelze otevřít! - ") + path), qPrintable(r.message()));
    }

    // Block n holds addresses n*256 to n*256+255. The bytes at 1F0h–1FFh end block 1 after 240
    // untouched FF bytes, and block 2 holds nothing.
    void blocks()
    {
        const IntelHexReader::Result r = IntelHexReader::read(data(0x1F0, QByteArray(16, 0x55)) + eof());
        QVERIFY(r.image);
        QCOMPARE(r.image->block(1), QByteArray(240, char(0xFF)) + QByteArray(16, 0x55));
        QCOMPARE(r.image->block(2), QByteArray(256, char(0xFF)));
        // The block after the last one of a full image lies past the area: all FF.
        FirmwareImage full;
        // setByte accepts kSize-1 and refuses kSize, and writing that last byte makes lastBlock
        // 1C0h.
        QVERIFY(full.setByte(FirmwareImage::kSize - 1, 1));
        QCOMPARE(full.lastBlock(), 0x1C0);
        QCOMPARE(full.block(0x1C0), QByteArray(256, char(0xFF)));
        QVERIFY(!full.setByte(FirmwareImage::kSize, 1));
    }

    void vectorChecksum_data()
    {
        QTest::addColumn<QByteArray>("vectors"); // 32 bytes
        // applyVectorChecksum sets word 5 (bytes 20–23) so that the eight little-endian words sum
        // to zero modulo 2^32. A first word of 20000000h gives E0000000h, stored as 00 00 00 E0.
        // Seven words of FFFFFFFFh add up to -7, so word 5 becomes 7.
        QTest::addColumn<QByteArray>("word5");

        QByteArray table(32, '\0');
        table.replace(0, 4, QByteArray::fromHex("00000020"));
        QTest::newRow("20000000 alone") << table << QByteArray::fromHex("000000E0");
        QByteArray wraps(32, char(0xFF));
        QTest::newRow("all FF words") << wraps << QByteArray::fromHex("07000000");
        QByteArray mixed = QByteArray::fromHex("00100010" "C1000000" "C3000000" "C5000000" "C7000000" "12345678" "C9000000" "CB000000");
        // The 12345678 already in word 5 is dropped before the sum is formed, not counted in it.
        QTest::newRow("word 5 replaced, not added") << mixed << QByteArray::fromHex("5CEBFFEF");
    }

    void vectorChecksum()
    {
        QFETCH(QByteArray, vectors);
        FirmwareImage image;
        for (int i = 0; i < vectors.size(); ++i)
            QVERIFY(image.setByte(i, quint8(vectors.at(i))));
        image.applyVectorChecksum();
        QTEST(image.bytes().mid(20, 4), "word5");
        // The test recomputes the sum independently: byte i of word w goes to bits 8*i, and
        // quint32 addition wraps, so a correct word 5 leaves exactly 0.
        quint32 sum = 0;
        for (int w = 0; w < 8; ++w) {
            quint32 v = 0;
            for (int i = 0; i < 4; ++i)
                v |= quint32(quint8(image.bytes().at(w * 4 + i))) << (8 * i);
            sum += v;
        }
        QCOMPARE(sum, 0u);
    }
};

QTEST_APPLESS_MAIN(TestLoggerHex)
#include "tst_loggerhex.moc"
