/*
 * Runs tavrel-cli monitor with the shipped sample monitoring file against a simulated RK8-M
 * receiver served on loopback TCP, then checks the JSON lines on stdout, the exit code and the
 * text on stderr. Each test builds a Rig, starts the program through startCli, waits until the
 * receiver has served three reads, and then injects button events while it collects stdout bit by
 * bit. Expected stderr texts are looked up in the US language table, so they follow the data files
 * rather than fixed strings. The refusal rows check that a bad file or bad options stop the
 * program before the receiver is ever read.
 */
#include "settings/languagetable.h"
#include "sim/simpresets.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"
#include "support/fifotrap.h"
#include "support/testpaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));

// Unlike the lists test, --dir is the data directory itself, and "monitor" always comes before the
// caller's arguments.
void startCli(QProcess &p, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(QDir(TestPaths::dataDir()).filePath(QStringLiteral("tavrel-cli")),
            QStringList{QStringLiteral("--dir"), TestPaths::dataDir(), QStringLiteral("--lang"), QStringLiteral("US"),
                        QStringLiteral("monitor")}
                + args);
}

// A receiver of the sample file's type on loopback TCP.
struct Rig {
    // The preset's optional is dereferenced without a check, which initTestCase guards. rx is
    // declared before server and so is built first, which matters because server is given rx.
    Rig() : rx(*SimPresets::find(TestPaths::dataDir(), QStringLiteral("RK8-M"))), server(rx, kLoopback, 0) {}
    QStringList link() const { return {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(server.port())}; }
    // Only serial and button are set, so every other field keeps the SimEvent defaults.
    void event(const char *serial, int button)
    {
        SimEvent e;
        e.serial = QLatin1String(serial);
        e.button = button;
        rx.injectEvent(e);
    }
    SimReceiver rx;
    SimTcpServer server;
};

QString sampleMonitoring()
{
    return QDir(TestPaths::dataDir()).filePath(QStringLiteral("Sample.mon"));
}

// Loads the US table afresh on each call and returns the text for the given entry number.
QString languageText(int entry)
{
    LanguageTable table{AppPaths(TestPaths::dataDir())};
    table.loadLanguage(QStringLiteral("US"));
    return table.text(entry);
}

// Trims first, so surrounding whitespace does not produce extra empty pieces.
QList<QJsonObject> objectsOf(const QByteArray &lines)
{
    QList<QJsonObject> out;
    for (const QByteArray &line : lines.trimmed().split('\n')) {
        if (!line.isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    }
    return out;
}

} // namespace

// tavrel-cli monitor: the shipped sample monitoring against a simulated receiver.
class TestCliMonitor final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QFile::exists(sampleMonitoring()));
        QVERIFY(SimPresets::find(TestPaths::dataDir(), QStringLiteral("RK8-M")));
    }

    void actions()
    {
        struct Step {
            const char *serial;
            int button;
            int lines; // JSON lines expected so far
        };
        // Panic of flat 1, again, the entrance door opens, reception acknowledges both,
        // a transmitter that no message knows.
        const QList<Step> steps = {{"C41A2B3", 1, 1}, {"C41A2B3", 1, 2}, {"A10F1E2", 6, 3}, {"C99AAAA", 1, 3},
                                   {"D25D7A9", 4, 5}};
        Rig rig;
        QProcess p;
        startCli(p, QStringList{sampleMonitoring(), QStringLiteral("--count"), QStringLiteral("5"),
                                QStringLiteral("--seconds"), QStringLiteral("60")}
                        + rig.link());
        QTRY_VERIFY_WITH_TIMEOUT(rig.rx.stats().reads >= 3, 10000); // logged in
        // Moved back one second so that time stamps printed at whole-second resolution still
        // compare at or after it.
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        QByteArray out;
        for (const Step &s : steps) {
            rig.event(s.serial, s.button);
            if (s.lines == out.count('\n')) // nothing new is expected: wait for the poll itself
                QTRY_VERIFY_WITH_TIMEOUT(rig.rx.stats().reads >= 4 + int(&s - steps.data()), 10000);
            QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).count('\n') >= s.lines, 10000);
        }
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        out += p.readAllStandardOutput();
        const QList<QJsonObject> got = objectsOf(out);
        QCOMPARE(got.size(), 5);
        // Each entry reads: action, number, text, serial, button. The button is printed as text,
        // for example "1" or "A=1,B=0".
        const QStringList expected = {
            QStringLiteral("activate 1 Panic button - Flat 1 C41A2B3 1"),
            QStringLiteral("reactivate 1 Panic button - Flat 1 C41A2B3 1"),
            QStringLiteral("activate 2 Entrance door open A10F1E2 A=1,B=0"),
            QStringLiteral("deactivate 1 Panic button - Flat 1 D25D7A9 4"),
            QStringLiteral("deactivate 2 Entrance door open D25D7A9 4"),
        };
        for (qsizetype i = 0; i < got.size(); ++i) {
            const QJsonObject &o = got.at(i);
            const QString line = QStringList{o.value(QStringLiteral("action")).toString(),
                                             QString::number(o.value(QStringLiteral("number")).toInt()),
                                             o.value(QStringLiteral("text")).toString(),
                                             o.value(QStringLiteral("serial")).toString(),
                                             o.value(QStringLiteral("button")).toString()}
                                     .join(QLatin1Char(' '));
            QCOMPARE(line, expected.at(i));
            const QDateTime when = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate);
            QVERIFY(when.isValid());
            QVERIFY(when >= started);
        }
    }

    void linkLostRaisesAlarm()
    {
        Rig rig;
        QProcess p;
        startCli(p, QStringList{sampleMonitoring(), QStringLiteral("--seconds"), QStringLiteral("60")} + rig.link());
        QTRY_VERIFY_WITH_TIMEOUT(rig.rx.stats().reads >= 3, 10000);
        rig.event("C41A2B3", 1);
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).count('\n') >= 1, 10000);
        // Losing the client ends the run with exit 2, and one more line is added whose text is
        // language entry 125.
        rig.server.dropClient();
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitCode(), 2);
        const QList<QJsonObject> got = objectsOf(out + p.readAllStandardOutput());
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.at(1).value(QStringLiteral("action")).toString(), QStringLiteral("linkLost"));
        QCOMPARE(got.at(1).value(QStringLiteral("text")).toString(), languageText(125));
    }

    void refusals_data()
    {
        // The file's content; empty: no file at all; "<fifo>", "<folder>": one of those in its place.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("entry"); // language entry on stderr, -1 none
        QTest::addColumn<QString>("literal");
        const QByteArray good = "Tavrel monitor setup file\r\n";
        QTest::newRow("not a monitoring file") << QByteArray("Tavrel data file\r\n") << QStringList{} << 4 << 82 << QString();
        // A valid header followed by a record the load stops at. The expected stderr text is given
        // literally.
        QTest::newRow("stopped load") << QByteArray(good + "1#x#\r\nDeactive:end\r\n") << QStringList{} << 4 << -1
                                      << QStringLiteral("Cyhba");
        QTest::newRow("missing file") << QByteArray() << QStringList{} << 4 << 80 << QStringLiteral("PATH: ");
        // Never waited on, never read.
        QTest::newRow("FIFO") << QByteArray("<fifo>") << QStringList{} << 4 << 80
                              << QStringLiteral("PATH is not a regular file");
        QTest::newRow("folder") << QByteArray("<folder>") << QStringList{} << 4 << 80
                                << QStringLiteral("PATH is not a regular file");
        // Bad command lines end with exit 1, and file problems end with exit 4.
        QTest::newRow("count zero") << good << QStringList{QStringLiteral("--count"), QStringLiteral("0")} << 1 << -1
                                    << QString();
        QTest::newRow("two files") << good << QStringList{QStringLiteral("other.mon")} << 1 << -1 << QString();
        QTest::newRow("no link") << good << QStringList{QStringLiteral("--no-link")} << 1 << -1 << QString();
    }

    void refusals()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(int, entry);
        QFETCH(QString, literal);
        // Each row gets its own path, named after its data tag, for example "FIFO.mon" in the
        // temporary folder.
        const QString path = m_tmp.filePath(QStringLiteral("%1.mon").arg(QString::fromLatin1(QTest::currentDataTag())));
        literal.replace(QStringLiteral("PATH"), path);
        std::optional<FifoTrap> trap;
        if (file == "<fifo>") {
            trap.emplace(path, FifoTrap::Waits::Reader);
            QVERIFY(trap->isValid());
        } else if (file == "<folder>") {
            QVERIFY(QDir().mkpath(path));
        } else if (!file.isEmpty()) {
            // f closes at the end of this block, so the content is on disk before the program
            // starts.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        Rig rig;
        QStringList args = QStringList{path} + options;
        // removeAll returns how many it removed. When the marker is absent, the TCP link is added.
        // When it is present, it is also stripped from args, which was built before the removal.
        if (!options.removeAll(QStringLiteral("--no-link")))
            args += rig.link();
        else
            args.removeAll(QStringLiteral("--no-link"));
        QProcess p;
        startCli(p, args);
        QVERIFY(p.waitForFinished(15000));
        // Applies to FIFO rows only: the trap must not have caught the program touching the FIFO.
        QVERIFY(!trap || !trap->caught());
        QCOMPARE(p.exitCode(), exitCode);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        if (entry >= 0)
            QVERIFY2(err.contains(languageText(entry)), qPrintable(err));
        if (!literal.isEmpty())
            QVERIFY2(err.contains(literal), qPrintable(err));
        QVERIFY(p.readAllStandardOutput().isEmpty());
        // Zero reads shows that the program refused before it contacted the receiver.
        QCOMPARE(rig.rx.stats().reads, 0); // refused before the receiver was asked
    }
};

QTEST_GUILESS_MAIN(TestCliMonitor)
#include "tst_cli_monitor.moc"
