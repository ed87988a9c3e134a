// tavreld end to end: the time from an event at the simulated receiver to its
// message at a subscriber beyond the fixed poll delay (median, 99th
// percentile), then many events with the poll delay shortened and the broker
// restarted half way: delivered, duplicates, and the service's resident memory
// at the start and the end.
//
//   bench_service [LATENCY_EVENTS [STREAM_EVENTS]]   (defaults 100 and 100000)
#include "sim/simpresets.h"
#include "sim/simreceiver.h"
#include "sim/simtcpserver.h"
#include "support/mosquittobroker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <MQTTAsync.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <mutex>

namespace {

const QString kPrefix = QStringLiteral("tavrel/bench");
constexpr int kPollDelayMs = 500;

// What the wait in progress looks at, and the object its looks run on (this thread's).
std::function<void()> g_look;
QObject *g_lookContext = nullptr;

// Asks the wait in progress to look again; callable from any thread.
void lookAgain()
{
    QMetaObject::invokeMethod(g_lookContext, [] {
        if (g_look)
            g_look();
    }, Qt::QueuedConnection);
}

struct Service {
    QProcess process;
    QByteArray log; // its first lines, for a start that fails
    qsizetype events = 0;
    QByteArray partial; // a line not yet ended
    qsizetype read() // events the service logged as read; counted as the lines come, not over the whole log again
    {
        QByteArray chunk = partial + process.readAllStandardError();
        const qsizetype end = chunk.lastIndexOf('\n') + 1;
        partial = chunk.mid(end);
        chunk.truncate(end);
        events += chunk.count(" transmitter ");
        if (log.size() < 65536)
            log += chunk;
        return events;
    }
};

void startService(Service &s, const SimTcpServer &server, const MosquittoBroker &broker, const QString &state, int pollDelay)
{
    const QString dataDir = QStringLiteral(TAVREL_DATA_DIR);
    QStringList args{QStringLiteral("--dir"), dataDir, QStringLiteral("--lang"), QStringLiteral("US"),
                     QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
                     QStringLiteral("--mqtt"), broker.url(), QStringLiteral("--id"), QStringLiteral("bench"),
                     QStringLiteral("--data-dir"), state, QStringLiteral("--no-discovery")};
    if (pollDelay >= 0)
        args << QStringLiteral("--test-poll-delay") << QString::number(pollDelay);
    QObject::connect(&s.process, &QProcess::readyReadStandardError, g_lookContext, [] {
        if (g_look)
            g_look();
    });
    s.process.start(QDir(dataDir).filePath(QStringLiteral("tavreld")), args);
    s.process.waitForStarted(10000);
}

// Runs the event loop until done() holds. It looks when asked (a message
// arrived, the service wrote a line) and every 100 ms besides: a timer that
// woke this process every millisecond would take the processor from the
// service and the broker while an event is on its way, and be measured.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    g_look = [&] {
        if (done())
            loop.quit();
    };
    QTimer look;
    look.setInterval(100);
    QObject::connect(&look, &QTimer::timeout, &loop, g_look);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start();
    deadline.start(ms);
    loop.exec();
    g_look = nullptr;
    return done();
}

bool online(Service &s)
{
    if (waitUntil([&] { return s.read() >= 0 && s.log.contains("online (") && s.log.contains("connected"); }, 20000))
        return true;
    std::fprintf(stderr, "bench_service: the service did not come online:\n%s\n", s.log.constData());
    return false;
}

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void inject(SimReceiver &rx, int i)
{
    SimEvent e;
    e.serial = QStringLiteral("C41A2B3");
    e.button = 1 + (i % 8);
    e.memoryPosition = 0;
    rx.injectEvent(e);
}

// The subscriber: Paho's asynchronous client, the time of each message taken
// in Paho's own thread as it hands the message over. Passing it on to this
// program's event loop first would add a wake-up of that loop to every figure.
class Subscriber
{
public:
    ~Subscriber()
    {
        if (m_client)
            MQTTAsync_destroy(&m_client);
    }
    bool start(const QString &url, const QString &topic)
    {
        m_topic = topic.toUtf8();
        const QByteArray uri = QByteArray("tcp://") + url.toUtf8().mid(int(qstrlen("mqtt://")));
        if (MQTTAsync_create(&m_client, uri.constData(), "bench-subscriber", MQTTCLIENT_PERSISTENCE_NONE, nullptr)
            != MQTTASYNC_SUCCESS)
            return false;
        MQTTAsync_setCallbacks(m_client, this, nullptr, &Subscriber::arrived, nullptr);
        MQTTAsync_setConnected(m_client, this, &Subscriber::connected);
        MQTTAsync_connectOptions options = MQTTAsync_connectOptions_initializer;
        options.cleansession = 0; // the broker keeps what comes while this client is away
        options.automaticReconnect = 1;
        options.minRetryInterval = 1;
        options.maxRetryInterval = 1;
        return MQTTAsync_connect(m_client, &options) == MQTTASYNC_SUCCESS;
    }
    bool subscribed() const { return m_subscribed.load(); }
    qsizetype count() const
    {
        std::lock_guard lock(m_mutex);
        return m_seqs.size();
    }
    QList<quint64> seqs() const
    {
        std::lock_guard lock(m_mutex);
        return m_seqs;
    }
    qint64 lastArrival() const
    {
        std::lock_guard lock(m_mutex);
        return m_lastArrival;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_seqs.clear();
    }

private:
    static void connected(void *context, char *)
    {
        auto *self = static_cast<Subscriber *>(context);
        MQTTAsync_responseOptions response = MQTTAsync_responseOptions_initializer;
        response.context = self;
        response.onSuccess = [](void *c, MQTTAsync_successData *) {
            static_cast<Subscriber *>(c)->m_subscribed = true;
            lookAgain();
        };
        MQTTAsync_subscribe(self->m_client, self->m_topic.constData(), 1, &response);
    }
    static int arrived(void *context, char *topic, int, MQTTAsync_message *message)
    {
        const qint64 now = QDeadlineTimer::current().deadlineNSecs();
        auto *self = static_cast<Subscriber *>(context);
        const QByteArray payload(static_cast<const char *>(message->payload), message->payloadlen);
        MQTTAsync_freeMessage(&message);
        MQTTAsync_free(topic);
        const auto seq = quint64(QJsonDocument::fromJson(payload).object().value(QStringLiteral("seq")).toDouble());
        {
            std::lock_guard lock(self->m_mutex);
            self->m_seqs.append(seq);
            self->m_lastArrival = now;
        }
        lookAgain();
        return 1;
    }

    MQTTAsync m_client = nullptr;
    QByteArray m_topic;
    std::atomic<bool> m_subscribed{false};
    mutable std::mutex m_mutex;
    QList<quint64> m_seqs;
    qint64 m_lastArrival = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QObject lookContext;
    g_lookContext = &lookContext;
    const int latencyEvents = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    const int streamEvents = argc > 2 ? QByteArray(argv[2]).toInt() : 100000;
    MosquittoBroker broker({QStringLiteral("persistence true"), QStringLiteral("max_queued_messages 0")});
    if (!broker.start()) {
        std::fprintf(stderr, "bench_service: %s\n", qPrintable(broker.error()));
        return 1;
    }
    SimReceiver receiver(SimPresets::find(QStringLiteral(TAVREL_DATA_DIR), QStringLiteral("RK8-M")).value_or(SimPreset{}));
    SimTcpServer server(receiver, QHostAddress(QStringLiteral("127.0.0.1")), 0);

    Subscriber subscriber;
    if (!subscriber.start(broker.url(), kPrefix + QStringLiteral("/event"))
        || !waitUntil([&] { return subscriber.subscribed(); }, 10000)) {
        std::fprintf(stderr, "bench_service: no subscriber at %s\n", qPrintable(broker.url()));
        return 1;
    }

    // 1. Latency with the usual poll delay.
    {
        QTemporaryDir state;
        Service s;
        startService(s, server, broker, state.path(), -1);
        if (!online(s))
            return 1;
        QList<double> ms;
        for (int i = 0; i < latencyEvents; ++i) {
            const qsizetype before = subscriber.count();
            const qint64 t0 = QDeadlineTimer::current().deadlineNSecs();
            inject(receiver, i);
            if (!waitUntil([&] { return subscriber.count() > before; }, 5000))
                continue;
            ms.append((subscriber.lastArrival() - t0) / 1e6 - kPollDelayMs);
        }
        std::sort(ms.begin(), ms.end());
        const auto at = [&ms](int percent) { return ms.at(qMin<qsizetype>(ms.size() - 1, ms.size() * percent / 100)); };
        if (!ms.isEmpty())
            std::printf("latency beyond the %d ms poll delay over %lld events: median %.2f ms, p99 %.2f ms"
                        " (fastest %.2f, p10 %.2f, p90 %.2f)\n",
                        kPollDelayMs, qlonglong(ms.size()), ms.at(ms.size() / 2), at(99), ms.first(), at(10), at(90));
        s.process.terminate();
        s.process.waitForFinished(20000);
    }

    // 2. A stream with the poll delay shortened and the broker restarted half way.
    subscriber.clear();
    QTemporaryDir state;
    Service s;
    startService(s, server, broker, state.path(), 0);
    if (!online(s))
        return 1;
    const qint64 rssStart = residentKiB(s.process.processId());
    QElapsedTimer took;
    took.start();
    int unread = 0;
    for (int i = 0; i < streamEvents; ++i) {
        if (i == streamEvents / 2) {
            broker.stop();
            broker.start();
        }
        const qsizetype before = s.read();
        inject(receiver, i);
        // The receiver holds one last event: the next waits until this one was read.
        if (!waitUntil([&] { return s.read() > before; }, 5000))
            ++unread;
    }
    const qint64 rssLastRead = residentKiB(s.process.processId());
    const auto distinctCount = [&] {
        const QList<quint64> seqs = subscriber.seqs();
        return QSet<quint64>(seqs.cbegin(), seqs.cend()).size();
    };
    if (!waitUntil([&] { return subscriber.count() >= streamEvents - unread && distinctCount() >= streamEvents - unread; }, 120000))
        std::fprintf(stderr, "bench_service: not every event arrived within two minutes\n");
    // The end: every event delivered, the queue empty again.
    const qint64 rssEnd = residentKiB(s.process.processId());
    const qsizetype distinct = distinctCount();
    std::printf("%d events (%d not read from the receiver) in %.1f s with a broker restart: delivered %lld, duplicates %lld, "
                "resident memory %lld KiB at the start, %lld KiB after the last read, %lld KiB at the end (all delivered)\n",
                streamEvents, unread, took.elapsed() / 1000.0, qlonglong(distinct), qlonglong(subscriber.count() - distinct),
                qlonglong(rssStart), qlonglong(rssLastRead), qlonglong(rssEnd));
    s.process.terminate();
    s.process.waitForFinished(20000);
    return 0;
}
