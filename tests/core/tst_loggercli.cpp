// tavrel-cli logger against the simulated device on its own loopback
// addresses: every subcommand's output and what arrived at the device, byte
// for byte, and the exit codes of the failures.
#include "link/loggerframes.h"
#include "loggertool/eventline.h"
#include "model/cp1250.h"
#include "model/datafile.h"
#include "sim/simloggerstation.h"
#include "support/loggertestrig.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using LoggerTest::hexRecord;

// Outcome of one CLI run. exitCode stays -1 when the process did not finish within the time limit,
// is -2 when it crashed, and otherwise is the process's own exit code. json() parses the whole of
// stdout as one JSON document, so output that is not a single object yields an empty object and
// every value() lookup returns its default.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// Runs tavrel-cli logger with args; dir is the data folder (--dir), program
// the executable (the built one unless given).
Run cli(const QStringList &args, const QString &language = QStringLiteral("CZ"), const QString &dir = TestPaths::dataDir(),
        const QString &program = QString())
{
    // The child gets the system environment with LC_ALL forced to C, so its behaviour does not
    // follow the locale of the machine running the tests; the language under test comes only from
    // --lang. The global options --dir and --lang go before the logger subcommand and the test's
    // own args after it.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program.isEmpty() ? QDir(TestPaths::dataDir()).filePath(QStringLiteral("tavrel-cli")) : program,
            QStringList{QStringLiteral("--dir"), dir, QStringLiteral("--lang"), language, QStringLiteral("logger")} + args);
    Run r;
    // A run that takes more than 60 seconds is killed and returned with exitCode -1 and no output,
    // which fails any comparison with a real exit code.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // stdout and stderr are read only after the process has ended, so each holds the complete
    // output of the run.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Wraps a simulated station at the given loopback address; readBack picks how the simulated memory
// answers firmware read-back, BlockModulo unless a test asks for another mode.
struct Device {
    explicit Device(const char *address, SimLoggerMemory::ReadBack readBack = SimLoggerMemory::ReadBack::BlockModulo)
        : station(LoggerTest::stationAt(address, readBack))
    {
    }
    QStringList host() const
    {
        // Connection arguments for the CLI. The port sits at index 3, which several tests
        // overwrite with the next port (or 1 when the station's port is 65535) so that no station
        // listens there.
        return {QStringLiteral("--host"), station.address().toString(), QStringLiteral("--port"),
                QString::number(station.tcpPort()), QStringLiteral("--timeout"), QStringLiteral("1500")};
    }
    SimLoggerStation station;
};

// size bytes of a running pattern from address 0, then the end record.
QByteArray hexFile(int size)
{
    // Builds Intel HEX text in 32-byte data records. At every 64 KiB boundary, address 0 included,
    // it first emits an extended linear address record (type 4) holding the upper 16 bits, e.g. at
    // = 0x10000 gives 0001. For 0x40 bytes the lines are: address record, data at 0000, data at
    // 0020, end record, so the third line starts with :20002000, the text the refusal cases edit.
    QByteArray file;
    for (int at = 0; at < size; at += 32) {
        if (at % 0x10000 == 0)
            file += hexRecord(4, 0, QByteArray::fromHex(QByteArray::number(at >> 16, 16).rightJustified(4, '0')));
        QByteArray data;
        // Each byte is (address * 13 + 1) cut to 8 bits; the last record is shorter when size is
        // not a multiple of 32.
        for (int i = 0; i < qMin(32, size - at); ++i)
            data += char((at + i) * 13 + 1);
        file += hexRecord(0, at & 0xFFFF, data);
    }
    return file + hexRecord(1, 0, {});
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // The path is returned whether or not the open succeeded, so callers always get a name to pass
    // to --hex.
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace

// Each slot starts its own Device, runs the CLI as a separate process and checks stdout, stderr,
// the exit code and what the station recorded.
class TestLoggerCli final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void discover()
    {
        Device d("127.0.0.71");
        // Discovery is aimed at the station's own address and discovery port rather than a real
        // broadcast; stdout must hold one JSON line per device found, here exactly one.
        const Run r = cli({QStringLiteral("discover"), QStringLiteral("--broadcast"), d.station.address().toString(),
                           QStringLiteral("--discovery-port"), QString::number(d.station.discoveryPort()),
                           QStringLiteral("--seconds"), QStringLiteral("1")});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        const QJsonObject device = QJsonDocument::fromJson(lines.first()).object();
        QCOMPARE(device.value(QStringLiteral("mac")).toString(), QStringLiteral("00:50:C2:A1:B2:C3"));
        QCOMPARE(device.value(QStringLiteral("ip")).toString(), QStringLiteral("127.0.0.71"));
        QCOMPARE(device.value(QStringLiteral("mask")).toString(), QStringLiteral("255.0.0.0"));
        QCOMPARE(device.value(QStringLiteral("gateway")).toString(), QStringLiteral("127.0.0.0"));
    }

    void stateAndDownload()
    {
        Device d("127.0.0.72");
        QList<QByteArray> records;
        QStringList expected;
        // Twenty events one hour apart with increasing codes; each expected line is what EventLine
        // formats for the same bytes, numbered from 1.
        for (int i = 0; i < 20; ++i) {
            records << SimLoggerMemory::eventRecord(QDateTime(QDate(2026, 5, 1), QTime(10, 0)).addSecs(i * 3600), 0x10A1B2C3u + quint32(i),
                                                    0x01020304u, i % 2);
            expected << EventLine::format(i + 1, *EventRecord::fromBytes(records.last()));
        }
        records << QByteArray::fromHex("0000001E020000" "1000000F" "00000000" "00"); // 30 February 2000
        expected << QStringLiteral("   21 29.02.2000 00:00:00   1000000F  00:00:00:00:  00");
        d.station.memory().setEvents(records);
        // Frames are cleared so the comparison below holds only what the state and download runs
        // sent.
        d.station.memory().clearFrames();

        const Run state = cli(QStringList{QStringLiteral("state")} + d.host());
        QCOMPARE(state.exitCode, 0);
        QCOMPARE(state.json().value(QStringLiteral("count")).toInt(), 21);
        // Only the format of the reported clock is checked, not a particular time.
        QVERIFY(QDateTime::fromString(state.json().value(QStringLiteral("clock")).toString(),
                                      QStringLiteral("dd.MM.yyyy HH:mm:ss")).isValid());

        const Run download = cli(QStringList{QStringLiteral("download")} + d.host());
        QCOMPARE(download.exitCode, 0);
        QCOMPARE(QString::fromUtf8(download.out), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // Across both runs exactly four frames arrive, in this order: two state requests, then
        // reads of pages 2 and 3 only.
        QCOMPARE(d.station.memory().frames(), (QList<QByteArray>{LoggerFrames::state(), LoggerFrames::state(),
                                                                  LoggerFrames::readPage(2), LoggerFrames::readPage(3)}));
    }

    // The frames of the device link go to the trace file, one line per burst.
    void traceRecordsFrames()
    {
        Device d("127.0.0.113");
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        const Run r = cli(QStringList{QStringLiteral("state"), QStringLiteral("--trace"), trace} + d.host());
        QCOMPARE(r.exitCode, 0);
        QFile file(trace);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.value(0).startsWith("tavrel-cli link trace, time 0 = "));
        QVERIFY2(lines.value(1).endsWith(" --  connected to 127.0.0.113:" + QByteArray::number(d.station.tcpPort()) + "\r"),
                 lines.value(1).constData());
        QVERIFY2(lines.value(2).endsWith(" TX  04 00 05 00  |....|\r"), lines.value(2).constData());
        QVERIFY2(lines.value(3).contains(" RX  0F 00 05 00 "), lines.value(3).constData());
    }

    void exportWithNames()
    {
        Device d("127.0.0.73");
        const QString sample = QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.tvd"));
        const DataFile::ReadResult file = DataFile::read(sample, QDir(TestPaths::dataDir()).filePath(QStringLiteral("Rx.def")),
                                                         false, ReceiverType{});
        QVERIFY(file.ok);
        // Record 1 of the sample data file supplies a button and a code in hex; the event puts the
        // button in the top four bits and ORs the code below it, so the export can match the event
        // to that record's names.
        const UserRecord &first = file.records.at(1);
        const quint32 event = (quint32(first.button.toUInt(nullptr, 16)) << 28) | first.code.toUInt(nullptr, 16);
        d.station.memory().setEvents({SimLoggerMemory::eventRecord(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), event, 0, 1)});
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("events.xls"));
        const Run r = cli(QStringList{QStringLiteral("export"), QStringLiteral("--data"), sample, QStringLiteral("-o"), out} + d.host());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.json().value(QStringLiteral("events")).toInt(), 1);
        QFile xls(out);
        QVERIFY(xls.open(QIODevice::ReadOnly));
        const QByteArray content = xls.readAll();
        // The export is a SYLK sheet with texts in code page 1250: row 2 column 9 must hold the
        // matched record's user1 text, row 2 column 6 the Czech text Slabá baterie, and row 1
        // column 3 a header.
        QVERIFY(content.contains("C;Y2;X9;K\"" + Cp1250::encode(first.user1) + "\""));
        QVERIFY(content.contains("C;Y2;X6;K\"" + Cp1250::encode(QStringLiteral("Slabá baterie")) + "\""));
        QVERIFY(content.contains("C;Y1;X3;K\"RF k" + Cp1250::encode(QStringLiteral("ód")) + "\""));
    }

    void eraseAndClock()
    {
        Device d("127.0.0.74");
        d.station.memory().fillEvents(5, QDateTime::currentDateTime());
        const Run erase = cli(QStringList{QStringLiteral("erase")} + d.host());
        QCOMPARE(erase.exitCode, 0);
        // After erase the reported count is 0, exactly one erase was done and exactly one
        // EraseEvents frame was sent.
        QCOMPARE(erase.json().value(QStringLiteral("count")).toInt(), 0);
        QCOMPARE(d.station.memory().eraseCount(), 1);
        QCOMPARE(d.station.memory().frames(LoggerFrames::EraseEvents).size(), 1);

        // The clock is set one second before a new year, so by the time the device clock is read
        // back it may already show the next year; both prefixes are accepted.
        const Run clock = cli(QStringList{QStringLiteral("clock"), QStringLiteral("--at"), QStringLiteral("2026-12-31 23:59:59")}
                              + d.host());
        QCOMPARE(clock.exitCode, 0);
        // Only the SetClock frame is compared, byte for byte, with the fixed frame expected for
        // that time.
        QCOMPARE(d.station.memory().frames(LoggerFrames::SetClock), QList<QByteArray>{QByteArray::fromHex("0A0004003B3B171F0C1A")});
        QVERIFY2(clock.json().value(QStringLiteral("clock")).toString().startsWith(QStringLiteral("31.12.2026 23:59:5"))
                     || clock.json().value(QStringLiteral("clock")).toString().startsWith(QStringLiteral("01.01.2027 00:00:0")),
                 clock.out.constData());
    }

    void configAndMac()
    {
        Device d("127.0.0.75");
        const Run config = cli(QStringList{QStringLiteral("config"), QStringLiteral("--mask"), QStringLiteral("255.255.0.0"),
                                           QStringLiteral("--ntp"), QStringLiteral("10.1.2.3"), QStringLiteral("--filter"),
                                           QStringLiteral("1")}
                               + d.host());
        QCOMPARE(config.exitCode, 0);
        QCOMPARE(config.json().value(QStringLiteral("ip")).toString(), QStringLiteral("127.0.0.75"));
        // QTRY_COMPARE polls, giving the station time to process the apply frame before the count
        // is taken.
        QTRY_COMPARE(d.station.memory().applyCount(), 1);
        // The page is read back before the device is told to apply it.
        QCOMPARE(d.station.memory().frames().mid(1),
                 (QList<QByteArray>{d.station.memory().frames(LoggerFrames::WritePage).value(0), LoggerFrames::readPage(0),
                                    LoggerFrames::apply()}));
        QCOMPARE(d.station.memory().frames(LoggerFrames::WritePage),
                 QList<QByteArray>{QByteArray::fromHex("1F00030000000000" "4B00007F" "0000FFFF" "0000007F" "0302010A" "0100"
                                                       "0000000000")});

        const Run mac = cli(QStringList{QStringLiteral("mac"), QStringLiteral("--mac"), QStringLiteral("0a:1B:2c:3D:4e:5F")} + d.host());
        QCOMPARE(mac.exitCode, 0);
        // The MAC is given in mixed case and reported in upper case; the apply count reaching 2
        // shows the second write was applied as well.
        QCOMPARE(mac.json().value(QStringLiteral("mac")).toString(), QStringLiteral("0A:1B:2C:3D:4E:5F"));
        QTRY_COMPARE(d.station.memory().applyCount(), 2);
        QCOMPARE(d.station.memory().frames(LoggerFrames::WritePage).value(1), QByteArray::fromHex("0E00030000000100" "0A1B2C3D4E5F"));
    }

    // A write is done only when the page read back holds it; a device that
    // never confirms it, or a connection gone before, is a failure (exit 2)
    // and nothing is printed as written.
    void unconfirmedWrites_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QStringList mac{QStringLiteral("mac"), QStringLiteral("--mac"), QStringLiteral("0a:1B:2c:3D:4e:5F")};
        const QStringList config{QStringLiteral("config"), QStringLiteral("--filter"), QStringLiteral("1")};
        // Messages are in Czech, the default language of cli().
        QTest::newRow("mac, silent device") << mac << QStringLiteral("silent") << QStringLiteral("Zařízení neodpovídá.");
        QTest::newRow("config, device gone after the read") << config << QStringLiteral("drop")
                                                            << QStringLiteral("Spojení se nezdařilo.");
    }

    void unconfirmedWrites()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, fault);
        Device d("127.0.0.114");
        // silent makes the station answer nothing; drop cuts the connection after one reply, which
        // is the read that comes before the write.
        if (fault == QStringLiteral("silent"))
            d.station.setSilent(true);
        else
            d.station.setDropAfterReplies(1);
        const Run r = cli(args + d.host());
        QCOMPARE(r.exitCode, 2);
        QTEST(QString::fromUtf8(r.err).trimmed(), "message");
        // A failed write leaves stdout empty, so no JSON result is printed as if the write had
        // been done.
        QVERIFY(r.out.isEmpty());
    }

    void firmware_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("readBack");
        // A three-block image and the full 0x1C000-byte image, each against a different read-back
        // mode of the simulated memory.
        QTest::newRow("small image, block modulo") << 0x300 << int(SimLoggerMemory::ReadBack::BlockModulo);
        QTest::newRow("full image, page address") << 0x1C000 << int(SimLoggerMemory::ReadBack::PageAddress);
    }

    void firmware()
    {
        QFETCH(int, size);
        QFETCH(int, readBack);
        Device d("127.0.0.76", SimLoggerMemory::ReadBack(readBack));
        QTemporaryDir dir;
        const Run r = cli(QStringList{QStringLiteral("firmware"), QStringLiteral("--hex"),
                                      writeFile(dir, QStringLiteral("fw.hex"), hexFile(size))}
                          + d.host());
        QCOMPARE(r.exitCode, 0);
        // One more than the number of 256-byte blocks the image fills: 0x300 = 768 gives (767 +
        // 255) / 256 + 1 = 3 + 1 = 4, and 0x1C000 gives 448 + 1 = 449.
        const int blocks = (size - 1 + 255) / 256 + 1;
        QCOMPARE(r.json().value(QStringLiteral("blocks")).toInt(), blocks);
        // Progress goes to stderr, one line per block written and per block verified; the last
        // verify line names block blocks - 1.
        QVERIFY(r.err.contains("wr block 0\n"));
        QVERIFY(r.err.contains("vverify block " + QByteArray::number(blocks - 1) + "\n"));
        // Polls until the station has seen the end of the firmware transfer before its memory is
        // read.
        QTRY_VERIFY(d.station.memory().firmwareEnded());
        const QByteArray device = d.station.memory().firmware(blocks);
        QCOMPARE(device.size(), blocks * 256);
        QByteArray expected;
        // The same pattern hexFile writes, masked to a byte.
        for (int i = 0; i < size; ++i)
            expected += char((i * 13 + 1) & 0xFF);
        // Bytes 20-23 carry the vector checksum instead of the file's bytes.
        QCOMPARE(device.left(20), expected.left(20));
        QCOMPARE(device.mid(24, size - 24), expected.mid(24));
        // The part of the last block beyond the image must read 0xFF; for 0x300 that is 1024 - 768
        // = 256 bytes.
        QCOMPARE(device.mid(size), QByteArray(blocks * 256 - size, char(0xFF)));
    }

    // A file straight from a build carries the device's own area (loader,
    // configuration words) above 1C000h: those bytes are left out, the user is
    // told before anything is sent, and the rest is uploaded.
    void firmwareLeavesOutTheDeviceArea()
    {
        Device d("127.0.0.115");
        QTemporaryDir dir;
        QByteArray file = hexFile(0x300);
        // The end record is removed so the extra records come before it.
        file.chop(hexRecord(1, 0, {}).size());
        // 32 bytes at 0x1C000 (address record 0001, offset C000) and 16 bytes at 0x300000 (address
        // record 0030): 32 + 16 = 48 bytes left out.
        file += hexRecord(4, 0, QByteArray::fromHex("0001")) + hexRecord(0, 0xC000, QByteArray(32, 0x11))
            + hexRecord(4, 0, QByteArray::fromHex("0030")) + hexRecord(0, 0, QByteArray(16, 0x22)) + hexRecord(1, 0, {});
        const Run r = cli(QStringList{QStringLiteral("firmware"), QStringLiteral("--hex"), writeFile(dir, QStringLiteral("fw.hex"), file)}
                          + d.host());
        QCOMPARE(r.exitCode, 0);
        // Said first, before the first block went out.
        QVERIFY2(r.err.startsWith(QStringLiteral("Vynecháno 48 bajtů od adresy 1C000h: patří do vlastní oblasti zařízení "
                                                 "(zavaděč, konfigurace).\nwr block 0\n")
                                      .toUtf8()),
                 r.err.constData());
        QCOMPARE(r.json().value(QStringLiteral("leftOutBytes")).toInt(), 48);
        // What remains is the same 0x300-byte image as in firmware(), hence 4 blocks and 4 writes.
        QCOMPARE(r.json().value(QStringLiteral("blocks")).toInt(), 4);
        QTRY_VERIFY(d.station.memory().firmwareEnded());
        QCOMPARE(d.station.memory().firmwareWrites(), 4);
        const QByteArray device = d.station.memory().firmware(4);
        // From byte 24 on, past the checksum bytes, the device holds the image's pattern.
        for (int i = 24; i < 0x300; ++i)
            QCOMPARE(quint8(device.at(i)), quint8(i * 13 + 1));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("hex"); // written to the file that --hex names, when given
        // Exit 1 marks a bad command line, checked without a message; exit 4 marks a HEX file the
        // CLI will not use, checked with its exact message.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        // No --host: refusals() adds the host arguments to every row except a bare state.
        QTest::newRow("no host") << QStringList{QStringLiteral("state")} << QByteArray() << 1 << QString();
        QTest::newRow("bad MAC") << QStringList{QStringLiteral("mac"), QStringLiteral("--mac"), QStringLiteral("0a:1b")}
                                 << QByteArray() << 1 << QString();
        QTest::newRow("bad filter") << QStringList{QStringLiteral("config"), QStringLiteral("--filter"), QStringLiteral("2")}
                                    << QByteArray() << 1 << QString();
        QByteArray badSum = hexFile(0x40);
        // Changes the record type byte in the header of the third line, so that line's checksum no
        // longer matches.
        badSum.replace(":20002000", ":20002001");
        QTest::newRow("HEX checksum") << QStringList{QStringLiteral("firmware")} << badSum << 4
                                      << QStringLiteral("Chybný kontrolní součet na řádku 3.");
        // Address record 0002 puts the single data byte at 0x20000, inside the device's own area,
        // which leaves nothing to upload.
        QTest::newRow("HEX with data only in the device's area")
            << QStringList{QStringLiteral("firmware")}
            << QByteArray(hexRecord(4, 0, QByteArray::fromHex("0002")) + hexRecord(0, 0, "\x01") + hexRecord(1, 0, {})) << 4
            << QStringLiteral("Soubor neobsahuje správná data !\n"
                              "Vynecháno 1 bajtů od adresy 20000h: patří do vlastní oblasti zařízení (zavaděč, konfigurace).");
        QTest::newRow("HEX with a byte-order mark") << QStringList{QStringLiteral("firmware")} << "\xEF\xBB\xBF" + hexFile(0x40) << 4
                                                    << QStringLiteral("Řádek 1 není záznam HEX souboru.");
        QTest::newRow("HEX with a stray character") << QStringList{QStringLiteral("firmware")}
                                                    << QByteArray(hexFile(0x40)).replace("\n:20002000", "\n#:20002000") << 4
                                                    << QStringLiteral("Řádek 3 není záznam HEX souboru.");
        QTest::newRow("HEX with a record after the end") << QStringList{QStringLiteral("firmware")}
                                                         << hexFile(0x40) + hexRecord(0, 0x40, "\x01") << 4
                                                         << QStringLiteral("Řádek 5 následuje za záznamem konce dat.");
        QTest::newRow("HEX without data") << QStringList{QStringLiteral("firmware")} << hexRecord(1, 0, {}) << 4
                                          << QStringLiteral("Soubor neobsahuje správná data !");
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, hex);
        Device d("127.0.0.77");
        QTemporaryDir dir;
        if (!hex.isEmpty())
            args << QStringLiteral("--hex") << writeFile(dir, QStringLiteral("fw.hex"), hex);
        // The no-host row is the only one starting with state; every other row is given the
        // station's address, so a zero connection count shows the refusal came before any connect.
        if (args.first() != QStringLiteral("state"))
            args << d.host();
        const Run r = cli(args);
        QTEST(r.exitCode, "exitCode");
        QFETCH(QString, message);
        if (!message.isEmpty())
            QCOMPARE(QString::fromUtf8(r.err).trimmed(), message);
        // Nothing reached the device.
        QCOMPARE(d.station.connectionCount(), 0);
        QVERIFY(r.out.isEmpty());
    }

    // A FIFO named as the HEX file is refused at once instead of waiting for a writer.
    void firmwareFromFifo()
    {
        Device d("127.0.0.116");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fw.hex"));
        // mkfifo creates a named pipe with no writer, so opening it for reading would block; the
        // CLI must refuse it by its file type, with exit 4 and no connection to the station.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const Run r = cli(QStringList{QStringLiteral("firmware"), QStringLiteral("--hex"), path} + d.host());
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(QString::fromUtf8(r.err).trimmed(), QStringLiteral("Soubor nelze otevřít! - %1 is not a regular file").arg(path));
        QCOMPARE(d.station.connectionCount(), 0);
    }

    // A time field of 100 or more is cut to two characters in the line, which
    // may read as a valid time: the export keeps such a time as text.
    void exportCutTimes_data()
    {
        QTest::addColumn<QByteArray>("clock"); // seconds, minutes, hours, day, month, year - 2000
        QTest::addColumn<QString>("listed");
        QTest::addColumn<bool>("dateTime");
        // Only this row is a real time, so only it is exported as a date-time.
        QTest::newRow("real time") << QByteArray::fromHex("050403020114") << QStringLiteral("02.01.2020 03:04:05") << true;
        // An out-of-range field keeps only its first two digits in the listing: 123 hours lists as
        // 12, 100 minutes as 10, 255 seconds as 25; 24 hours stays 24, which is not a valid time
        // either.
        QTest::newRow("hours 123") << QByteArray::fromHex("0504" "7B" "020114") << QStringLiteral("02.01.2020 12:04:05") << false;
        QTest::newRow("minutes 100") << QByteArray::fromHex("05" "64" "03020114") << QStringLiteral("02.01.2020 03:10:05") << false;
        QTest::newRow("seconds 255") << QByteArray::fromHex("FF" "0403020114") << QStringLiteral("02.01.2020 03:04:25") << false;
        QTest::newRow("hours 24") << QByteArray::fromHex("0504" "18" "020114") << QStringLiteral("02.01.2020 24:04:05") << false;
    }

    void exportCutTimes()
    {
        QFETCH(QByteArray, clock);
        QFETCH(QString, listed);
        Device d("127.0.0.117");
        // One event: the clock field followed by the same remaining bytes as the raw record in
        // stateAndDownload.
        d.station.memory().setEvents({clock + QByteArray::fromHex("00" "1000000F" "00000000" "00")});
        const Run download = cli(QStringList{QStringLiteral("download")} + d.host());
        QCOMPARE(download.exitCode, 0);
        // Each download line starts with a five-character index and a space, so the date and time
        // take characters 6 to 24.
        QCOMPARE(QString::fromUtf8(download.out).mid(6, 19), listed);

        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("events.xls"));
        const Run r = cli(QStringList{QStringLiteral("export"), QStringLiteral("-o"), out} + d.host());
        QCOMPARE(r.exitCode, 0);
        QFile xls(out);
        QVERIFY(xls.open(QIODevice::ReadOnly));
        const QByteArray content = xls.readAll();
        // The time cell of the event: a date-time (format 27) or a text cell.
        const qsizetype at = content.indexOf(";Y2;X2 ");
        QVERIFY(at > 0);
        // The cell is read from the start of the line holding the format record for Y2 X2 and runs
        // into the C record after it: format P27 with a number for a date-time, or P0 with the
        // listed text in quotes.
        const QByteArray cell = content.mid(content.lastIndexOf('\n', at) + 1, 60);
        QFETCH(bool, dateTime);
        if (dateTime)
            QVERIFY2(cell.startsWith("F;P27;FG0R;SM5;Y2;X2 \r\nC;Y2;X2;K4.38"), cell.constData());
        else
            QVERIFY2(cell.startsWith("F;P0;FG0R;SM5;Y2;X2 \r\nC;Y2;X2;K\"" + listed.toLatin1() + "\""), cell.constData());
    }

    // English asked for: the catalogue is looked for in the data folder and
    // beside the program; a run that finds none says so and stays Czech.
    void englishCatalogue_data()
    {
        QTest::addColumn<bool>("besideProgram");
        QTest::newRow("beside the program only") << true;
        QTest::newRow("nowhere") << false;
    }

    void englishCatalogue()
    {
        QFETCH(bool, besideProgram);
        // Data files without the catalogue, as --dir names them.
        QTemporaryDir data;
        // vlxlog_en.qm is not among the copied files, so the data folder never holds the English
        // catalogue.
        for (const char *name : {"Rx.def", "Tx.def", "US.lng", "CZ.lng", "RxFncUS.def", "RxFncCZ.def"})
            QFile::copy(QDir(TestPaths::dataDir()).filePath(QLatin1String(name)), data.filePath(QLatin1String(name)));
        QString program;
        // The folder for a second program is created inside the built program's folder, so a hard
        // link to it stays on the same disk; a plain copy is used when linking fails.
        QTemporaryDir programDir(QDir(TestPaths::dataDir()).filePath(QStringLiteral("cli-XXXXXX")));
        // With besideProgram the built program runs from its own folder; otherwise the linked copy
        // runs from a folder without the catalogue.
        if (!besideProgram) {
            // The same program in a folder of its own (linked: the build folder is on the same disk).
            program = programDir.filePath(QStringLiteral("tavrel-cli"));
            const QByteArray from = QFile::encodeName(QDir(TestPaths::dataDir()).filePath(QStringLiteral("tavrel-cli")));
            QVERIFY(::link(from.constData(), QFile::encodeName(program).constData()) == 0
                    || QFile::copy(QString::fromLocal8Bit(from), program));
        }
        Device d("127.0.0.118");
        QStringList host = d.host();
        // A port nobody listens on makes the run fail at connect, so the language shows in the
        // failure message.
        host[3] = QString::number(d.station.tcpPort() == 65535 ? 1 : d.station.tcpPort() + 1);
        const Run r = cli(QStringList{QStringLiteral("state")} + host, QStringLiteral("US"), data.path(), program);
        QCOMPARE(r.exitCode, 2);
        const QStringList err = QString::fromUtf8(r.err).trimmed().split(QLatin1Char('\n'));
        // Catalogue found: only the English failure. None found: a line naming the searched
        // folders, the data folder first, then the failure in Czech.
        if (besideProgram) {
            QCOMPARE(err, QStringList{QStringLiteral("Connection failed.")});
        } else {
            QCOMPARE(err.size(), 2);
            QVERIFY2(err.first().startsWith(QStringLiteral("vlxlog_en.qm is in none of ") + QDir::cleanPath(data.path())),
                     qPrintable(err.first()));
            QCOMPARE(err.last(), QStringLiteral("Spojení se nezdařilo."));
        }
    }

    void linkFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // The drop row expects two lines: the link error, then how many records were read before
        // the connection went.
        QTest::newRow("nobody listens") << QStringLiteral("none") << QStringLiteral("Spojení se nezdařilo.");
        QTest::newRow("silent device") << QStringLiteral("silent") << QStringLiteral("Zařízení neodpovídá.");
        QTest::newRow("drop mid-download") << QStringLiteral("drop")
                                           << QStringLiteral("Spojení se nezdařilo.\nStahování nebylo dokončeno: načteno 16 z 40 záznamů.");
    }

    void englishMessages()
    {
        Device d("127.0.0.79");
        QStringList host = d.host();
        // With the default data folder and the US language, the connection failure comes out in
        // English.
        host[3] = QString::number(d.station.tcpPort() == 65535 ? 1 : d.station.tcpPort() + 1);
        const Run r = cli(QStringList{QStringLiteral("state")} + host, QStringLiteral("US"));
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(QString::fromUtf8(r.err).trimmed(), QStringLiteral("Connection failed."));
    }

    void linkFailures()
    {
        QFETCH(QString, fault);
        Device d("127.0.0.78");
        // 40 events to download; the drop fault cuts the connection after two replies, so the
        // download stops part-way through.
        d.station.memory().fillEvents(40, QDateTime::currentDateTime());
        QStringList host = d.host();
        if (fault == QStringLiteral("none"))
            host[3] = QString::number(d.station.tcpPort() == 65535 ? 1 : d.station.tcpPort() + 1);
        else if (fault == QStringLiteral("silent"))
            d.station.setSilent(true);
        else
            d.station.setDropAfterReplies(2);
        const Run r = cli(QStringList{QStringLiteral("download")} + host);
        QCOMPARE(r.exitCode, 2);
        QTEST(QString::fromUtf8(r.err).trimmed(), "message");
        // A partial download is never printed as if it were the memory.
        QVERIFY(r.out.isEmpty());
    }
};

// Runs the test class under a QCoreApplication without a GUI; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLoggerCli)
#include "tst_loggercli.moc"
