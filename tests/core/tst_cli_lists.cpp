// tavrel-cli history, battery and events --history: the stored lists as JSON
// lines, files that cannot be read or stored, and a headless receiver session
// that keeps the lists by the settings.
#include "online/batterylist.h"
#include "online/history.h"
#include "sim/simpresets.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"
#include "support/testpaths.h"
#include "tst_eventlists.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace EventListsTest;

namespace {

// exitCode stays -1, with out and err empty, when cli gives up on a process that did not finish.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Splits on '\n' and skips empty pieces, such as the one after the final newline. A line that is
// not a JSON object still adds an empty QJsonObject, so the size counts every non-empty line.
QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> list;
    for (const QByteArray &line : out.split('\n')) {
        if (!line.isEmpty())
            list << QJsonDocument::fromJson(line).object();
    }
    return list;
}

} // namespace

// All tests share one temporary folder. initTestCase fills it once, and init clears the lists and
// settings before every test function and data row.
class TestCliLists final : public QObject
{
    Q_OBJECT

private:
    // Holds the copied data files together with the lists and settings the program writes.
    // QTemporaryDir deletes it along with the test object.
    QTemporaryDir m_dir;

    QString file(const QString &name) const { return m_dir.filePath(name); }

    // The program with its data files copied to a folder of its own, so that
    // the lists it writes stay there.
    void startCli(QProcess &p, const QStringList &args)
    {
        // The child inherits the full environment, but its locale is fixed to C so runs do not
        // vary with the host's locale.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        p.setProcessEnvironment(env);
        // The executable comes from the data directory, but --dir points it at m_dir, so it reads
        // the copies and writes its lists there.
        p.start(QDir(TestPaths::dataDir()).filePath(QStringLiteral("tavrel-cli")),
                QStringList{QStringLiteral("--dir"), m_dir.path(), QStringLiteral("--lang"), QStringLiteral("US")} + args);
    }

    Run cli(const QStringList &args)
    {
        QProcess p;
        startCli(p, args);
        Run r;
        // After 60 s the process is killed and reaped, and the default Run is returned. Exit-code
        // checks then fail instead of hanging the test.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.exitCode = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QFile::copy refuses an existing target, which is fine because initTestCase runs once per
        // test object.
        for (const char *name : {"Rx.def", "Tx.def", "US.lng", "RxFncUS.def", "Sample.tvd"}) {
            const QString n = QString::fromLatin1(name);
            QVERIFY(QFile::copy(QDir(TestPaths::dataDir()).filePath(n), file(n)));
        }
    }

    void init()
    {
        // Removing an absent file simply returns false, so these calls also work on a fresh
        // folder.
        QFile::remove(file(QStringLiteral("History.dat")));
        QFile::remove(file(QStringLiteral("LowBatt.dat")));
        QFile::remove(file(QStringLiteral("Tavrel.ini")));
    }

    void printsTheLists()
    {
        // Two '#'-separated CRLF records: the first has a full time stamp, and the second has only
        // a date and a text button field.
        put(file(QStringLiteral("History.dat")), "C41A2B3#8#01.02.2024 10:11:12#1#1#Ji\xf8\xed Nov\xe1k#Gate###\r\n"
                                                 "A10F1E2#A=1,B=0#01.02.2024#0#0#####\r\n");
        put(file(QStringLiteral("LowBatt.dat")), "C22C4D5#1#03.02.2024 08:00:00#2#Anna####\r\n");
        Run r = cli({QStringLiteral("history")});
        QCOMPARE(r.exitCode, 0);
        QList<QJsonObject> lines = jsonLines(r.out);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).value(QStringLiteral("serial")).toString(), QStringLiteral("C41A2B3"));
        // The day.month.year input comes out as ISO: "01.02.2024 10:11:12" becomes
        // "2024-02-01T10:11:12".
        QCOMPARE(lines.at(0).value(QStringLiteral("time")).toString(), QStringLiteral("2024-02-01T10:11:12"));
        QCOMPARE(lines.at(0).value(QStringLiteral("lowBatt")).toBool(), true);
        QCOMPARE(lines.at(0).value(QStringLiteral("userId")).toInt(), 1);
        // UTF-8 on the way out, whatever the file's code page.
        QVERIFY(r.out.contains("Ji\xc5\x99\xc3\xad Nov\xc3\xa1k"));
        QCOMPARE(lines.at(1).value(QStringLiteral("button")).toString(), QStringLiteral("A=1,B=0"));

        r = cli({QStringLiteral("battery")});
        QCOMPARE(r.exitCode, 0);
        lines = jsonLines(r.out);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0).value(QStringLiteral("state")).toInt(), 1);
        QCOMPARE(lines.at(0).value(QStringLiteral("changed")).toBool(), true);
        QCOMPARE(lines.at(0).value(QStringLiteral("user1")).toString(), QStringLiteral("Anna"));

        // An archived copy given by name.
        QVERIFY(QFile::copy(file(QStringLiteral("History.dat")), file(QStringLiteral("old.dat"))));
        // With the default history gone, the plain command succeeds with no output, so a missing
        // default list reads as empty. A missing file named on the command line instead gives exit
        // 4.
        QFile::remove(file(QStringLiteral("History.dat")));
        r = cli({QStringLiteral("history")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.isEmpty());
        r = cli({QStringLiteral("history"), file(QStringLiteral("old.dat"))});
        QCOMPARE(jsonLines(r.out).size(), 2);
        QCOMPARE(cli({QStringLiteral("history"), file(QStringLiteral("none.dat"))}).exitCode, 4);
        // An option the battery command does not take ends with exit 1, apart from the file error
        // code 4.
        QCOMPARE(cli({QStringLiteral("battery"), QStringLiteral("--sort")}).exitCode, 1);
    }

    // printed is how many JSON lines must come out before the failure. reason is the text expected
    // right after the absolute path on stderr.
    void listsThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: a FIFO
        QTest::addColumn<int>("printed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("history a FIFO") << QStringLiteral("history") << QStringLiteral("History.dat") << QByteArray() << 0
                                        << QStringLiteral(" is not a regular file");
        QTest::newRow("battery list a FIFO") << QStringLiteral("battery") << QStringLiteral("LowBatt.dat") << QByteArray()
                                             << 0 << QStringLiteral(" is not a regular file");
        // The second record's date, 31.02.2024, does not exist. Only the first record is printed,
        // so the valid third record after it is never reported.
        QTest::newRow("history with a bad line")
            << QStringLiteral("history") << QStringLiteral("History.dat")
            << QByteArray("C000001#1#01.02.2024#0#0#####\r\nC000002#1#31.02.2024#0#0#####\r\n"
                          "C000003#1#01.02.2024#0#0#####\r\n")
            << 1 << QStringLiteral(": line 2 ");
    }

    // Not waited on and not half told: the file is named with the reason, and
    // the command fails after what could be read.
    void listsThatCannotBeRead()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, printed);
        QFETCH(QString, reason);
        // Nothing ever opens the FIFO for writing, so a reader that opened it would block until
        // cli's 60 s limit.
        if (content.isEmpty())
            QCOMPARE(::mkfifo(QFile::encodeName(file(name)).constData(), 0644), 0);
        else
            put(file(name), content);
        const Run r = cli({command});
        QCOMPARE(r.exitCode, 4);
        QCOMPARE(jsonLines(r.out).size(), printed);
        // Compares against the absolute path, which is the form the program prints. stderr is
        // shown if the check fails.
        QVERIFY2(QString::fromUtf8(r.err).contains(QFileInfo(file(name)).absoluteFilePath() + reason), r.err.constData());
    }

    // Each row makes one list unwritable and checks that the other one is still written.
    void eventsWhenAListCannotBeStored_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("other");
        QTest::newRow("history") << QStringLiteral("History.dat") << QStringLiteral("LowBatt.dat");
        QTest::newRow("battery list") << QStringLiteral("LowBatt.dat") << QStringLiteral("History.dat");
    }

    // A list that cannot be stored is named with the reason; the events go on
    // and the other list is kept, and the run ends as a file error.
    void eventsWhenAListCannotBeStored()
    {
        QFETCH(QString, name);
        QFETCH(QString, other);
        // An empty file readable only by its owner, so the program can read it but not store into
        // it.
        put(file(name), {});
        QVERIFY(QFile::setPermissions(file(name), QFileDevice::ReadOwner));
        SimReceiver rx(SimPresets::find(TestPaths::dataDir(), QStringLiteral("RK8-M")).value_or(SimPreset{}));
        // Port 0 lets the system pick a free port, and server.port() passes it to the program.
        SimTcpServer server(rx, QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QProcess p;
        startCli(p, {QStringLiteral("events"), QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--history"),
                     QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(server.port())});
        QTRY_VERIFY_WITH_TIMEOUT(rx.stats().reads >= 3, 10000); // logged in
        QByteArray out;
        for (const char *serial : {"C2FFFFF", "C22C4D5"}) {
            SimEvent e;
            e.serial = QString::fromLatin1(serial);
            e.button = 8;
            e.lowBattery = true;
            e.memoryPosition = 4;
            // Each new read from stdout is added to out until a line beyond the count taken before
            // the injection appears. Only then is the next event injected, so the two events are
            // handled one after the other.
            const qsizetype before = out.count('\n');
            rx.injectEvent(e);
            QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).count('\n') > before, 10000);
        }
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 4);
        QCOMPARE(jsonLines(out).size(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QFileInfo(file(name)).absoluteFilePath() + QStringLiteral(" is read-only")), qPrintable(err));
        // The unwritable list is left untouched, and the other holds one record per event, which
        // makes two lines.
        QCOMPARE(contents(file(name)), QByteArray());
        QCOMPARE(contents(file(other)).count('\n'), 2);
        // Restores the owner's write permission, but only if every check above passed.
        QVERIFY(QFile::setPermissions(file(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    void eventsKeepTheLists()
    {
        // Both monitor levels are set to 3 and HistoryLength to 2, so the history is cut to two
        // records.
        put(file(QStringLiteral("Tavrel.ini")), "[Setup]\r\nHistoryMonitorLevel=3\r\nBatteryMonitorLevel=3\r\n"
                                                "HistoryLength=2\r\n");
        SimReceiver rx(SimPresets::find(TestPaths::dataDir(), QStringLiteral("RK8-M")).value_or(SimPreset{}));
        SimTcpServer server(rx, QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QProcess p;
        startCli(p, {QStringLiteral("events"), QStringLiteral("--count"), QStringLiteral("4"), QStringLiteral("--history"),
                     QStringLiteral("--file"), file(QStringLiteral("Sample.tvd")), QStringLiteral("--tcp"),
                     QStringLiteral("127.0.0.1:%1").arg(server.port())});
        QTRY_VERIFY_WITH_TIMEOUT(rx.stats().reads >= 3, 10000); // logged in
        const auto event = [](const char *serial, int button, bool low, int position) {
            SimEvent e;
            e.serial = QString::fromLatin1(serial);
            e.button = button;
            e.lowBattery = low;
            e.memoryPosition = position;
            return e;
        };
        // In the file only; low battery in the receiver only; unknown; in both.
        const QList<SimEvent> events{event("C41A2B3", 8, false, 0xFFFF), event("C2FFFFF", 4, true, 30),
                                     event("C9AAAAA", 1, true, 0xFFFF), event("C22C4D5", 8, true, 4)};
        QByteArray out;
        // Event i is handled once out holds more than i lines, and only then is event i+1
        // injected.
        for (qsizetype i = 0; i < events.size(); ++i) {
            rx.injectEvent(events.at(i));
            QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).count('\n') > i, 10000);
        }
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);

        // Three events reached the history; its length keeps the last two.
        History history(file(QStringLiteral("History.dat")));
        history.load();
        QCOMPARE(history.entries().size(), 2);
        // Newest first: the fourth event, then the second. C41A2B3, the oldest of the three
        // stored, was dropped by the length of 2.
        QCOMPARE(history.entries().at(0).serial, QStringLiteral("C22C4D5"));
        QCOMPARE(history.entries().at(0).user.user1, QStringLiteral("Anna Smith"));
        QCOMPARE(history.entries().at(1).serial, QStringLiteral("C2FFFFF"));
        BatteryList battery(file(QStringLiteral("LowBatt.dat")));
        battery.load();
        QStringList low;
        // The unknown low-battery transmitter C9AAAAA is absent, and the two kept are again newest
        // first.
        for (const BatteryEntry &e : battery.entries())
            low << e.serial;
        QCOMPARE(low, (QStringList{QStringLiteral("C22C4D5"), QStringLiteral("C2FFFFF")}));
        QCOMPARE(battery.entries().at(0).user.userId, 2);
    }
};

// Uses a QCoreApplication without a GUI, whose event loop the QTRY macros spin while they wait.
QTEST_GUILESS_MAIN(TestCliLists)
#include "tst_cli_lists.moc"
