// The rules of tavreld that need no broker and no receiver: its command line,
// the reconnect back-off, the sequence number kept on disk, the password files
// and the log lines.
#include "cli/linkevents.h"
#include "model/safefilewriter.h"
#include "service/diskqueue.h"
#include "service/eventsequence.h"
#include "service/jsonline.h"
#include "service/pollalarm.h"
#include "service/queuejournal.h"
#include "service/reconnectbackoff.h"
#include "service/relaycommand.h"
#include "service/secretfile.h"
#include "service/servicejson.h"
#include "service/servicelog.h"
#include "service/serviceoptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <MQTTAsync.h>
#include <MQTTClientPersistence.h>

namespace {

// Splits Latin-1 text on single spaces and drops empty parts, so words("") gives an empty list,
// which the "all taken" row relies on.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// These tests call the service's helper classes directly in-process, with no broker, receiver or
// child process involved.
class TestServiceCore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is a command line that must fail as a usage error, together with a fragment the
    // reason text has to contain.
    void optionsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        const QString mqtt = QStringLiteral("--mqtt");
        const QString url = QStringLiteral("mqtt://127.0.0.1:1883");
        const QString tcp = QStringLiteral("--tcp");
        const QString addr = QStringLiteral("127.0.0.1:4001");
        // The receiver is chosen either by --profile or by a link such as --tcp. Giving neither
        // (this row) or both (the next row) gets the same "give one of" reason.
        QTest::newRow("no receiver") << QStringList{mqtt, url} << QStringLiteral("give one of");
        QTest::newRow("profile and link") << QStringList{QStringLiteral("--profile"), QStringLiteral("A"), tcp, addr, mqtt, url}
                                          << QStringLiteral("give one of");
        QTest::newRow("no broker") << QStringList{tcp, addr} << QStringLiteral("--mqtt");
        // Passwords are refused on the command line: the receiver's points to --password-file, and
        // the broker's points to the environment.
        QTest::newRow("receiver password in the arguments")
            << QStringList{tcp, addr, mqtt, url, QStringLiteral("--password"), QStringLiteral("x")} << QStringLiteral("--password-file");
        QTest::newRow("broker password in the arguments")
            << QStringList{tcp, addr, mqtt, url, QStringLiteral("--mqtt-password"), QStringLiteral("x")} << QStringLiteral("environment");
        // An option given last with no value is refused, and the reason names that option.
        QTest::newRow("value missing") << QStringList{tcp, addr, mqtt} << QStringLiteral("--mqtt");
        // A link without ":PORT" is refused with a reason showing the expected HOST:PORT form.
        QTest::newRow("bad link") << QStringList{tcp, QStringLiteral("nohost"), mqtt, url} << QStringLiteral("HOST:PORT");
        QTest::newRow("certificate without key")
            << QStringList{tcp, addr, mqtt, url, QStringLiteral("--cert-file"), QStringLiteral("c.pem")} << QStringLiteral("--key-file");
        // A "/" in the id would add a topic level, and a "#" in the prefix is an MQTT wildcard, so
        // both are refused.
        QTest::newRow("id with a topic level") << QStringList{tcp, addr, mqtt, url, QStringLiteral("--id"), QStringLiteral("a/b")}
                                               << QStringLiteral("--id");
        QTest::newRow("prefix with a wildcard")
            << QStringList{tcp, addr, mqtt, url, QStringLiteral("--topic-prefix"), QStringLiteral("site/#")} << QStringLiteral("--topic-prefix");
        QTest::newRow("unknown option") << QStringList{tcp, addr, mqtt, url, QStringLiteral("--fast")} << QStringLiteral("--fast");
    }
    // Besides the error kind, the test checks that the reason contains the fragment, and it prints
    // the full reason on failure.
    void optionsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        const ServiceOptions::Parsed p = ServiceOptions::parse(args);
        QCOMPARE(p.error, ServiceOptions::Error::Usage);
        QVERIFY2(p.reason.contains(reason), qPrintable(p.reason));
    }

    // A complete valid line parses with no error: an mqtts URL and a profile name containing a
    // space are accepted, and each flag lands in its field.
    void optionsTaken()
    {
        const ServiceOptions::Parsed p = ServiceOptions::parse(
            {QStringLiteral("--profile"), QStringLiteral("Gate house"), QStringLiteral("--mqtt"), QStringLiteral("mqtts://broker:8883"),
             QStringLiteral("--no-discovery"), QStringLiteral("--allow-relay-control"), QStringLiteral("--data-dir"), QStringLiteral("/var/lib/x")});
        QCOMPARE(p.error, ServiceOptions::Error::None);
        QCOMPARE(p.options.profile, QStringLiteral("Gate house"));
        QVERIFY(!p.options.discovery);
        QVERIFY(p.options.allowRelayControl);
        QCOMPARE(p.options.dataDir, QStringLiteral("/var/lib/x"));
        // The profile name is the receiver id once made topic-safe.
        QCOMPARE(topicSafe(p.options.profile), QStringLiteral("Gate_house"));
        // Each of "/", "+" and "#" becomes "_", one character for one: "a/b+#" gives "a_b__".
        QCOMPARE(topicSafe(QStringLiteral("a/b+#")), QStringLiteral("a_b__"));
    }

    // Every row parses for a receiver with four relays. Relays count from 1, so relay 3 is mask
    // 0x04.
    void relayCommands_data()
    {
        QTest::addColumn<QString>("relay");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("check");
        const int valid = int(RelayCommand::Check::Valid);
        const int invalid = int(RelayCommand::Check::Invalid);
        const int disabled = int(RelayCommand::Check::Disabled);
        // Relay 3 of 4: bit 2.
        QTest::newRow("on") << QStringLiteral("3") << QByteArray("ON") << true << valid;
        QTest::newRow("off") << QStringLiteral("3") << QByteArray("OFF") << true << valid;
        // Pulse times are kept in tenths of a second, so the accepted range 0.5 to 6553.5 s
        // becomes 5 to 65535.
        QTest::newRow("shortest pulse") << QStringLiteral("3") << QByteArray("PULSE 0.5") << true << valid;
        QTest::newRow("longest pulse") << QStringLiteral("3") << QByteArray("PULSE 6553.5") << true << valid;
        // At 0.4 s and 6553.6 s the tenths are 4 and 65536, just outside that range on either
        // side.
        QTest::newRow("pulse too short") << QStringLiteral("3") << QByteArray("PULSE 0.4") << true << invalid;
        QTest::newRow("pulse too long") << QStringLiteral("3") << QByteArray("PULSE 6553.6") << true << invalid;
        QTest::newRow("pulse without time") << QStringLiteral("3") << QByteArray("PULSE") << true << invalid;
        QTest::newRow("pulse not a number") << QStringLiteral("3") << QByteArray("PULSE ten") << true << invalid;
        // Words are matched case-sensitively.
        QTest::newRow("lower case") << QStringLiteral("3") << QByteArray("on") << true << invalid;
        QTest::newRow("other word") << QStringLiteral("3") << QByteArray("TOGGLE") << true << invalid;
        // A 100-byte payload is refused for its length alone, even though every byte is the letter
        // O.
        QTest::newRow("oversized") << QStringLiteral("3") << QByteArray(100, 'O') << true << invalid;
        // The relay must be a plain decimal from 1 to the relay count. "03" is refused even though
        // it names relay 3.
        QTest::newRow("relay 0") << QStringLiteral("0") << QByteArray("ON") << true << invalid;
        QTest::newRow("beyond the receiver's relays") << QStringLiteral("5") << QByteArray("ON") << true << invalid;
        QTest::newRow("relay with a leading zero") << QStringLiteral("03") << QByteArray("ON") << true << invalid;
        QTest::newRow("relay not a number") << QStringLiteral("x") << QByteArray("ON") << true << invalid;
        // Turned-off control is its own outcome, distinct from invalid, even for a valid command.
        QTest::newRow("control off") << QStringLiteral("3") << QByteArray("ON") << false << disabled;
    }
    void relayCommands()
    {
        QFETCH(QString, relay);
        QFETCH(QByteArray, payload);
        QFETCH(bool, enabled);
        QFETCH(int, check);
        // The arguments are the relay topic level, the payload, the receiver's relay count (4) and
        // whether control is allowed.
        const RelayCommand c = RelayCommand::parse(relay, payload, 4, enabled);
        QCOMPARE(int(c.check), check);
        // Every outcome other than valid must carry a reason text.
        if (c.check != RelayCommand::Check::Valid) {
            QVERIFY(!c.reason.isEmpty());
            return;
        }
        // Between them, the on, off and pulse masks may touch only bit 2, the bit for relay 3.
        QCOMPARE(c.order.onMask | c.order.offMask | c.order.pulseMask, 0x04);
        // For a pulse, mid(6) skips "PULSE ", so "PULSE 0.5" gives 0.5, which is 5 tenths.
        if (payload.startsWith("PULSE"))
            QCOMPARE(c.order.time, qRound(payload.mid(6).toDouble() * 10));
    }

    // The fixed seed makes the jitter repeatable. Each delay must be within 20% below its base: a
    // base of 1000 ms would allow 800 to 1000 ms.
    void backoffDoublesToTheCapWithJitter()
    {
        ReconnectBackoff backoff(42);
        int base = ReconnectBackoff::kFirstMs;
        for (int i = 0; i < 12; ++i) {
            const int delay = backoff.nextDelayMs();
            QVERIFY2(delay <= base && delay >= base - base / 5, qPrintable(QStringLiteral("%1 for %2").arg(delay).arg(base)));
            base = qMin(ReconnectBackoff::kCapMs, base * 2);
        }
        // After twelve doublings the base has to reach the cap, so the cap may not be more than
        // 2^12 times the first delay.
        QCOMPARE(base, ReconnectBackoff::kCapMs);
        // A reset starts the doubling again from the first delay.
        backoff.reset();
        QVERIFY(backoff.nextDelayMs() <= ReconnectBackoff::kFirstMs);
        // Two services that lost their receivers together do not retry together.
        ReconnectBackoff a(1);
        ReconnectBackoff b(2);
        bool differ = false;
        for (int i = 0; i < 8; ++i)
            differ = differ || a.nextDelayMs() != b.nextDelayMs();
        QVERIFY(differ);
    }

    // A missing file is not an error: load() returns no message and numbering starts at 1, so
    // three calls end at 3.
    void sequenceContinuesAfterARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seq"));
        quint64 last = 0;
        {
            EventSequence s(path);
            QVERIFY(!s.load());
            for (int i = 0; i < 3; ++i)
                last = s.next();
            QCOMPARE(last, quint64(3));
        }
        // No end of its own (a kill): the next run starts above every number given.
        EventSequence again(path);
        QVERIFY(!again.load());
        QVERIFY(again.next() > last);
        // A run that goes past a block moves the mark on.
        quint64 n = 0;
        // Drawing kBlock+2 numbers takes this run past the block it reserved, so it has to write a
        // new mark, and the third run starts above every number it gave.
        for (quint64 i = 0; i < EventSequence::kBlock + 2; ++i)
            n = again.next();
        EventSequence third(path);
        QVERIFY(!third.load());
        QVERIFY(third.next() > n);
    }

    // reserve() writes the mark ahead of need, and returns a message only when that write fails.
    void sequenceMarkIsWrittenAhead()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("state")));
        EventSequence s(dir.filePath(QStringLiteral("state/seq")));
        QVERIFY(!s.load());
        QVERIFY(!s.reserve());
        // Half a block of numbers and one more need no write: they come with the folder gone.
        QVERIFY(QDir(dir.filePath(QStringLiteral("state"))).removeRecursively());
        QString error;
        const quint64 given = EventSequence::kBlock / 2 + 1;
        for (quint64 n = 1; n <= given; ++n)
            QCOMPARE(s.next(&error), n);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Then the next mark is due ahead of need, and told when it cannot be written.
        const std::optional<QString> why = s.reserve();
        QVERIFY(why && why->contains(QStringLiteral("state/seq")));
        // Back again, the mark moves on and the numbers go on from where they were.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("state")));
        QVERIFY(!s.reserve());
        QCOMPARE(s.next(&error), given + 1);
        // A fresh reader starts above given+kBlock/2, which shows the new mark was placed beyond
        // the half-block point.
        EventSequence after(dir.filePath(QStringLiteral("state/seq")));
        QVERIFY(!after.load());
        QVERIFY(after.next() > given + EventSequence::kBlock / 2);
    }

    // A negative first deadline has already passed. A second start replaces the first, whether its
    // deadline is earlier or later.
    void pollAlarm_data()
    {
        QTest::addColumn<int>("firstMs");
        QTest::addColumn<int>("thenMs"); // a second start replacing the first; -1: none
        QTest::addColumn<bool>("stopped");
        QTest::newRow("rings at its deadline") << 20 << -1 << false;
        QTest::newRow("a deadline passed rings at once") << -5 << -1 << false;
        QTest::newRow("a later start replaces the first") << 5 << 40 << false;
        QTest::newRow("an earlier start replaces the first") << 40 << 10 << false;
        QTest::newRow("stopped, it stays silent") << 10 << -1 << true;
    }
    void pollAlarm()
    {
        QFETCH(int, firstMs);
        QFETCH(int, thenMs);
        QFETCH(bool, stopped);
        PollAlarm alarm;
        QSignalSpy rang(&alarm, &PollAlarm::rang);
        QElapsedTimer clock;
        clock.start();
        alarm.start(QDeadlineTimer(firstMs, Qt::PreciseTimer));
        // The expected ring time is the replacing deadline if there is one, otherwise the first
        // one clamped at zero: 40 then 10 gives 10, and -5 gives 0.
        const int dueMs = thenMs >= 0 ? thenMs : qMax(0, firstMs);
        if (thenMs >= 0)
            alarm.start(QDeadlineTimer(thenMs, Qt::PreciseTimer));
        if (stopped) {
            alarm.stop();
            QVERIFY(!alarm.isActive());
            // A stopped alarm must stay silent for 50 ms past its old deadline.
            QVERIFY(!rang.wait(firstMs + 50));
            return;
        }
        QVERIFY(alarm.isActive());
        // The 5000 ms is only an upper bound for the wait; the lower bound is checked on the
        // elapsed clock below.
        QVERIFY(rang.wait(5000));
        // Never before its deadline, and once only.
        QVERIFY2(clock.nsecsElapsed() >= qint64(dueMs) * 1000000, QByteArray::number(clock.nsecsElapsed()).constData());
        QVERIFY(!alarm.isActive());
        // This wait covers the later of the two deadlines plus 50 ms, so a ring left over from a
        // replaced start would be counted. A single signal in total is required.
        QVERIFY(!rang.wait(qMax(firstMs, thenMs) + 50));
        QCOMPARE(rang.size(), 1);
    }

    // A file that does not hold a number makes load() fail, with a message naming the path.
    void sequenceFileProblems()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seq"));
        QVERIFY(SafeFileWriter::writeFile(path, "not a number\n"));
        EventSequence s(path);
        const std::optional<QString> why = s.load();
        QVERIFY(why && why->contains(path));
        // A mark that cannot be written is told, and the numbers still come.
        EventSequence blocked(dir.filePath(QStringLiteral("no/such/folder/seq")));
        QVERIFY(!blocked.load());
        QString error;
        QCOMPARE(blocked.next(&error), quint64(1));
        QVERIFY(error.contains(QStringLiteral("no/such/folder/seq")));
        QCOMPARE(blocked.next(), quint64(2));
    }

    // Modes are octal. Owner-only and group-readable files are accepted, a world-readable one is
    // refused, and 2000 bytes is refused as too long.
    void passwordFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("error");
        // The trailing CR LF is stripped from the returned secret.
        QTest::newRow("owner only, line end dropped") << QByteArray("s3cret\r\n") << 0600 << QStringLiteral("s3cret") << QString();
        QTest::newRow("group may read") << QByteArray("s3cret\n") << 0640 << QStringLiteral("s3cret") << QString();
        QTest::newRow("others may read") << QByteArray("s3cret\n") << 0644 << QString() << QStringLiteral("other users");
        QTest::newRow("too long") << QByteArray(2000, 'x') << 0600 << QString() << QStringLiteral("too long");
    }
    void passwordFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(QString, secret);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("password"));
        // The file is written with the row's permission bits, so the mode check inside
        // SecretFile::read is the one being tested.
        QVERIFY(SafeFileWriter::writeFile(path, content, nullptr, unsigned(mode)));
        const SecretFile::Result r = SecretFile::read(path, "TST_SERVICE_UNSET");
        // A refused file yields no secret, so value_or gives the empty string the row expects.
        QCOMPARE(r.secret.value_or(QString()), secret);
        // Every error text must also name the file's path.
        if (error.isEmpty())
            QVERIFY(r.error.isEmpty());
        else
            QVERIFY2(r.error.contains(error) && r.error.contains(path), qPrintable(r.error));
        // Not a regular file: refused without waiting.
        QVERIFY(!SecretFile::read(dir.path(), "TST_SERVICE_UNSET").error.isEmpty());
    }

    void queueKeepsWhatPahoLeftAcrossRestarts_data()
    {
        // Paho's keys: "c-" commands, "s-" messages sent and waiting for their answer;
        // a message id comes back once its message was answered.
        QTest::addColumn<QStringList>("script"); // "+key=value", "-key", "!" (clear), "|" (restart)
        QTest::addColumn<QStringList>("left");   // key=value, sorted
        // "A key used again": s-5 is written, removed, carried over a restart, written again as
        // "new" and restarted, so only the newer value remains.
        QTest::newRow("kept over a restart") << words("+c-1=one +c-2=two |") << words("c-1=one c-2=two");
        QTest::newRow("taken ones are gone") << words("+c-1=one +c-2=two -c-1 |") << words("c-2=two");
        QTest::newRow("a key used again") << words("+s-5=old -s-5 | +s-5=new |") << words("s-5=new");
        // "!" clears everything put before it, so only c-2, put after the clear, survives the
        // restart.
        QTest::newRow("cleared") << words("+c-1=one ! +c-2=two |") << words("c-2=two");
        QTest::newRow("all taken") << words("+c-1=one | -c-1 |") << words("");
    }
    // The test drives the DiskQueue through the persistence callbacks that Paho itself calls. "|"
    // rebuilds the queue over the same folder, so only what reached the disk survives.
    void queueKeepsWhatPahoLeftAcrossRestarts()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, left);
        // Paho's allocator keeps its books only while a client of it exists.
        MQTTAsync paho = nullptr;
        // The client is never connected; port 1 and no persistence are enough for it to exist.
        QCOMPARE(MQTTAsync_create(&paho, "tcp://127.0.0.1:1", "tst", MQTTCLIENT_PERSISTENCE_NONE, nullptr), MQTTASYNC_SUCCESS);
        // The scope guard destroys the client on every exit, including the early return of a
        // failed QCOMPARE.
        const auto destroy = qScopeGuard([&] { MQTTAsync_destroy(&paho); });
        QTemporaryDir state;
        const QString dir = state.filePath(QStringLiteral("queue"));
        auto queue = std::make_unique<DiskQueue>(dir, nullptr);
        for (const QString &step : std::as_const(script)) {
            // Through the calls Paho makes.
            auto *p = static_cast<MQTTClient_persistence *>(queue->persistence());
            void *handle = nullptr;
            QCOMPARE(p->popen(&handle, "tst", "tcp://127.0.0.1:1", p->context), 0);
            // The key is the text after the leading sign up to '=': "-c-1" gives "c-1". For "!"
            // and "|" it is empty and never used.
            QByteArray key = step.mid(1).section(QLatin1Char('='), 0, 0).toLatin1();
            if (step.startsWith(QLatin1Char('+'))) {
                QByteArray value = step.section(QLatin1Char('='), 1).toLatin1();
                // The value is passed as one buffer with its length, the form Paho's pput takes.
                char *buffers[] = {value.data()};
                int lengths[] = {int(value.size())};
                QCOMPARE(p->pput(handle, key.data(), 1, buffers, lengths), 0);
            } else if (step.startsWith(QLatin1Char('-'))) {
                QCOMPARE(p->premove(handle, key.data()), 0);
            } else if (step == QLatin1String("!")) {
                QCOMPARE(p->pclear(handle), 0);
            } else {
                // The old queue is destroyed before the new one is built, so the new one reads
                // only what the old one left on disk.
                queue.reset();
                queue = std::make_unique<DiskQueue>(dir, nullptr);
            }
        }
        auto *p = static_cast<MQTTClient_persistence *>(queue->persistence());
        void *handle = nullptr;
        p->popen(&handle, "tst", "tcp://127.0.0.1:1", p->context);
        char **keys = nullptr;
        int count = 0;
        // pkeys returns allocated key and value buffers, each freed with MQTTAsync_free.
        QCOMPARE(p->pkeys(handle, &keys, &count), 0);
        QStringList got;
        for (int i = 0; i < count; ++i) {
            char *buffer = nullptr;
            int length = 0;
            QCOMPARE(p->pget(handle, keys[i], &buffer, &length), 0);
            got.append(QLatin1String(keys[i]) + QLatin1Char('=') + QLatin1String(buffer, length));
            MQTTAsync_free(buffer);
            MQTTAsync_free(keys[i]);
        }
        MQTTAsync_free(keys);
        // The key order from pkeys is not relied on, so the result is sorted to match the sorted
        // rows.
        got.sort();
        QCOMPARE(got, left);
        // Once everything was taken, nothing stays on disk.
        if (left.isEmpty()) {
            // After a flush, a queue with nothing left must leave its folder empty.
            QVERIFY(queue->flush());
            QVERIFY(QDir(dir).isEmpty());
        }
    }

    // Changes written as a batch: the puts that later ones make void are left out, and
    // replaying what is left over what the disk held before gives the same state.
    void batchLeavesOutVoidPuts_data()
    {
        // For example, "Pa:2" puts value 2 under key a, "Rc1" removes c1, and a put without ':'
        // gets the value "x".
        QTest::addColumn<QString>("changes"); // P put, R remove, C clear; key, value after ':'
        QTest::addColumn<QString>("written");
        // Puts that a later remove of the same key voids are dropped. The removes stay, because
        // the disk may hold older values under those keys.
        QTest::newRow("sent and taken") << "Pc1 Ps1 Rc1 Rs1" << "Rc1 Rs1";
        QTest::newRow("one still out") << "Pc1 Pc2 Rc1" << "Pc2 Rc1";
        QTest::newRow("put again") << "Pa:1 Pa:2" << "Pa:2";
        QTest::newRow("put again, then taken") << "Pa:1 Pa:2 Ra" << "Ra";
        // A remove before a put is kept, because it acts on what the disk already held.
        QTest::newRow("old one taken, key used again") << "Ra Pa:2" << "Ra Pa:2";
        // Pa:2 is voided by the Ra after it, leaving "Ra Ra Pa:3".
        QTest::newRow("taken, used again, taken") << "Ra Pa:2 Ra Pa:3" << "Ra Ra Pa:3";
        // When the batch holds a clear, every change is written as given.
        QTest::newRow("a clear keeps all") << "Pa:1 C Ra" << "Pa:1 C Ra";
        QTest::newRow("nothing") << "" << "";
    }
    void batchLeavesOutVoidPuts()
    {
        QFETCH(QString, changes);
        QFETCH(QString, written);
        const auto parse = [](const QString &text) {
            QList<QueueJournal::Change> list;
            for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                QueueJournal::Change c;
                // The letter itself is cast to Kind, so the test relies on Kind's values being the
                // characters P, R and C.
                c.kind = QueueJournal::Change::Kind(word.at(0).toLatin1());
                const QStringList parts = word.mid(1).split(QLatin1Char(':'));
                c.key = parts.at(0);
                // Only puts keep bytes; a remove or clear is built with none.
                c.bytes = parts.value(1, QStringLiteral("x")).toUtf8();
                if (c.kind != QueueJournal::Change::Kind::Put)
                    c.bytes.clear();
                list.append(c);
            }
            return list;
        };
        const QList<QueueJournal::Change> all = parse(changes);
        const QList<QueueJournal::Change> left = QueueJournal::withoutPassingPuts(all);
        // The encodings are compared, so both the order and the content of the remaining changes
        // must match.
        QCOMPARE(QueueJournal::encode(left), QueueJournal::encode(parse(written)));
        // Whatever the disk held before, the two give the same state.
        QHash<QString, QByteArray> before{{QStringLiteral("a"), "old"}, {QStringLiteral("c1"), "old"},
                                          {QStringLiteral("z"), "kept"}};
        QHash<QString, QByteArray> fromAll = before;
        QHash<QString, QByteArray> fromLeft = before;
        QVERIFY(QueueJournal::apply(QueueJournal::encode(all), fromAll));
        QVERIFY(QueueJournal::apply(QueueJournal::encode(left), fromLeft));
        // Dropping the void puts must not change the final state in any row.
        QCOMPARE(fromLeft, fromAll);
    }

    // The event payload is written apart from "tavrel-cli events": it must carry each of
    // that command's fields with the same value.
    void eventPayloadHoldsTheCliFields_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("memoryPosition");
        QTest::addColumn<bool>("empty");
        QTest::newRow("stored keyfob") << QStringLiteral("C41A2B3") << 4 << false;
        // Rows use 0xFFFF as the memory position of a transmitter that is not stored.
        QTest::newRow("not stored") << QStringLiteral("C41A2B3") << 0xFFFF << false;
        QTest::newRow("temperature sensor") << QStringLiteral("B03E8A1") << 8 << false;
        QTest::newRow("no event") << QStringLiteral("0000000") << 0xFFFF << true;
    }
    // Every key that LinkEvents::toJson writes must appear in the service payload with the same
    // value. The payload may add more, such as seq and the user fields.
    void eventPayloadHoldsTheCliFields()
    {
        QFETCH(QString, serial);
        QFETCH(int, memoryPosition);
        QFETCH(bool, empty);
        TransmitterEvent e;
        e.serial = serial;
        e.button = QStringLiteral("3");
        e.lowBattery = true;
        e.memoryPosition = memoryPosition;
        e.temperatureRaw = 21000;
        e.relays = 0x05;
        e.empty = empty;
        UserFields user;
        user.userId = 7;
        user.user1 = QStringLiteral("Anna");
        const QJsonObject cli = LinkEvents::toJson(e);
        // The 12 passed here is the sequence number checked below as "seq".
        const QJsonObject payload = QJsonDocument::fromJson(ServiceJson::event(e, user, QStringLiteral("t"), 12)).object();
        for (auto it = cli.constBegin(); it != cli.constEnd(); ++it)
            QCOMPARE(payload.value(it.key()), it.value());
        QCOMPARE(payload.value(QStringLiteral("seq")).toInteger(), 12);
        QCOMPARE(payload.value(QStringLiteral("userId")).toInt(), 7);
        QCOMPARE(payload.value(QStringLiteral("user1")).toString(), QStringLiteral("Anna"));
    }

    // The per-event payloads are written by hand: byte for byte what QJsonDocument writes.
    void payloadsAsQtWritesThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("plain") << QStringLiteral("Gate 12") << 21.5;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("quotes and backslash") << QStringLiteral("a \"b\" c\\d") << -3.2;
        // NUL, 0x1F and 0x7F are included alongside the usual escapes, so every control character
        // must be written as QJsonDocument writes it.
        QTest::newRow("control characters") << QStringLiteral("t\tn\nr\rb\bf\f") + QChar(0) + QChar(0x1F) + QChar(0x7F) << 1e-7;
        QTest::newRow("accents and symbols") << QStringLiteral("Čermák Žofie € ß 漢") << 123456789.125;
        // 9007199254740993 is 2^53+1 and has no exact double, so the number written is the one the
        // double holds.
        QTest::newRow("beyond the first plane") << QStringLiteral("\U0001F600 x") << 9007199254740993.0;
        // Lone surrogates, -0.0 and NaN have no single obvious JSON form, so the test expects
        // whatever text QJsonDocument produces for them.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("z") << -0.0;
        QTest::newRow("pair reversed, half at the end") << QString(QChar(0xDC00)) + QChar(0xD83D) + QChar(0xDE00) + QChar(0xD800) << 0.1;
        QTest::newRow("whole number") << QStringLiteral("/") << 20.0;
        QTest::newRow("not a number") << QStringLiteral("<>&'") << std::nan("");
    }
    void payloadsAsQtWritesThem()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        JsonLine line;
        QJsonObject object;
        // Given out of order, and one key twice: the object sorts, the last value wins.
        line.addText(QLatin1StringView("user1"), text);
        // Each value goes both to the hand-written line and to a QJsonObject, whose compact output
        // is the expected text.
        object.insert(QStringLiteral("user1"), text);
        line.addNumber(QLatin1StringView("temperature"), number);
        object.insert(QStringLiteral("temperature"), number);
        line.addInteger(QLatin1StringView("seq"), -42);
        object.insert(QStringLiteral("seq"), -42);
        line.addBool(QLatin1StringView("empty"), true);
        object.insert(QStringLiteral("empty"), true);
        line.addNull(QLatin1StringView("userId"));
        object.insert(QStringLiteral("userId"), QJsonValue(QJsonValue::Null));
        // The line gets "button" twice, first as an integer and then as text, while the object
        // gets only the text. The line must print only that last value, at its sorted place.
        line.addInteger(QLatin1StringView("button"), 3);
        line.addText(QLatin1StringView("button"), text);
        object.insert(QStringLiteral("button"), text);
        line.addBool(QLatin1StringView("lowBatt"), false);
        object.insert(QStringLiteral("lowBatt"), false);
        QCOMPARE(line.text(), QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    // On a terminal the line is prefixed with "tavreld: ". For the journal, the prefix is "<4>",
    // the syslog warning level.
    void logLines_data()
    {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("terminal") << false << QByteArray("tavreld: receiver lost; next try soon\n");
        QTest::newRow("journal") << true << QByteArray("<4>receiver lost; next try soon\n");
    }
    // The newline inside the message becomes a space, so "lost;\nnext" is written as "lost; next"
    // and ends in one final newline.
    void logLines()
    {
        QFETCH(bool, journal);
        QFETCH(QByteArray, line);
        // One happening is one line, whatever the text holds.
        QCOMPARE(ServiceLog::line(ServiceLog::Priority::Warning, QStringLiteral("receiver lost;\nnext try soon"), journal), line);
    }
};

// The test gets a main() with a QCoreApplication. The .moc include is needed because the Q_OBJECT
// class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestServiceCore)
#include "tst_servicecore.moc"
