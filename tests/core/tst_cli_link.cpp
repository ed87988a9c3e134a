/*
 * Runs the tavrel-cli executable as a child process against simulated receivers and checks its
 * exit codes, its JSON on stdout, its messages on stderr, and the files it writes or leaves alone.
 * Each test builds a SimReceiver from a preset and exposes it on loopback TCP through Rig or on a
 * pseudo-terminal through SimPty. It then runs the CLI with cli() or startCli() and reads the
 * simulator's stats, memory, password, relays or record log to see what actually crossed the link.
 * The tests expect exit 0 on success, 1 for usage errors, 2 for link failures, 3 when the receiver
 * refuses or reports busy, and 4 for file errors. Expected messages come from the US language
 * table in the same data directory the CLI is given, so both sides read the same texts.
 */
#include "model/datafile.h"
#include "model/recordcodec.h"
#include "model/rxdefinitions.h"
#include "model/textfile.h"
#include "settings/languagetable.h"
#include "sim/simdatafileimage.h"
#include "sim/simpresets.h"
#include "sim/simpty.h"
#include "sim/simreceiver.h"
#include "sim/simrecord.h"
#include "sim/simtcpserver.h"
#include "support/fifotrap.h"
#include "support/testpaths.h"
#include "support/tinydisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Address that every simulated server binds to; the --tcp strings built below spell the same
// address out as text, so the two must stay in step.
const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));

// Outcome of one CLI run. exitCode stays -1 when the run hit its timeout and was killed, and
// becomes -2 when the process crashed, so neither can pass for a real exit code.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QProcessEnvironment cliEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The C locale keeps system error texts, such as the no-space message traceOntoFullDisk
    // expects, in their untranslated form.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return env;
}

void startCli(QProcess &p, const QStringList &args)
{
    p.setProcessEnvironment(cliEnvironment());
    // Every run gets the data directory and the US language as a fixed prefix, so its messages can
    // be checked against languageText(); the subcommand and its options follow.
    p.start(QDir(TestPaths::dataDir()).filePath(QStringLiteral("tavrel-cli")),
            QStringList{QStringLiteral("--dir"), TestPaths::dataDir(), QStringLiteral("--lang"), QStringLiteral("US")}
                + args);
}

Run cli(const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    startCli(p, args);
    Run r;
    // On timeout the process is killed and reaped so no child outlives the test, and the default
    // Run with exit code -1 is returned, which fails any exit-code comparison.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    // Both streams are read only after the process ended, so they hold its complete output.
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString languageText(int entry)
{
    // A fresh table is built per call and loaded with US, the language the CLI is started with, so
    // expected messages follow any edit of the language file.
    LanguageTable table{AppPaths(TestPaths::dataDir())};
    table.loadLanguage(QStringLiteral("US"));
    return table.text(entry);
}

SimPreset preset(const QString &typeId)
{
    const std::optional<SimPreset> p = SimPresets::find(TestPaths::dataDir(), typeId);
    // An unknown typeId yields a default-constructed preset instead of failing here, so a bad row
    // shows up as a mismatch inside the test that uses it.
    return p ? *p : SimPreset{};
}

QString sampleFile()
{
    return QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.tvd"));
}

// A receiver on loopback TCP with the link options that reach it.
struct Rig {
    // Port 0 lets the system pick a free port, which link() reads back. rx is declared before
    // server, so it is constructed first and exists when the server is given it.
    explicit Rig(const SimPreset &p) : rx(p), server(rx, kLoopback, 0) {}
    QStringList link() const
    {
        return {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(server.port())};
    }
    SimReceiver rx;
    SimTcpServer server;
};

// The sample with a line break inside its first comment line: every line after it is shifted.
QString damagedSample(const QTemporaryDir &dir)
{
    QStringList lines = TextFile::read(sampleFile()).lines;
    const QString comment = lines.value(3);
    lines[3] = comment.left(6);
    lines.insert(4, comment.mid(6));
    const QString file = dir.filePath(QStringLiteral("damaged.tvd"));
    // When the write fails, an empty path is returned instead of the file name.
    return TextFile::write(file, lines) ? file : QString();
}

QString imageOf(const QString &path)
{
    // Callers compare only the decoded memory image, not the file bytes; any read failure yields
    // the fixed text "unreadable".
    const DataFile::ReadResult f = DataFile::read(path, AppPaths(TestPaths::dataDir()).rxDef(), false, ReceiverType{});
    return f.ok ? f.memory.memoryImage : QStringLiteral("unreadable");
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data feeds rows to the slot of the same
// name without that suffix.
class TestCliLink final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void identify_data();
    void identify();
    void usageErrors_data();
    void usageErrors();
    void linkFailures();
    void download();
    void downloadSerialModes_data();
    void downloadSerialModes();
    void downloadThroughLogger();
    void downloadThroughFaults();
    void downloadWithComments();
    void downloadTextWithLineBreak_data();
    void downloadTextWithLineBreak();
    void downloadCutShortWritesNothing();
    void downloadToWhatIsNoFile_data();
    void downloadToWhatIsNoFile();
    void downloadOntoFullDisk();
    void uploadRoundTrip();
    void uploadRefusals();
    void uploadOfWhatIsNoFile_data();
    void uploadOfWhatIsNoFile();
    void passwordChangeAndLogin();
    void passwordRefused();
    void events();
    void eventsTimeLimit();
    void eventsLinkLost();
    void eventsBlockUnread_data();
    void eventsBlockUnread();
    void relay_data();
    void relay();
    void relayRefused();
    void relayBusyOrSilent_data();
    void relayBusyOrSilent();
    void identifyWithoutUsableRxDef_data();
    void identifyWithoutUsableRxDef();
    void traceRecordsTheLink();
    void traceThatCannotStart_data();
    void traceThatCannotStart();
    void traceOntoFullDisk();

private:
    // Scratch directory shared by all test functions and removed with the test object. Names
    // reused within it, such as never.tvd, must not exist before the checks that expect them
    // absent.
    QTemporaryDir m_tmp;
};

void TestCliLink::initTestCase()
{
    // Stops the whole run early when the CLI binary is missing from the data directory or no
    // presets load, instead of letting every test fail on its own.
    QVERIFY(QFile::exists(QDir(TestPaths::dataDir()).filePath(QStringLiteral("tavrel-cli"))));
    QVERIFY(!SimPresets::load(TestPaths::dataDir()).isEmpty());
}

void TestCliLink::identify_data()
{
    QTest::addColumn<QString>("typeId");
    // One row per preset, named after its typeId, so every simulated receiver type is identified
    // once.
    for (const SimPreset &p : SimPresets::load(TestPaths::dataDir()))
        QTest::newRow(qPrintable(p.typeId)) << p.typeId;
}

void TestCliLink::identify()
{
    QFETCH(QString, typeId);
    const SimPreset p = preset(typeId);
    Rig rig(p);
    const Run r = cli(QStringList{QStringLiteral("identify")} + rig.link());
    QCOMPARE(r.exitCode, 0);
    // Every field of the JSON object must mirror the preset the simulator was built from; the
    // fresh simulator has no password, hence hasPassword false.
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o.value(QStringLiteral("typeId")).toString(), p.typeId);
    QCOMPARE(o.value(QStringLiteral("name")).toString(), p.name);
    QCOMPARE(o.value(QStringLiteral("memStart")).toInt(), p.memoryStart);
    QCOMPARE(o.value(QStringLiteral("memEnd")).toInt(), p.memoryEnd());
    QCOMPARE(o.value(QStringLiteral("eventAddr")).toInt(), p.eventAddr);
    QCOMPARE(o.value(QStringLiteral("typeIdAddr")).toInt(), p.typeIdAddress);
    QCOMPARE(o.value(QStringLiteral("passwordAddr")).toInt(), p.passwordAddr);
    QCOMPARE(o.value(QStringLiteral("recordCount")).toInt(), p.recordCount);
    QCOMPARE(o.value(QStringLiteral("relayCount")).toInt(), p.relayCount);
    QCOMPARE(o.value(QStringLiteral("eraseBlock")).toInt(), p.eraseBlock);
    QCOMPARE(o.value(QStringLiteral("hasPassword")), QJsonValue(false));
}

void TestCliLink::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    const QString tcp = QStringLiteral("127.0.0.1:1");
    QTest::newRow("no link") << QStringList{QStringLiteral("identify")};
    QTest::newRow("both links") << QStringList{QStringLiteral("identify"), QStringLiteral("--tcp"), tcp,
                                               QStringLiteral("--serial"), QStringLiteral("/dev/null")};
    QTest::newRow("bad port") << QStringList{QStringLiteral("identify"), QStringLiteral("--tcp"),
                                             QStringLiteral("127.0.0.1:x")};
    QTest::newRow("speed on tcp") << QStringList{QStringLiteral("identify"), QStringLiteral("--tcp"), tcp,
                                                 QStringLiteral("--speed"), QStringLiteral("19200")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("identify"), QStringLiteral("--tcp"), tcp,
                                                   QStringLiteral("--fast")};
    QTest::newRow("download without -o") << QStringList{QStringLiteral("download"), QStringLiteral("--tcp"), tcp};
    QTest::newRow("upload without -i") << QStringList{QStringLiteral("upload"), QStringLiteral("--tcp"), tcp};
    QTest::newRow("password without --new") << QStringList{QStringLiteral("password"), QStringLiteral("--tcp"), tcp};
    // A seventeen-character new password must be rejected at parse time.
    QTest::newRow("password too long") << QStringList{QStringLiteral("password"), QStringLiteral("--tcp"), tcp,
                                                      QStringLiteral("--new"), QStringLiteral("12345678901234567")};
    QTest::newRow("count not a number") << QStringList{QStringLiteral("events"), QStringLiteral("--tcp"), tcp,
                                                       QStringLiteral("--count"), QStringLiteral("many")};
    // Relay 9 is rejected from the command line alone, before any receiver could report how many
    // relays it has.
    QTest::newRow("relay 9") << QStringList{QStringLiteral("relay"), QStringLiteral("--tcp"), tcp,
                                            QStringLiteral("--on"), QStringLiteral("9")};
    // Relay 2 is named in both --on and --off, which the CLI must refuse.
    QTest::newRow("relay on and off") << QStringList{QStringLiteral("relay"), QStringLiteral("--tcp"), tcp,
                                                     QStringLiteral("--on"), QStringLiteral("1,2"),
                                                     QStringLiteral("--off"), QStringLiteral("2")};
    // A negative pulse time is a usage error.
    QTest::newRow("bad time") << QStringList{QStringLiteral("relay"), QStringLiteral("--tcp"), tcp,
                                             QStringLiteral("--pulse"), QStringLiteral("1"), QStringLiteral("--time"),
                                             QStringLiteral("-3")};
}

void TestCliLink::usageErrors()
{
    QFETCH(QStringList, args);
    // Port 1 on loopback: were anything sent, the run would fail with 2, not 1.
    const Run r = cli(args);
    // Usage errors are reported on stderr only; stdout must stay empty so a script parsing JSON
    // gets nothing partial.
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(r.out.isEmpty());
}

void TestCliLink::linkFailures()
{
    // Nothing listens: the connection is refused.
    quint16 freePort = 0;
    {
        // The probe server takes a free port and is destroyed at the end of the block, leaving a
        // port that nothing listens on.
        SimReceiver rx(preset(QStringLiteral("RK8-M")));
        SimTcpServer probe(rx, kLoopback, 0);
        freePort = probe.port();
    }
    Run r = cli({QStringLiteral("identify"), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(freePort)});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(!r.err.isEmpty());

    // A receiver whose type Rx.def does not know.
    SimPreset unknown;
    // Only typeId is set; every other preset field keeps its default.
    unknown.typeId = QStringLiteral("NOSUCH");
    Rig rig(unknown);
    r = cli(QStringList{QStringLiteral("identify")} + rig.link());
    QCOMPARE(r.exitCode, 2);
    // The exact stderr text is entry 90 of the US table, and the run still counts as a link
    // failure with exit 2.
    QCOMPARE(QString::fromUtf8(r.err).trimmed(), languageText(90));

    // A relay number the receiver does not have.
    Rig single(preset(QStringLiteral("VR1BOX-K")));
    r = cli(QStringList{QStringLiteral("relay"), QStringLiteral("--on"), QStringLiteral("2")} + single.link());
    // The single-relay box has no relay 2, so this is a usage error with exit 1, and relayRecords
    // shows that no relay record was sent.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(single.rx.stats().relayRecords, 0);
}

void TestCliLink::download()
{
    // SimDataFileImage yields the sample's type and raw memory bytes. These are loaded at the
    // preset's memoryStart so the simulator holds what the file describes.
    const SimDataFileImage sample = SimDataFileImage::read(sampleFile(), AppPaths(TestPaths::dataDir()).rxDef());
    QVERIFY2(sample.error.isEmpty(), qPrintable(sample.error));
    Rig rig(preset(sample.typeId));
    rig.rx.setMemory(rig.rx.preset().memoryStart, sample.bytes);
    const QString out = m_tmp.filePath(QStringLiteral("download.tvd"));
    const Run r = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"), out} + rig.link());
    QCOMPARE(r.exitCode, 0);
    // The downloaded file must decode to the same memory image as the sample.
    QCOMPARE(imageOf(out), imageOf(sampleFile()));
}

void TestCliLink::downloadSerialModes_data()
{
    QTest::addColumn<bool>("dumpRead");
    QTest::newRow("wake-up") << false;
    QTest::newRow("dump-read") << true;
}

void TestCliLink::downloadSerialModes()
{
    QFETCH(bool, dumpRead);
    const SimDataFileImage sample = SimDataFileImage::read(sampleFile(), AppPaths(TestPaths::dataDir()).rxDef());
    SimReceiver rx(preset(sample.typeId));
    rx.setMemory(rx.preset().memoryStart, sample.bytes);
    // SimPty exposes the simulator on a pseudo-terminal whose slave path is passed as --serial.
    SimPty pty(rx);
    QVERIFY(pty.isOpen());
    const QString out = m_tmp.filePath(QStringLiteral("serial.tvd"));
    QStringList args{QStringLiteral("download"), QStringLiteral("-o"), out, QStringLiteral("--serial"), pty.slavePath()};
    // Without --dump-read the CLI uses the wake-up mode, as the row names say.
    if (dumpRead)
        args << QStringLiteral("--dump-read");
    const Run r = cli(args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(imageOf(out), imageOf(sampleFile()));
}

void TestCliLink::downloadThroughLogger()
{
    const SimDataFileImage sample = SimDataFileImage::read(sampleFile(), AppPaths(TestPaths::dataDir()).rxDef());
    SimReceiver rx(preset(sample.typeId));
    rx.setMemory(rx.preset().memoryStart, sample.bytes);
    // Mode::Logger puts the server in its logger mode, which the CLI is told about with --logger.
    SimTcpServer logger(rx, kLoopback, 0, SimTcpServer::Mode::Logger);
    // Frames of the device's own land between the replies.
    logger.setDeviceFrameEvery(3);
    const QString out = m_tmp.filePath(QStringLiteral("logger.tvd"));
    const Run r = cli({QStringLiteral("download"), QStringLiteral("-o"), out, QStringLiteral("--tcp"),
                       QStringLiteral("127.0.0.1:%1").arg(logger.port()), QStringLiteral("--logger")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(imageOf(out), imageOf(sampleFile()));
}

void TestCliLink::downloadThroughFaults()
{
    const SimDataFileImage sample = SimDataFileImage::read(sampleFile(), AppPaths(TestPaths::dataDir()).rxDef());
    Rig rig(preset(sample.typeId));
    rig.rx.setMemory(rig.rx.preset().memoryStart, sample.bytes);
    // Noise with -1 stays on for the whole run. The other three faults fire once each, after 6, 9
    // and 12 records have passed, and the download must recover from each one.
    rig.rx.setFault(SimFault::Noise, -1);
    rig.rx.setFault(SimFault::CorruptEcho, 1, 6);
    rig.rx.setFault(SimFault::BadLineAddress, 1, 9);
    rig.rx.setFault(SimFault::DropEcho, 1, 12);
    const QString out = m_tmp.filePath(QStringLiteral("faults.tvd"));
    const Run r = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"), out} + rig.link());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(imageOf(out), imageOf(sampleFile()));
}

void TestCliLink::downloadWithComments()
{
    const SimDataFileImage sample = SimDataFileImage::read(sampleFile(), AppPaths(TestPaths::dataDir()).rxDef());
    Rig rig(preset(sample.typeId));
    rig.rx.setMemory(rig.rx.preset().memoryStart, sample.bytes);
    const QString out = m_tmp.filePath(QStringLiteral("comments.tvd"));
    const Run r = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"), out, QStringLiteral("--comments"),
                                  sampleFile()}
                      + rig.link());
    QCOMPARE(r.exitCode, 0);
    // --comments takes the user texts from an existing data file, so each downloaded record must
    // carry the sample's user1 and userId.
    const QString rxDef = AppPaths(TestPaths::dataDir()).rxDef();
    const DataFile::ReadResult got = DataFile::read(out, rxDef, false, ReceiverType{});
    const DataFile::ReadResult want = DataFile::read(sampleFile(), rxDef, false, ReceiverType{});
    QVERIFY(got.ok && want.ok);
    int withComment = 0;
    // Index 0 is skipped, as in downloadTextWithLineBreak, where records are filled from index 1;
    // only indexes present in both lists are compared.
    for (qsizetype k = 1; k < want.records.size() && k < got.records.size(); ++k) {
        QCOMPARE(got.records.at(k).user1, want.records.at(k).user1);
        QCOMPARE(got.records.at(k).userId, want.records.at(k).userId);
        withComment += want.records.at(k).user1.isEmpty() ? 0 : 1;
    }
    // Makes sure the sample carries at least one comment, so the loop above compared something
    // that matters.
    QVERIFY(withComment > 0);

    const Run missing = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"),
                                        m_tmp.filePath(QStringLiteral("never.tvd")), QStringLiteral("--comments"),
                                        m_tmp.filePath(QStringLiteral("absent.tvd"))}
                            + rig.link());
    // A missing comment file is a file error (4), and no output file is created.
    QCOMPARE(missing.exitCode, 4);
    QVERIFY(!QFile::exists(m_tmp.filePath(QStringLiteral("never.tvd"))));

    // A comment file whose comment part is damaged stops the run before the receiver is asked.
    rig.rx.resetStats();
    const Run damaged = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"),
                                        m_tmp.filePath(QStringLiteral("never.tvd")), QStringLiteral("--comments"),
                                        damagedSample(m_tmp)}
                            + rig.link());
    QCOMPARE(damaged.exitCode, 4);
    QCOMPARE(QString::fromUtf8(damaged.err).trimmed(), languageText(82));
    QCOMPARE(rig.rx.stats().reads, 0);
    QVERIFY(!QFile::exists(m_tmp.filePath(QStringLiteral("never.tvd"))));
}

void TestCliLink::downloadTextWithLineBreak_data()
{
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("0A") << QStringLiteral("\n");
    QTest::newRow("0D 0A") << QStringLiteral("\r\n");
    QTest::newRow("lone 0D") << QStringLiteral("\r");
}

// The receiver's text field of the text types lands in User1 as it is; a line
// break in it must not break the data file written from it.
void TestCliLink::downloadTextWithLineBreak()
{
    QFETCH(QString, lineBreak);
    const SimPreset p = preset(QStringLiteral("VR1BOX-K"));
    ReceiverType device;
    QVERIFY(RxDefinitions::loadForDataFile(AppPaths(TestPaths::dataDir()).rxDef(), p.typeId, device).ok());
    // The record count comes from the preset so that the encoded image fits the simulator's
    // memory.
    device.recordCount = p.recordCount;
    RecordList records;
    RecordCodec::newRecordList(device, records);
    // Records 1 and 2 are filled. The first carries the line break between A and B; the second has
    // plain text and a serial that must still read back correctly, showing that nothing after the
    // break was shifted.
    for (int k = 1; k <= 2; ++k) {
        records[k].empty = false;
        records[k].code = QStringLiteral("1234%1").arg(k);
        records[k].user1 = k == 1 ? QStringLiteral("A") + lineBreak + QStringLiteral("B") : QStringLiteral("next");
    }
    // usedCount tells the encoder that two records are in use, so show lists exactly two rows.
    device.usedCount = 2;
    QString image;
    // encode yields the memory as hex text, which is turned back into bytes for the simulator.
    QVERIFY(RecordCodec::encode(device, records, image));
    Rig rig(p);
    rig.rx.setMemory(p.memoryStart, QByteArray::fromHex(image.toLatin1()));

    const QString out = m_tmp.filePath(QStringLiteral("dl.tvd"));
    const Run down = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"), out} + rig.link());
    QCOMPARE(down.exitCode, 0);
    // show prints the file's used records as a JSON array, one object per record.
    const Run shown = cli({QStringLiteral("show"), out});
    QCOMPARE(shown.exitCode, 0);
    QVERIFY2(shown.err.isEmpty(), shown.err.constData());
    const QJsonArray rows = QJsonDocument::fromJson(shown.out).array();
    QCOMPARE(rows.size(), 2);
    // Each of the three line-break forms must come back as a single space.
    QCOMPARE(rows.at(0).toObject().value(QStringLiteral("user1")).toString(), QStringLiteral("A B"));
    QCOMPARE(rows.at(1).toObject().value(QStringLiteral("user1")).toString(), QStringLiteral("next"));
    QCOMPARE(rows.at(1).toObject().value(QStringLiteral("serial")).toString().right(5), QStringLiteral("12342"));
}

void TestCliLink::downloadCutShortWritesNothing()
{
    Rig rig(preset(QStringLiteral("VR8BOX-K")));
    // The whole memory is filled with the byte 0x12, so every block has data to transfer.
    rig.rx.setMemory(rig.rx.preset().memoryStart, QByteArray(rig.rx.preset().memorySize(), '\x12'));
    // The connection drops once, after 20 records have passed, in the middle of the download.
    rig.rx.setFault(SimFault::Disconnect, 1, 20);
    const QString out = m_tmp.filePath(QStringLiteral("cut.tvd"));
    const Run r = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"), out} + rig.link());
    QCOMPARE(r.exitCode, 2);
    // A download cut short must not leave a partial file behind.
    QVERIFY(!QFile::exists(out));

    const Run dir = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"),
                                    m_tmp.filePath(QStringLiteral("no/such/dir/x.tvd"))}
                        + rig.link());
    // An output folder that does not exist is a file error (4).
    QCOMPARE(dir.exitCode, 4);
}

void TestCliLink::downloadToWhatIsNoFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("refusedFirst"); // refused before the receiver is asked
    QTest::newRow("FIFO") << QStringLiteral("FIFO") << true;
    QTest::newRow("device") << QStringLiteral("/dev/null") << true;
    QTest::newRow("folder") << QStringLiteral("FOLDER") << true;
    // A path below a regular file is not refused up front, so for this row the receiver may
    // already have been read when the error comes.
    QTest::newRow("under a file") << QStringLiteral("FILE/x.tvd") << false;
}

// A target that is not a regular file is never written into, and the run says why.
void TestCliLink::downloadToWhatIsNoFile()
{
    QFETCH(QString, target);
    QFETCH(bool, refusedFirst);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.tvd"));
    // Fixture: a FIFO, a folder named like a data file, and a plain file; the placeholders in
    // target are replaced with their paths.
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("folder.tvd"))));
    QVERIFY(TextFile::write(dir.filePath(QStringLiteral("file")), {QStringLiteral("x")}));
    target.replace(QStringLiteral("FIFO"), fifo);
    target.replace(QStringLiteral("FOLDER"), dir.filePath(QStringLiteral("folder.tvd")));
    target.replace(QStringLiteral("FILE"), dir.filePath(QStringLiteral("file")));

    Rig rig(preset(QStringLiteral("VR1BOX-K")));
    // The shorter 20 s timeout is used because opening a FIFO with no reader would block; a hang
    // then shows as a killed run with exit -1.
    const Run r = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"), target} + rig.link(), 20000);
    QCOMPARE(r.exitCode, 4);
    const QString err = QString::fromUtf8(r.err).trimmed();
    // The message must start with entry 80 of the US table followed by " - ".
    QVERIFY2(err.startsWith(languageText(80) + QStringLiteral(" - ")), qPrintable(err));
    if (refusedFirst) {
        QVERIFY2(err.endsWith(QStringLiteral("is not a regular file")), qPrintable(err));
        QCOMPARE(rig.rx.stats().reads, 0);
    }
    // Afterwards the FIFO must still be a FIFO, and the folder must hold exactly the three fixture
    // entries, hidden and system ones included, so nothing was replaced or left behind.
    struct stat st {};
    QCOMPARE(::stat(fifo.toLocal8Bit().constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             (QStringList{QStringLiteral("file"), QStringLiteral("folder.tvd"), QStringLiteral("pipe.tvd")}));
}

// A disk that runs full during the save: exit 4 with the reason, the old file as it was.
void TestCliLink::downloadOntoFullDisk()
{
    TinyDisk disk(m_tmp.filePath(QStringLiteral("tiny")));
    // Skipped where TinyDisk cannot mount its small file system.
    if (!disk.isMounted())
        QSKIP(TinyDisk::kSkipReason);
    const QString old = disk.path(QStringLiteral("old.tvd"));
    QVERIFY(QFile::copy(sampleFile(), old));
    // About 4096 bytes are left free, and the expected exit 4 shows that the save runs out of
    // space partway.
    QVERIFY(disk.fillLeaving(4096));
    const SimDataFileImage sample = SimDataFileImage::read(sampleFile(), AppPaths(TestPaths::dataDir()).rxDef());
    Rig rig(preset(sample.typeId));
    rig.rx.setMemory(rig.rx.preset().memoryStart, sample.bytes);
    const Run r = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"), old} + rig.link());
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(QString::fromUtf8(r.err).startsWith(languageText(80) + QStringLiteral(" - ")), r.err.constData());
    // The old file must still match the sample it was copied from, byte for byte.
    QFile a(old), b(sampleFile());
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
    // Only the filler and the old file remain, so no temporary or partial file is left on the
    // disk.
    QCOMPARE(QDir(disk.path(QString())).entryList(QDir::Files),
             (QStringList{QStringLiteral("filler"), QStringLiteral("old.tvd")}));
}

void TestCliLink::uploadRoundTrip()
{
    const SimDataFileImage sample = SimDataFileImage::read(sampleFile(), AppPaths(TestPaths::dataDir()).rxDef());
    Rig rig(preset(sample.typeId));
    // Memory starts zeroed, so whatever is read back afterwards came from the upload.
    rig.rx.setMemory(rig.rx.preset().memoryStart, QByteArray(rig.rx.preset().memorySize(), '\0'));
    const Run up = cli(QStringList{QStringLiteral("upload"), QStringLiteral("-i"), sampleFile()} + rig.link());
    QCOMPARE(up.exitCode, 0);
    // At least one erase shows that the upload cleared blocks before writing them.
    QVERIFY(rig.rx.stats().erases > 0);

    const QString back = m_tmp.filePath(QStringLiteral("back.tvd"));
    const Run down = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"), back} + rig.link());
    QCOMPARE(down.exitCode, 0);
    const QString rxDef = AppPaths(TestPaths::dataDir()).rxDef();
    const DataFile::ReadResult got = DataFile::read(back, rxDef, false, ReceiverType{});
    DataFile::ReadResult want = DataFile::read(sampleFile(), rxDef, false, ReceiverType{});
    QVERIFY(got.ok && want.ok);
    QString image;
    // The sample's records are encoded again to get the image the receiver should now hold.
    QVERIFY(RecordCodec::encode(want.memory.receiverType, want.records, image));
    // What the receiver holds is the encoded file, up to the erased tail.
    const QString held = got.memory.memoryImage;
    // used is the number of records in use times the record length. For example, 3 records of
    // length 32 give 96, and the first 96 characters of both images are compared.
    const qsizetype used = qsizetype(want.memory.receiverType.usedCount) * want.memory.receiverType.recordLength();
    QVERIFY(used > 0);
    QCOMPARE(held.left(used), image.left(used));
}

void TestCliLink::uploadRefusals()
{
    Rig rig(preset(QStringLiteral("VR1BOX-K")));
    // A file of another receiver type.
    Run r = cli(QStringList{QStringLiteral("upload"), QStringLiteral("-i"), sampleFile()} + rig.link());
    QCOMPARE(r.exitCode, 4);
    // Zero erases: the type mismatch is found before receiver memory is touched.
    QCOMPARE(rig.rx.stats().erases, 0);
    // A missing input file is also exit 4.
    r = cli(QStringList{QStringLiteral("upload"), QStringLiteral("-i"), m_tmp.filePath(QStringLiteral("none.tvd"))}
            + rig.link());
    QCOMPARE(r.exitCode, 4);

    const SimDataFileImage sample = SimDataFileImage::read(sampleFile(), AppPaths(TestPaths::dataDir()).rxDef());
    Rig same(preset(sample.typeId));
    // Records read past a damaged comment part are never uploaded.
    r = cli(QStringList{QStringLiteral("upload"), QStringLiteral("-i"), damagedSample(m_tmp)} + same.link());
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(QString::fromUtf8(r.err).trimmed(), languageText(82));
    QCOMPARE(same.rx.stats().erases, 0);
    QCOMPARE(same.rx.stats().writes, 0);
    // Every write is refused, so the upload ends with exit 3 and a reason on stderr.
    same.rx.setFault(SimFault::RefuseWrite, -1);
    r = cli(QStringList{QStringLiteral("upload"), QStringLiteral("-i"), sampleFile()} + same.link());
    QCOMPARE(r.exitCode, 3);
    QVERIFY(!r.err.isEmpty());
}

void TestCliLink::uploadOfWhatIsNoFile_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("FIFO") << QStringLiteral("FIFO");
    QTest::newRow("device") << QStringLiteral("/dev/zero");
    QTest::newRow("folder") << QStringLiteral("FOLDER");
}

// A source that is no regular file is never waited on or read, and the receiver is not woken for it.
void TestCliLink::uploadOfWhatIsNoFile()
{
    QFETCH(QString, source);
    QTemporaryDir dir;
    const FifoTrap trap(dir.filePath(QStringLiteral("pipe.tvd")), FifoTrap::Waits::Reader);
    // The trap must be valid before the run, or the FIFO row would test nothing.
    QVERIFY(trap.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("folder.tvd"))));
    source.replace(QStringLiteral("FIFO"), trap.path());
    source.replace(QStringLiteral("FOLDER"), dir.filePath(QStringLiteral("folder.tvd")));

    const SimDataFileImage sample = SimDataFileImage::read(sampleFile(), AppPaths(TestPaths::dataDir()).rxDef());
    Rig rig(preset(sample.typeId));
    // The shorter timeout makes a CLI blocked on the pipe show up as a killed run.
    const Run r = cli(QStringList{QStringLiteral("upload"), QStringLiteral("-i"), source} + rig.link(), 20000);
    QVERIFY(!trap.caught());
    QCOMPARE(r.exitCode, 4);
    QCOMPARE(QString::fromUtf8(r.err).trimmed(),
             languageText(80) + QStringLiteral(" - ") + source + QStringLiteral(" is not a regular file"));
    QCOMPARE(rig.rx.stats().reads, 0);
}

void TestCliLink::passwordChangeAndLogin()
{
    Rig rig(preset(QStringLiteral("RK4-P")));
    // The fresh simulator has no password, so setting one needs no --password.
    Run r = cli(QStringList{QStringLiteral("password"), QStringLiteral("--new"), QStringLiteral("Tajne1")} + rig.link());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(rig.rx.password(), QStringLiteral("Tajne1"));

    r = cli(QStringList{QStringLiteral("identify")} + rig.link());
    QCOMPARE(r.exitCode, 3);
    // Without --password the login is refused with exit 3 and the text of entry 134.
    QCOMPARE(QString::fromUtf8(r.err).trimmed(), languageText(134));
    // The comparison is case-sensitive, so the lower-case variant is refused too.
    r = cli(QStringList{QStringLiteral("identify"), QStringLiteral("--password"), QStringLiteral("tajne1")} + rig.link());
    QCOMPARE(r.exitCode, 3);
    r = cli(QStringList{QStringLiteral("identify"), QStringLiteral("--password"), QStringLiteral("Tajne1")} + rig.link());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("hasPassword")), QJsonValue(true));

    // Changing it needs the old one; the empty password clears it.
    r = cli(QStringList{QStringLiteral("password"), QStringLiteral("--new"), QString()} + rig.link());
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(rig.rx.password(), QStringLiteral("Tajne1"));
    // QString() passes an empty argument as the new password, and this time the old one is
    // supplied.
    r = cli(QStringList{QStringLiteral("password"), QStringLiteral("--new"), QString(), QStringLiteral("--password"),
                        QStringLiteral("Tajne1")}
            + rig.link());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(rig.rx.password(), QString());
}

void TestCliLink::passwordRefused()
{
    Rig rig(preset(QStringLiteral("RK4-P")));
    // All writes are refused, so the change fails with exit 3 and the password stays empty.
    rig.rx.setFault(SimFault::RefuseWrite, -1);
    const Run r = cli(QStringList{QStringLiteral("password"), QStringLiteral("--new"), QStringLiteral("abc")} + rig.link());
    QCOMPARE(r.exitCode, 3);
    QVERIFY(!r.err.isEmpty());
    QCOMPARE(rig.rx.password(), QString());
}

void TestCliLink::events()
{
    // Each case pairs an event injected into the simulator with the JSON line the CLI must print
    // for it.
    struct Case {
        SimEvent event;
        QByteArray json;
    };
    // Builds a SimEvent from positional fields; relays is narrowed to quint8.
    auto event = [](const char *serial, int button, bool low, int temp, int pos, int relays, SimAnnounce a) {
        SimEvent e;
        e.serial = QString::fromLatin1(serial);
        e.button = button;
        e.lowBattery = low;
        e.temperatureRaw = temp;
        e.memoryPosition = pos;
        e.relays = quint8(relays);
        e.announce = a;
        return e;
    };
    // As the rows show, memoryPosition 4 prints as memPos 5 and 0xFFFF as "-", relays 0x81 prints
    // as 129, button 0xF prints as "F" with buttonText "Ini", and the all-zero serial gives empty
    // true.
    const QList<Case> cases{
        {event("C012345", 3, true, 0, 4, 0x01, SimAnnounce::R),
         R"({"serial":"C012345","button":"3","buttonText":"3","lowBatt":true,"lowBattShown":true,"memPos":5,)"
         R"("temperature":null,"relays":1,"empty":false})"},
        {event("A00BEEF", 0xF, false, 0, 0xFFFF, 0x81, SimAnnounce::U9),
         R"({"serial":"A00BEEF","button":"F","buttonText":"Ini","lowBatt":false,"lowBattShown":false,"memPos":"-",)"
         R"("temperature":null,"relays":129,"empty":false})"},
        {event("B000001", 0, true, 0x53B4, 0xFFFF, 0, SimAnnounce::R),
         R"({"serial":"B000001","button":"0","buttonText":"0","lowBatt":true,"lowBattShown":false,"memPos":"-",)"
         "\"temperature\":\"23.1 \xC2\xB0" R"(C","relays":0,"empty":false})"},
        {event("0000000", 0, false, 0, 0xFFFF, 0x02, SimAnnounce::R),
         R"({"serial":"0000000","button":"0","buttonText":"0","lowBatt":false,"lowBattShown":false,"memPos":"-",)"
         R"("temperature":null,"relays":2,"empty":true})"},
    };
    Rig rig(preset(QStringLiteral("RK8-M")));
    QProcess p;
    // --count equals the number of cases, so the CLI ends by itself after the last one; the 60 s
    // limit is only a backstop.
    startCli(p, QStringList{QStringLiteral("events"), QStringLiteral("--count"), QString::number(cases.size()),
                            QStringLiteral("--seconds"), QStringLiteral("60")}
                    + rig.link());
    QTRY_VERIFY_WITH_TIMEOUT(rig.rx.stats().reads >= 3, 10000); // logged in
    QByteArray lines;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        rig.rx.injectEvent(cases.at(i).event);
        // A relay report between events is no event.
        rig.rx.setRelays(cases.at(i).event.relays.value_or(0));
        // Output is gathered until it holds more newlines than events sent so far, so each event
        // is printed before the next one is injected.
        QTRY_VERIFY_WITH_TIMEOUT((lines += p.readAllStandardOutput()).count('\n') > i, 10000);
    }
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    // Trimming removes the final newline, so split yields exactly one entry per printed line.
    const QList<QByteArray> got = lines.trimmed().split('\n');
    QCOMPARE(got.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i)
        QCOMPARE(QJsonDocument::fromJson(got.at(i)).object(), QJsonDocument::fromJson(cases.at(i).json).object());
}

void TestCliLink::eventsTimeLimit()
{
    Rig rig(preset(QStringLiteral("RK8-M")));
    QElapsedTimer timer;
    timer.start();
    // With no events within one second, the run exits 0 with no output after lasting at least that
    // second.
    const Run r = cli(QStringList{QStringLiteral("events"), QStringLiteral("--seconds"), QStringLiteral("1")} + rig.link());
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    QVERIFY(timer.elapsed() >= 1000);
}

void TestCliLink::eventsLinkLost()
{
    Rig rig(preset(QStringLiteral("RK8-M")));
    QProcess p;
    startCli(p, QStringList{QStringLiteral("events"), QStringLiteral("--seconds"), QStringLiteral("60")} + rig.link());
    QTRY_VERIFY_WITH_TIMEOUT(rig.rx.stats().reads >= 3, 10000);
    // The client is cut once it has logged in; the CLI must notice and exit with 2 well before its
    // 60 s limit.
    rig.server.dropClient();
    QVERIFY(p.waitForFinished(15000));
    QCOMPARE(p.exitCode(), 2);
}

void TestCliLink::eventsBlockUnread_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("reason");
    // The garbled echo gets a 30 s limit and the silent receiver 4 s; the time bound at the end of
    // eventsBlockUnread uses both.
    QTest::newRow("garbled echo") << SimFault::CorruptEcho << 30.0 << QStringLiteral("the receiver's echo was garbled");
    QTest::newRow("silent until the time is up")
        << SimFault::DropEcho << 4.0 << QStringLiteral("not read before the time given by --seconds ran out");
}

// An announced event whose block cannot be read ends the run with what
// failed, and the read's tries end with the time given.
void TestCliLink::eventsBlockUnread()
{
    QFETCH(SimFault, fault);
    QFETCH(double, seconds);
    QFETCH(QString, reason);
    Rig rig(preset(QStringLiteral("RK8-M")));
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    startCli(p, QStringList{QStringLiteral("events"), QStringLiteral("--seconds"), QString::number(seconds)}
                    + rig.link());
    QTRY_VERIFY_WITH_TIMEOUT(rig.rx.stats().reads >= 3, 10000); // logged in
    // The fault is set only after login so that it hits the read of the event's block, and -1
    // keeps it on from then on.
    rig.rx.setFault(fault, -1);
    SimEvent e;
    e.serial = QStringLiteral("C012345");
    e.button = 3;
    e.memoryPosition = 4;
    rig.rx.injectEvent(e);
    QVERIFY(p.waitForFinished(60000));
    const qint64 took = timer.elapsed();
    QCOMPARE(p.exitCode(), 2);
    // No partial event line may reach stdout.
    QVERIFY(p.readAllStandardOutput().isEmpty());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("events: the event block: ") + reason), qPrintable(err));
    // The bound is min(seconds, 10) s plus 2.5 s. For 30 s that is 12500 ms, so a garbled echo
    // must end the run long before 30 s; for 4 s it is 6500 ms.
    QVERIFY2(took < qint64(qMin(seconds, 10.0) * 1000) + 2500, qPrintable(QString::number(took)));
}

void TestCliLink::relay_data()
{
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QList<QByteArray>>("records");
    QTest::addColumn<int>("relays");
    // relays is a bit mask with relay n at bit n-1, as the rows show: relays 1, 2 and 3 give 0x07,
    // and relay 4 alone gives 0x08.
    QTest::newRow("on, pulse, rounded time")
        << QStringLiteral("RK8-M")
        << QStringList{QStringLiteral("--on"), QStringLiteral("1,3"), QStringLiteral("--pulse"), QStringLiteral("2"),
                       QStringLiteral("--time"), QStringLiteral("62.35")}
        << QList<QByteArray>{":0600000B050100001000", ":0600000B020302701000"} << 0x07;
    // records lists, as hex text, the relay records the simulator must have logged, in order.
    QTest::newRow("off") << QStringLiteral("RK8-M") << QStringList{QStringLiteral("--off"), QStringLiteral("8")}
                         << QList<QByteArray>{":0600000B800200001000"} << 0x00;
    QTest::newRow("pulse 0 raised to 0.5 s")
        << QStringLiteral("RK8-M")
        << QStringList{QStringLiteral("--pulse"), QStringLiteral("4"), QStringLiteral("--time"), QStringLiteral("0")}
        << QList<QByteArray>{":0600000B080300051000"} << 0x08;
    QTest::newRow("longest pulse")
        << QStringLiteral("RK8-M")
        << QStringList{QStringLiteral("--pulse"), QStringLiteral("1"), QStringLiteral("--time"),
                       QStringLiteral("6659.9")}
        << QList<QByteArray>{":0600000B0103FFFF1000"} << 0x01;
    // With no options only the state is read, so no relay record is sent.
    QTest::newRow("state only") << QStringLiteral("VR1BOX-K") << QStringList{} << QList<QByteArray>{} << 0x00;
    QTest::newRow("single relay") << QStringLiteral("VR1BOX-K") << QStringList{QStringLiteral("--on"), QStringLiteral("1")}
                                  << QList<QByteArray>{":0600000B010100001000"} << 0x01;
}

void TestCliLink::relay()
{
    QFETCH(QString, typeId);
    QFETCH(QStringList, args);
    QFETCH(QList<QByteArray>, records);
    Rig rig(preset(typeId));
    const Run r = cli(QStringList{QStringLiteral("relay")} + args + rig.link());
    QCOMPARE(r.exitCode, 0);
    QList<QByteArray> relayRecords;
    for (const QByteArray &rec : rig.rx.takeRecordLog()) {
        // Only records with "0B" at offset 7, the code every expected relay record carries there,
        // are kept; other records of the session are ignored.
        if (rec.mid(7, 2) == "0B")
            relayRecords << rec;
    }
    QCOMPARE(relayRecords, records);
    // QTEST compares the reported state with the row's relays column.
    QTEST(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("relays")).toInt(), "relays");
}

void TestCliLink::relayRefused()
{
    Rig rig(preset(QStringLiteral("RK8-M")));
    // Three tries of two attempts each.
    rig.rx.setFault(SimFault::RefuseWrite, 6);
    // The refused "on" record is dropped; the "off" record after it still goes out.
    rig.rx.setRelays(0x10, false);
    const Run r = cli(QStringList{QStringLiteral("relay"), QStringLiteral("--on"), QStringLiteral("1"),
                                  QStringLiteral("--off"), QStringLiteral("5")}
                      + rig.link());
    // The refusal gives exit 3, yet the JSON state on stdout still shows relay 5 switched off.
    QCOMPARE(r.exitCode, 3);
    QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("relays")).toInt(), 0);
    // Only the off record reached the receiver.
    QCOMPARE(rig.rx.stats().relayRecords, 1);
    // The dropped record is named with the reason; the one that went out is not.
    QCOMPARE(QString::fromUtf8(r.err).trimmed(),
             QStringLiteral("relay: :0600000B010100001000: refused by the receiver"));
}

void TestCliLink::relayBusyOrSilent_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("skip"); // records the fault lets pass first: the three reads of the login
    QTest::newRow("busy") << SimFault::BusyStatus << 3 << QStringLiteral("the receiver is busy") << 0;
    // Silence is a link failure (2) and names entry 125; busy is exit 3. The login's three reads
    // are let through so that the silence starts at the relay record.
    QTest::newRow("silent") << SimFault::DropEcho << 2 << languageText(125) << 3;
}

// On the serial line in the wake-up mode a receiver can also answer "busy" or
// stay silent; either way the run says why on stderr.
void TestCliLink::relayBusyOrSilent()
{
    QFETCH(SimFault, fault);
    QFETCH(int, exitCode);
    QFETCH(QString, reason);
    QFETCH(int, skip);
    SimReceiver rx(preset(QStringLiteral("RK8-M")));
    SimPty pty(rx);
    QVERIFY(pty.isOpen());
    // -1 keeps the fault on once skip records have passed.
    rx.setFault(fault, -1, skip);
    const Run r = cli({QStringLiteral("relay"), QStringLiteral("--on"), QStringLiteral("2"), QStringLiteral("--serial"),
                       pty.slavePath()});
    QCOMPARE(r.exitCode, exitCode);
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.startsWith(QStringLiteral("relay: :0600000B020100001000: ") + reason), qPrintable(err));
    // Relay 2 was never switched on.
    QCOMPARE(rx.relays(), quint8(0));
}

void TestCliLink::identifyWithoutUsableRxDef_data()
{
    QTest::addColumn<QString>("rxDef"); // content of Rx.def; empty: no file
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QString() << languageText(80) + QStringLiteral(" - Rx.def");
    QString broken = TextFile::read(AppPaths(TestPaths::dataDir()).rxDef()).lines.join(QStringLiteral("\n"));
    // QString::replace does nothing when the text is absent, so this row relies on Rx.def holding
    // exactly these three lines for VR1BOX-K.
    broken.replace(QStringLiteral("VR1BOX-K\nVR1 Box K - 1 relay, text\n1\n"),
                   QStringLiteral("VR1BOX-K\nVR1 Box K - 1 relay, text\n-1\n"));
    QTest::newRow("negative relay count") << broken << languageText(82) + QStringLiteral(" - Rx.def");
}

// A definition file that is missing or broken is a file error (4), not one of the link.
void TestCliLink::identifyWithoutUsableRxDef()
{
    QFETCH(QString, rxDef);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Three other data files are copied into a fresh folder, and Rx.def is written there only when
    // the row gives content.
    for (const char *name : {"US.lng", "Tx.def", "RxFncUS.def"})
        QVERIFY(QFile::copy(QDir(TestPaths::dataDir()).filePath(QLatin1String(name)), dir.filePath(QLatin1String(name))));
    if (!rxDef.isEmpty())
        QVERIFY(TextFile::write(dir.filePath(QStringLiteral("Rx.def")), rxDef.split(QLatin1Char('\n'))));
    Rig rig(preset(QStringLiteral("VR1BOX-K")));
    QProcess p;
    p.setProcessEnvironment(cliEnvironment());
    // The process is started here rather than through startCli, so --dir points at the fresh
    // folder instead of the data directory.
    p.start(QDir(TestPaths::dataDir()).filePath(QStringLiteral("tavrel-cli")),
            QStringList{QStringLiteral("--dir"), dir.path(), QStringLiteral("--lang"), QStringLiteral("US"),
                        QStringLiteral("identify")}
                + rig.link());
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 4);
    const QStringList lines = QString::fromUtf8(p.readAllStandardError()).trimmed().split(QLatin1Char('\n'));
    // Only the first stderr line is checked against the expected message.
    QCOMPARE(lines.value(0), message);
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

// The bytes of a trace line's hex column, "**" (masked) as '*'.
QByteArray hexColumnBytes(const QByteArray &hex)
{
    QByteArray bytes;
    // Each space-separated pair is decoded as hex except "**", which becomes a single '*'. For
    // example, "41 ** 42" gives "A*B".
    for (const QByteArray &pair : hex.split(' '))
        bytes += pair == "**" ? QByteArray("*") : QByteArray::fromHex(pair);
    return bytes;
}

// Every line of a password change in the trace: the link's notes around bursts
// whose hex and text columns agree, and neither password anywhere.
void TestCliLink::traceRecordsTheLink()
{
    // The simulator starts with an old password, so the run must log in before changing it.
    Rig rig(preset(QStringLiteral("RK4-P")));
    rig.rx.setPassword(QStringLiteral("Stare1"));
    const QString trace = m_tmp.filePath(QStringLiteral("password-trace.txt"));
    const Run r = cli(QStringList{QStringLiteral("--trace"), trace, QStringLiteral("password"), QStringLiteral("--new"),
                                  QStringLiteral("Nove22"), QStringLiteral("--password"), QStringLiteral("Stare1")}
                      + rig.link());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(rig.rx.password(), QStringLiteral("Nove22"));
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    // The file ends with a newline, which leaves an empty last entry that is dropped here.
    QCOMPARE(lines.takeLast(), QByteArray());
    QVERIFY(lines.takeFirst().startsWith("tavrel-cli link trace, time 0 = "));
    // The lines still end in \r because the trace uses CR LF line ends and only \n was split on.
    QVERIFY2(lines.constFirst().endsWith(" --  connected to 127.0.0.1:" + QByteArray::number(rig.server.port()) + "\r"),
             lines.constFirst().constData());
    QVERIFY(lines.constLast().endsWith(" --  close\r"));
    // A burst line holds right-aligned milliseconds, TX or RX, hex pairs with ** for masked bytes,
    // then the same bytes as text between bars.
    const QRegularExpression burst(QStringLiteral("^ *(\\d+) (TX|RX)  ([0-9A-F*]{2}(?: [0-9A-F*]{2})*)  \\|(.*)\\|\r$"));
    qint64 lastMs = 0;
    // Counts '*' bytes over all bursts; the final check needs at least 32 + 34 + 34 + 32 = 132.
    int masked = 0;
    // The first and last lines, the connect and close notes, are left out.
    for (const QByteArray &line : std::as_const(lines).sliced(1, lines.size() - 2)) {
        const QRegularExpressionMatch m = burst.match(QString::fromLatin1(line));
        QVERIFY2(m.hasMatch(), line.constData());
        // Timestamps never decrease from one burst to the next.
        QVERIFY(m.captured(1).toLongLong() >= lastMs);
        lastMs = m.captured(1).toLongLong();
        QByteArray bytes = hexColumnBytes(m.captured(3).toLatin1());
        for (char &c : bytes) {
            // Non-printable bytes show as '.' in the text column, so they are mapped the same way
            // before comparing; '*' is printable and passes through unchanged.
            if (quint8(c) < 0x20 || quint8(c) > 0x7E)
                c = '.';
        }
        QCOMPARE(bytes, m.captured(4).toLatin1());
        masked += int(bytes.count('*'));
        // Each string is checked as it stands and in the hex column's form of its characters, as
        // spaced upper-case pairs.
        for (const QByteArray &secret : {QByteArray("537461726531"), QByteArray("4E6F76653232")}) {
            QVERIFY2(!line.contains(secret), line.constData());
            QVERIFY2(!line.contains(secret.toHex(' ').toUpper()), line.constData());
        }
    }
    // The old password read at login, the write and its echo, the new one read back.
    QVERIFY2(masked >= 32 + 34 + 34 + 32, QByteArray::number(masked).constData());
}

void TestCliLink::traceThatCannotStart_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a folder") << m_tmp.path();
    QTest::newRow("a full device") << QStringLiteral("/dev/full");
    QTest::newRow("no such folder") << m_tmp.filePath(QStringLiteral("none/trace.txt"));
    // Refused at once instead of waiting for a reader that may never come.
    const QString fifo = m_tmp.filePath(QStringLiteral("trace.fifo"));
    // The FIFO is made once here, since the _data slot runs before any row.
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QTest::newRow("a FIFO without a reader") << fifo;
}

// Support asked for a trace: without it nothing is done.
void TestCliLink::traceThatCannotStart()
{
    QFETCH(QString, path);
    Rig rig(preset(QStringLiteral("VR1BOX-K")));
    const Run r = cli(QStringList{QStringLiteral("identify"), QStringLiteral("--trace"), path} + rig.link(), 20000);
    QCOMPARE(r.exitCode, 4);
    // The message names the path, followed by the system's reason.
    QVERIFY2(r.err.startsWith("link trace: cannot write " + path.toUtf8() + ": "), r.err.constData());
    QVERIFY(r.out.isEmpty());
    // bytesIn of 0 means the simulator received not a single byte.
    QCOMPARE(rig.rx.stats().bytesIn, 0);
}

// The trace stops with a message on a full disk; the download goes on and succeeds.
void TestCliLink::traceOntoFullDisk()
{
    TinyDisk disk(m_tmp.filePath(QStringLiteral("tiny-trace")));
    if (!disk.isMounted())
        QSKIP(TinyDisk::kSkipReason);
    // About 8192 bytes are left free, so only the trace fills the disk; the download is saved
    // under m_tmp and is not affected.
    QVERIFY(disk.fillLeaving(8192));
    const SimDataFileImage sample = SimDataFileImage::read(sampleFile(), AppPaths(TestPaths::dataDir()).rxDef());
    Rig rig(preset(sample.typeId));
    rig.rx.setMemory(rig.rx.preset().memoryStart, sample.bytes);
    const QString out = m_tmp.filePath(QStringLiteral("traced.tvd"));
    const QString trace = disk.path(QStringLiteral("trace.txt"));
    const Run r = cli(QStringList{QStringLiteral("download"), QStringLiteral("-o"), out, QStringLiteral("--trace"), trace}
                      + rig.link());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(imageOf(out), imageOf(sampleFile()));
    // The stderr message carries the trace path and the C-locale text of the no-space error.
    QCOMPARE(QString::fromUtf8(r.err).trimmed(),
             QStringLiteral("link trace to %1 stopped: No space left on device").arg(trace));
    // What fit before the disk filled is kept in the trace file.
    QVERIFY(QFileInfo(trace).size() > 0);
}

// Runs the tests without a GUI application object; the .moc include is needed because the QObject
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCliLink)
#include "tst_cli_link.moc"
