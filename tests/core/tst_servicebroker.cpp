// tavreld against a real mosquitto and a simulated receiver: events in order
// with every field, the status and its last will, the clean end, the sequence
// number across restarts, the broker login with TLS and passwords, and the
// exit codes of --check.
#include "tst_servicerig.h"

#include "service/receiverwatch.h"

#include <algorithm>
#include <cstring>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The datagram socket systemd listens on for a Type=notify service, in the test's own folder.
class NotifySocket final
{
public:
    // Binds a nonblocking datagram socket at the given path. A path too long for sun_path leaves
    // the socket unbound, which isBound reports.
    explicit NotifySocket(const QString &path)
        : m_path(path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The name must be strictly shorter than sun_path so the terminating zero byte, already
        // present in the zeroed address, still fits.
        if (m_fd >= 0 && size_t(name.size()) < sizeof address.sun_path) {
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        }
    }
    ~NotifySocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isBound() const { return m_bound; }
    // Every datagram so far, one after the other.
    QByteArray received()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            // Because the socket is nonblocking, recv returns -1 once the queue is empty, which
            // ends the loop.
            if (n <= 0)
                break;
            m_received += QByteArray(buffer, n) + '\n';
        }
        return m_received;
    }

private:
    QString m_path;
    int m_fd = -1;
    bool m_bound = false;
    QByteArray m_received;
};

// Whether each TCP socket of this process to the loopback port has Nagle's algorithm off; empty: none found.
QList<bool> sendsAtOnce(quint16 port)
{
    QList<bool> out;
    // NoDotAndDotDot drops . and .., leaving only descriptor numbers as names.
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const int fd = name.toInt();
        struct stat st {};
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        // Skips descriptors that are not sockets, sockets that are not connected (getpeername
        // fails), IPv6 peers and peers on any other port.
        if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode) || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) != 0
            || peer.sin_family != AF_INET || ntohs(peer.sin_port) != port)
            continue;
        int on = 0;
        socklen_t onSize = sizeof on;
        out.append(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &onSize) == 0 && on != 0);
    }
    return out;
}

} // namespace


class TestServiceBroker final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A missing broker is a failure: the build machines install it.
        QVERIFY2(!MosquittoBroker::program().isEmpty(), "mosquitto is not installed (scripts/install-deps.sh)");
        // The service runs as a separate program, so its binary must already exist at the path
        // ServiceProcess uses.
        QVERIFY2(QFile::exists(ServiceProcess::program()), "tavreld was not built");
    }


    void eventsArriveInOrderWithEveryField()
    {
        // One message for the simulated receiver, together with the event fields expected from it.
        struct Case {
            const char *serial;
            int button;
            int position;
            bool lowBattery;
            int temperature;
            const char *memPos;
            int userId;
            const char *user1;
        };
        // Stored transmitters with their user fields, one the receiver does not
        // know, a low battery and a temperature sensor.
        const Case cases[] = {
            {"C41A2B3", 8, 0, false, 0, "1", 1, "Ji\u0159\u00ed Nov\u00e1k"},
            {"C22C4D5", 8, 4, true, 0, "5", 2, "Anna Smith"},
            {"C999999", 1, 0xFFFF, false, 0, "-", 0, ""},
            {"B03E8A1", 1, 0xFFFF, false, 0x53B4, "-", 9, "Outdoor sensor"},
        };
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        // The recorder subscribes to everything under the prefix before the service starts, so the
        // service's first messages are recorded.
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/#"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        ServiceProcess service;
        service.start(serviceArgs(sim, broker, state), cEnvironment());
        QVERIFY(service.started());
        // Events are injected only after serviceReady has seen the service announce itself on the
        // recorder.
        QVERIFY(serviceReady(recorder));

        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        for (const Case &c : cases) {
            // Each case waits for its own event before the next one is injected, so the events
            // arrive in the order of cases.
            const qsizetype seen = recorder.on(topic(QStringLiteral("event"))).size();
            sim.inject(QLatin1String(c.serial), c.button, c.position, c.lowBattery, c.temperature);
            QVERIFY2(recorder.waitFor([&] { return recorder.on(topic(QStringLiteral("event"))).size() > seen; }),
                     service.log().constData());
        }
        const QList<Delivered> events = recorder.on(topic(QStringLiteral("event")));
        QCOMPARE(events.size(), qsizetype(std::size(cases)));
        // seq holds one sequence number per recorded event, in the same order; the loop checks
        // that consecutive numbers rise by one.
        const QList<quint64> seq = sequenceNumbers(recorder);
        for (qsizetype i = 0; i < events.size(); ++i) {
            const Case &c = cases[i];
            const QJsonObject e = events.at(i).json();
            QCOMPARE(e.value(QStringLiteral("serial")).toString(), QLatin1String(c.serial));
            // The button is expected in uppercase hexadecimal: 8 gives "8", and a button of 10
            // would give "A".
            QCOMPARE(e.value(QStringLiteral("button")).toString(), QString::number(c.button, 16).toUpper());
            QCOMPARE(e.value(QStringLiteral("lowBatt")).toBool(), c.lowBattery);
            // Going through QVariant makes a numeric value and the "-" string both compare as
            // text.
            QCOMPARE(e.value(QStringLiteral("memPos")).toVariant().toString(), QLatin1String(c.memPos));
            QCOMPARE(e.value(QStringLiteral("userId")).toInt(), c.userId);
            QCOMPARE(e.value(QStringLiteral("user1")).toString(), QString::fromUtf8(c.user1));
            QCOMPARE(e.value(QStringLiteral("empty")).toBool(), false);
            if (c.temperature)
                QCOMPARE(e.value(QStringLiteral("temperature")).toString(), QStringLiteral("23.1 \u00b0C"));
            else
                QVERIFY(e.value(QStringLiteral("temperature")).isNull());
            // An ISO 8601 time with its zone, of now.
            const QString time = e.value(QStringLiteral("time")).toString();
            // The zone is either Z or an offset such as +01:00, whose third character from the end
            // is the colon.
            QVERIFY2(time.endsWith(QLatin1Char('Z')) || time.at(time.size() - 3) == QLatin1Char(':'), qPrintable(time));
            const QDateTime when = QDateTime::fromString(time, Qt::ISODateWithMs);
            QVERIFY(when.isValid() && when >= before && when <= QDateTime::currentDateTime());
            if (i > 0)
                QCOMPARE(seq.at(i), seq.at(i - 1) + 1);
            // The transmitter's own retained state, published right after the event.
            const QString txTopic = topic(QStringLiteral("transmitter/") + QLatin1String(c.serial));
            // The event can arrive before this topic does, so the test waits for it.
            QVERIFY(recorder.waitFor([&] { return !recorder.last(txTopic).isEmpty(); }));
            const QJsonObject tx = QJsonDocument::fromJson(recorder.last(topic(QStringLiteral("transmitter/") + QLatin1String(c.serial)))).object();
            QCOMPARE(tx.value(QStringLiteral("lowBatt")).toBool(), c.lowBattery);
            QCOMPARE(tx.value(QStringLiteral("user1")).toString(), QString::fromUtf8(c.user1));
        }
        // The low battery entered the battery list, as the window's list would.
        const QJsonObject battery = QJsonDocument::fromJson(recorder.last(topic(QStringLiteral("battery/C22C4D5")))).object();
        QCOMPARE(battery.value(QStringLiteral("state")).toString(), QStringLiteral("low"));
        QCOMPARE(battery.value(QStringLiteral("user1")).toString(), QStringLiteral("Anna Smith"));
        service.terminate();
        // After SIGTERM the service must exit with code 0.
        QCOMPARE(service.waitExit(), 0);
    }

    void theEndIsPublished_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::newRow("SIGTERM: status, lists stored, link closed") << true;
        QTest::newRow("SIGKILL: the broker tells the last will") << false;
    }
    void theEndIsPublished()
    {
        QFETCH(bool, clean);
        // ServiceRun bundles the broker, recorder, simulator, state folder and service used here.
        ServiceRun run;
        QVERIFY(run.start());
        run.sim.inject(QStringLiteral("C22C4D5"), 8, 4, true);
        // One event is delivered first, so a clean stop has lists to store.
        QVERIFY(run.recorder->waitFor([&] { return !run.recorder->on(topic(QStringLiteral("event"))).isEmpty(); }));
        if (clean) {
            run.service.terminate();
            QCOMPARE(run.service.waitExit(), 0);
            // A clean stop writes the history and the low-battery list into the state folder.
            QVERIFY(QFile::exists(QDir(run.state.path()).filePath(QStringLiteral("History.dat"))));
            QVERIFY(QFile::exists(QDir(run.state.path()).filePath(QStringLiteral("LowBatt.dat"))));
            QVERIFY(run.service.log().contains("stopped"));
        } else {
            // A kill gives the service no chance to publish, so the offline status below can only
            // come from the last will it left with the broker.
            run.service.kill();
        }
        QVERIFY(run.recorder->waitFor([&] { return run.recorder->last(topic(QStringLiteral("status"))) == "offline"; }));
        // The receiver's state went before the status; after a kill it stays as it was.
        QCOMPARE(linkState(*run.recorder), clean ? QStringLiteral("stopped") : QStringLiteral("connected"));
        // Retained: a subscriber that comes later is told too.
        Recorder later(run.broker.url(), topic(QStringLiteral("status")), QStringLiteral("tst-later"));
        QVERIFY(later.ready());
        QVERIFY(later.waitFor([&] { return later.last(topic(QStringLiteral("status"))) == "offline"; }));
    }

    void brokerSocketSendsAtOnce()
    {
        // A message written while the one before is unanswered goes out at once, not after that answer.
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/#"));
        QVERIFY(recorder.ready());
        // The sockets to the broker port in this process belong to the recorder's client
        // connection.
        const QList<bool> sockets = sendsAtOnce(broker.port());
        QVERIFY(!sockets.isEmpty());
        QVERIFY(!sockets.contains(false));
    }

    void pollFollowsTheAnnouncementAtItsDelay()
    {
        // The receiver's watch as the service runs it, in this process so that the
        // time from the event at the receiver to the event read is seen here: the
        // alarm that runs the poll at its time never runs it before.
        SimRig sim;
        const quint16 port = sim.server->port();
        // The watch runs in-process with a link set up by the callback, pointing at the
        // simulator's loopback address and port.
        ReceiverWatch watch(AppPaths(TestPaths::dataDir()), QStringList(), [port](ReceiverLink &l) {
            l.connectionType = 1;
            l.ipAddress = QStringLiteral("127.0.0.1");
            l.ipPort = QString::number(port);
            l.updateConnectionText();
        }, std::nullopt);
        constexpr int kDelayMs = 30;
        // With a 30 ms poll delay, no event may be read earlier than 30 ms after it was injected.
        watch.setPollDelay(kDelayMs);
        QSignalSpy polled(&watch, &ReceiverWatch::eventPolled);
        watch.start();
        // Connecting to the simulated receiver may take up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(watch.isOnline(), 20000);
        QList<double> ms;
        for (int i = 0; i < 20; ++i) {
            const qsizetype before = polled.size();
            QElapsedTimer clock;
            clock.start();
            // Buttons cycle from 1 to 8 so that each event differs from the one before: for
            // example, i = 9 gives button 2.
            sim.inject(QStringLiteral("C41A2B3"), 1 + i % 8, 0);
            // The signal may already have fired during inject, so the count is checked before
            // waiting.
            QVERIFY(polled.size() > before || polled.wait(5000));
            ms.append(double(clock.nsecsElapsed()) / 1e6);
            QCOMPARE(polled.constLast().at(0).value<TransmitterEvent>().button, QString::number(1 + i % 8));
        }
        // After sorting, ms.first() is the fastest time and the only one checked against the
        // delay. The full range is printed when the check fails.
        std::sort(ms.begin(), ms.end());
        const QByteArray shown = QByteArray::number(ms.first(), 'f', 3) + " to " + QByteArray::number(ms.last(), 'f', 3) + " ms";
        QVERIFY2(ms.first() >= kDelayMs, shown.constData());
        QSignalSpy stopped(&watch, &ReceiverWatch::stopped);
        watch.stop();
        // stop finishes asynchronously; stopped reports when the watch is done.
        QVERIFY(stopped.wait(10000));
    }

    void systemdIsToldReadyAndStopping()
    {
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        SimRig sim;
        QTemporaryDir state;
        // The socket is bound before the service starts, so no notification is missed.
        NotifySocket notify(state.filePath(QStringLiteral("notify")));
        QVERIFY(notify.isBound());
        QProcessEnvironment env = cEnvironment();
        // NOTIFY_SOCKET directs the service's notifications to the test's own socket.
        env.insert(QStringLiteral("NOTIFY_SOCKET"), state.filePath(QStringLiteral("notify")));
        ServiceProcess service;
        service.start(serviceArgs(sim, broker, state), env);
        // READY=1 may take as long as the receiver connection, so the wait allows 20 seconds.
        QVERIFY2(QTest::qWaitFor([&] { return notify.received().contains("READY=1"); }, 20000), service.log().constData());
        QVERIFY(notify.received().contains("STATUS=started: receiver"));
        QVERIFY(!notify.received().contains("STOPPING=1"));
        service.terminate();
        QCOMPARE(service.waitExit(), 0);
        // received() keeps everything since the start, so this sees every notification from the
        // whole run.
        QVERIFY2(notify.received().contains("STOPPING=1"), notify.received().constData());
        // Ready came first.
        QVERIFY(notify.received().indexOf("READY=1") < notify.received().indexOf("STOPPING=1"));
    }

    void sequenceSurvivesRestart_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::newRow("after SIGTERM") << true;
        QTest::newRow("after SIGKILL") << false;
    }
    void sequenceSurvivesRestart()
    {
        QFETCH(bool, clean);
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        // Only the event topic is recorded, across both runs of the service.
        Recorder recorder(broker.url(), kPrefix + QStringLiteral("/event"));
        QVERIFY(recorder.ready());
        SimRig sim;
        QTemporaryDir state;
        // Both runs share one state folder, so the second run must continue from the sequence the
        // first one stored.
        for (int run = 1; run <= 2; ++run) {
            ServiceProcess service;
            service.start(serviceArgs(sim, broker, state), cEnvironment());
            // Waits until the log reports the service online before injecting.
            QVERIFY(QTest::qWaitFor([&] { return service.log().contains("online ("); }, 20000));
            // The mark is on disk before the first event: that event does not wait for its synced write.
            QVERIFY(QFile::exists(state.filePath(QStringLiteral("tavreld-%1.seq").arg(QLatin1String(kId)))));
            sim.inject(QStringLiteral("C41A2B3"), 8, 0);
            // A message taken by the broker just before a kill may come again, with its number.
            QVERIFY(recorder.waitFor([&] { return distinctCount(sequenceNumbers(recorder)) == run; }));
            if (clean) {
                service.terminate();
                QCOMPARE(service.waitExit(), 0);
            } else {
                service.kill();
            }
        }
        QList<quint64> seq = sequenceNumbers(recorder);
        // Adjacent duplicates are collapsed; exactly two distinct numbers must remain, and the
        // second must be larger.
        seq.erase(std::unique(seq.begin(), seq.end()), seq.end());
        QCOMPARE(seq.size(), 2);
        QVERIFY2(seq.at(1) > seq.at(0), qPrintable(QStringLiteral("%1 then %2").arg(seq.at(0)).arg(seq.at(1))));
    }

    void tlsAndPassword_data()
    {
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("fromEnvironment");
        QTest::addColumn<bool>("requireCertificate");
        QTest::addColumn<bool>("clientCertificate");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("logged");
        const QString ca = QStringLiteral("ca");
        const QString right = QStringLiteral("s3cret");
        QTest::newRow("right CA, password file") << ca << right << false << false << false << 0 << QByteArray("connected");
        QTest::newRow("right CA, password from the environment") << ca << right << true << false << false << 0
                                                                 << QByteArray("connected");
        // Authentication and certificate failures end --check with code 2.
        QTest::newRow("wrong password") << ca << QStringLiteral("guess") << false << false << false << 2 << QByteArray("refused");
        QTest::newRow("certificate of another CA") << QStringLiteral("other") << right << false << false << false << 2
                                                   << QByteArray("certificate verify failed");
        QTest::newRow("client certificate required and given") << ca << right << false << true << true << 0 << QByteArray("connected");
        QTest::newRow("client certificate required, none given") << ca << right << false << true << false << 2
                                                                 << QByteArray("requires a client certificate");
    }
    void tlsAndPassword()
    {
        QFETCH(QString, ca);
        QFETCH(QString, password);
        QFETCH(bool, fromEnvironment);
        QFETCH(bool, requireCertificate);
        QFETCH(bool, clientCertificate);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, logged);
        QTemporaryDir certs;
        // The server certificate is made after the ca authority. The other authority is used only
        // by the row that must fail verification.
        QVERIFY(makeAuthority(certs.path(), QStringLiteral("ca")) && makeServerCertificate(certs.path()));
        QVERIFY(makeAuthority(certs.path(), QStringLiteral("other")));
        QVERIFY(makeClientCertificate(certs.path()));
        const QString users = certs.filePath(QStringLiteral("users"));
        // Creates the broker's password file in batch mode with a single user, site, whose
        // password matches the right password in the data rows.
        QVERIFY(runTool(QStringLiteral("mosquitto_passwd"), {QStringLiteral("-b"), QStringLiteral("-c"), users, QStringLiteral("site"),
                                                             QStringLiteral("s3cret")},
                        certs.path()));
        // Anonymous clients are refused, so only the user from the file can log in;
        // require_certificate follows the row.
        MosquittoBroker broker({QStringLiteral("cafile ") + certs.filePath(QStringLiteral("ca.crt")),
                                QStringLiteral("certfile ") + certs.filePath(QStringLiteral("server.crt")),
                                QStringLiteral("keyfile ") + certs.filePath(QStringLiteral("server.key")),
                                QStringLiteral("password_file ") + users, QStringLiteral("allow_anonymous false"),
                                QStringLiteral("require_certificate ") + (requireCertificate ? QStringLiteral("true") : QStringLiteral("false"))});
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        SimRig sim;
        QTemporaryDir state;
        QStringList args = serviceArgs(sim, broker, state);
        // Entry 3 of the serviceArgs list is replaced with an mqtts URL to the broker's port.
        args[3] = QStringLiteral("mqtts://127.0.0.1:%1").arg(broker.port());
        args << QStringLiteral("--ca-file") << certs.filePath(ca + QStringLiteral(".crt")) << QStringLiteral("--mqtt-user")
             << QStringLiteral("site") << QStringLiteral("--check");
        if (clientCertificate)
            args << QStringLiteral("--cert-file") << certs.filePath(QStringLiteral("client.crt")) << QStringLiteral("--key-file")
                 << certs.filePath(QStringLiteral("client.key"));
        QProcessEnvironment env = cEnvironment();
        if (fromEnvironment) {
            env.insert(QStringLiteral("TAVREL_MQTT_PASSWORD"), password);
        } else {
            const QString file = state.filePath(QStringLiteral("mqtt-password"));
            // Written with mode 0600; checkTellsWhatFailed shows that a 0644 password file is
            // refused.
            QVERIFY(SafeFileWriter::writeFile(file, password.toUtf8() + '\n', nullptr, 0600));
            args << QStringLiteral("--mqtt-password-file") << file;
        }
        ServiceProcess service;
        service.start(args, env);
        QCOMPARE(service.waitExit(40000), exitCode);
        QVERIFY2(service.log().contains(logged), service.log().constData());
        // Never a secret in the log.
        QVERIFY(!service.log().contains(password.toUtf8()));
    }

    void checkTellsWhatFailed_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("logged");
        // Exit code 2 marks a broker or receiver that cannot be reached, 4 an unknown profile or a
        // password file others can read, and 1 a password given on the command line.
        QTest::newRow("both answer") << QString() << 0 << QByteArray("connected");
        QTest::newRow("broker down") << QStringLiteral("broker") << 2 << QByteArray("broker");
        QTest::newRow("receiver down") << QStringLiteral("receiver") << 2 << QByteArray("not reached");
        QTest::newRow("unknown profile") << QStringLiteral("profile") << 4 << QByteArray("no connection profile");
        QTest::newRow("password file others read") << QStringLiteral("password-file") << 4 << QByteArray("other users");
        QTest::newRow("password on the command line") << QStringLiteral("password") << 1 << QByteArray("--password-file");
    }
    void checkTellsWhatFailed()
    {
        QFETCH(QString, fault);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, logged);
        MosquittoBroker broker;
        QVERIFY2(broker.start(), qPrintable(broker.error()));
        // The simulator is held in a unique_ptr so the receiver row can destroy it after its
        // address has gone into the arguments.
        auto sim = std::make_unique<SimRig>();
        QTemporaryDir state;
        // The arguments are built while both ends are running, so they carry real addresses even
        // when one end is stopped right after.
        QStringList args = serviceArgs(*sim, broker, state) << QStringLiteral("--check");
        if (fault == QLatin1String("broker")) {
            broker.stop();
        } else if (fault == QLatin1String("receiver")) {
            sim.reset();
        } else if (fault == QLatin1String("profile")) {
            // Drops the first two arguments and asks instead for a profile that does not exist.
            args.remove(0, 2);
            args << QStringLiteral("--profile") << QStringLiteral("No such profile");
        } else if (fault == QLatin1String("password-file")) {
            const QString file = QDir(state.path()).filePath(QStringLiteral("password"));
            // Mode 0644 lets other users read the password file, which --check must refuse.
            QVERIFY(SafeFileWriter::writeFile(file, "secret\n", nullptr, 0644));
            args << QStringLiteral("--mqtt-password-file") << file;
        } else if (fault == QLatin1String("password")) {
            // A password given directly as an argument is refused, and the log points to
            // --password-file instead.
            args << QStringLiteral("--password") << QStringLiteral("secret");
        }
        ServiceProcess service;
        service.start(args, cEnvironment());
        QCOMPARE(service.waitExit(40000), exitCode);
        QVERIFY2(service.log().contains(logged), service.log().constData());
    }
};

QTEST_GUILESS_MAIN(TestServiceBroker)
#include "tst_servicebroker.moc"
