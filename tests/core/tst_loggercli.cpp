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

namespace {

using LoggerTest::hexRecord;

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

Run cli(const QStringList &args, const QString &language = QStringLiteral("CZ"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(QDir(TestPaths::dataDir()).filePath(QStringLiteral("tavrel-cli")),
            QStringList{QStringLiteral("--dir"), TestPaths::dataDir(), QStringLiteral("--lang"), language,
                        QStringLiteral("logger")}
                + args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

struct Device {
    explicit Device(const char *address, SimLoggerMemory::ReadBack readBack = SimLoggerMemory::ReadBack::BlockModulo)
        : station(LoggerTest::stationAt(address, readBack))
    {
    }
    QStringList host() const
    {
        return {QStringLiteral("--host"), station.address().toString(), QStringLiteral("--port"),
                QString::number(station.tcpPort()), QStringLiteral("--timeout"), QStringLiteral("1500")};
    }
    SimLoggerStation station;
};

QByteArray hexFile(int size)
{
    QByteArray file;
    for (int at = 0; at < size; at += 32) {
        if (at % 0x10000 == 0)
            file += hexRecord(4, 0, QByteArray::fromHex(QByteArray::number(at >> 16, 16).rightJustified(4, '0')));
        QByteArray data;
        for (int i = 0; i < qMin(32, size - at); ++i)
            data += char((at + i) * 13 + 1);
        file += hexRecord(0, at & 0xFFFF, data);
    }
    return file + hexRecord(1, 0, {});
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace

class TestLoggerCli final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void discover()
    {
        Device d("127.0.0.71");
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
        for (int i = 0; i < 20; ++i) {
            records << SimLoggerMemory::eventRecord(QDateTime(QDate(2026, 5, 1), QTime(10, 0)).addSecs(i * 3600), 0x10A1B2C3u + quint32(i),
                                                    0x01020304u, i % 2);
            expected << EventLine::format(i + 1, *EventRecord::fromBytes(records.last()));
        }
        records << QByteArray::fromHex("0000001E020000" "1000000F" "00000000" "00"); // 30 February 2000
        expected << QStringLiteral("   21 29.02.2000 00:00:00   1000000F  00:00:00:00:  00");
        d.station.memory().setEvents(records);
        d.station.memory().clearFrames();

        const Run state = cli(QStringList{QStringLiteral("state")} + d.host());
        QCOMPARE(state.exitCode, 0);
        QCOMPARE(state.json().value(QStringLiteral("count")).toInt(), 21);
        QVERIFY(QDateTime::fromString(state.json().value(QStringLiteral("clock")).toString(),
                                      QStringLiteral("dd.MM.yyyy HH:mm:ss")).isValid());

        const Run download = cli(QStringList{QStringLiteral("download")} + d.host());
        QCOMPARE(download.exitCode, 0);
        QCOMPARE(QString::fromUtf8(download.out), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QCOMPARE(d.station.memory().frames(), (QList<QByteArray>{LoggerFrames::state(), LoggerFrames::state(),
                                                                  LoggerFrames::readPage(2), LoggerFrames::readPage(3)}));
    }

    void exportWithNames()
    {
        Device d("127.0.0.73");
        const QString sample = QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.tvd"));
        const DataFile::ReadResult file = DataFile::read(sample, QDir(TestPaths::dataDir()).filePath(QStringLiteral("Rx.def")),
                                                         false, ReceiverType{});
        QVERIFY(file.ok);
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
        QCOMPARE(erase.json().value(QStringLiteral("count")).toInt(), 0);
        QCOMPARE(d.station.memory().eraseCount(), 1);
        QCOMPARE(d.station.memory().frames(LoggerFrames::EraseEvents).size(), 1);

        const Run clock = cli(QStringList{QStringLiteral("clock"), QStringLiteral("--at"), QStringLiteral("2026-12-31 23:59:59")}
                              + d.host());
        QCOMPARE(clock.exitCode, 0);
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
        QTRY_COMPARE(d.station.memory().applyCount(), 1);
        QCOMPARE(d.station.memory().frames(LoggerFrames::WritePage),
                 QList<QByteArray>{QByteArray::fromHex("1F00030000000000" "4B00007F" "0000FFFF" "0000007F" "0302010A" "0100"
                                                       "0000000000")});

        const Run mac = cli(QStringList{QStringLiteral("mac"), QStringLiteral("--mac"), QStringLiteral("0a:1B:2c:3D:4e:5F")} + d.host());
        QCOMPARE(mac.exitCode, 0);
        QCOMPARE(mac.json().value(QStringLiteral("mac")).toString(), QStringLiteral("0A:1B:2C:3D:4E:5F"));
        QTRY_COMPARE(d.station.memory().applyCount(), 2);
        QCOMPARE(d.station.memory().frames(LoggerFrames::WritePage).value(1), QByteArray::fromHex("0E00030000000100" "0A1B2C3D4E5F"));
    }

    void firmware_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("readBack");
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
        const int blocks = (size - 1 + 255) / 256 + 1;
        QCOMPARE(r.json().value(QStringLiteral("blocks")).toInt(), blocks);
        QVERIFY(r.err.contains("wr block 0\n"));
        QVERIFY(r.err.contains("vverify block " + QByteArray::number(blocks - 1) + "\n"));
        QTRY_VERIFY(d.station.memory().firmwareEnded());
        const QByteArray device = d.station.memory().firmware(blocks);
        QCOMPARE(device.size(), blocks * 256);
        QByteArray expected;
        for (int i = 0; i < size; ++i)
            expected += char((i * 13 + 1) & 0xFF);
        // Bytes 20-23 carry the vector checksum instead of the file's bytes.
        QCOMPARE(device.left(20), expected.left(20));
        QCOMPARE(device.mid(24, size - 24), expected.mid(24));
        QCOMPARE(device.mid(size), QByteArray(blocks * 256 - size, char(0xFF)));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("hex"); // written to the file that --hex names, when given
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        QTest::newRow("no host") << QStringList{QStringLiteral("state")} << QByteArray() << 1 << QString();
        QTest::newRow("bad MAC") << QStringList{QStringLiteral("mac"), QStringLiteral("--mac"), QStringLiteral("0a:1b")}
                                 << QByteArray() << 1 << QString();
        QTest::newRow("bad filter") << QStringList{QStringLiteral("config"), QStringLiteral("--filter"), QStringLiteral("2")}
                                    << QByteArray() << 1 << QString();
        QByteArray badSum = hexFile(0x40);
        badSum.replace(":20002000", ":20002001");
        QTest::newRow("HEX checksum") << QStringList{QStringLiteral("firmware")} << badSum << 4
                                      << QStringLiteral("Chybný kontrolní součet na řádku 3.");
        QTest::newRow("HEX outside") << QStringList{QStringLiteral("firmware")}
                                     << QByteArray(hexRecord(4, 0, QByteArray::fromHex("0002")) + hexRecord(0, 0, "\x01") + hexRecord(1, 0, {}))
                                     << 4 << QStringLiteral("Adresa mimo paměť zařízení na řádku 2.");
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

    void linkFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("nobody listens") << QStringLiteral("none") << QStringLiteral("Spojení se nezdařilo.");
        QTest::newRow("silent device") << QStringLiteral("silent") << QStringLiteral("Zařízení neodpovídá.");
        QTest::newRow("drop mid-download") << QStringLiteral("drop")
                                           << QStringLiteral("Spojení se nezdařilo.\nStahování nebylo dokončeno: načteno 16 z 40 záznamů.");
    }

    void englishMessages()
    {
        Device d("127.0.0.79");
        QStringList host = d.host();
        host[3] = QString::number(d.station.tcpPort() == 65535 ? 1 : d.station.tcpPort() + 1);
        const Run r = cli(QStringList{QStringLiteral("state")} + host, QStringLiteral("US"));
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(QString::fromUtf8(r.err).trimmed(), QStringLiteral("Connection failed."));
    }

    void linkFailures()
    {
        QFETCH(QString, fault);
        Device d("127.0.0.78");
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

QTEST_GUILESS_MAIN(TestLoggerCli)
#include "tst_loggercli.moc"
