/*
 * Wraps Paho's asynchronous MQTT client in a Qt object. Paho calls the static Callbacks members on
 * its own threads; they touch only m_connected, m_pending and the TLS text directly and queue
 * everything else through later() onto the object's thread, where the signals are emitted. start()
 * checks the URL, creates the handle, optionally with a user persistence, registers the callbacks
 * and sends the first connect. connectNow() rebuilds the connect options on each attempt, and
 * m_retry repeats it until a first success. publish() counts each send in m_pending, which the
 * sent and notSent callbacks count down, and finish() waits for Paho's pending tokens before
 * disconnecting.
 */
#include "service/mqttclient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QUrl>

#include <MQTTAsync.h>

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

// A first connection that fails is tried again after this long.
constexpr int kFirstRetryMs = 2000;
// After a loss Paho reconnects on its own, waiting 1 s doubling up to this.
constexpr int kMaxReconnectSeconds = 30;
// Passed as keepAliveInterval: the longest the link may stay quiet before Paho pings the broker.
constexpr int kKeepAliveSeconds = 30;
// Passed as connectTimeout: the seconds one connect attempt may take before it counts as failed.
constexpr int kConnectTimeoutSeconds = 10;
// Used twice in finish(): as Paho's disconnect timeout and as the longest wait for the link to
// close.
constexpr int kDisconnectMs = 2000;
// How often the end looks again at what is still pending.
constexpr int kFinishPollMs = 50;

// Runs f on the client's thread unless the client is gone by then.
template<typename F>
void later(MqttClient *client, F f)
{
    // Always queued, even from the client's own thread, so the work never runs inside a Paho
    // callback.
    QMetaObject::invokeMethod(client, std::move(f), Qt::QueuedConnection);
}

QString connackText(int code)
{
    // Codes 1 to 5 are the MQTT CONNACK refusals; any other code gets Paho's own text.
    switch (code) {
    case 1:
        return QStringLiteral("the broker does not speak this protocol version");
    case 2:
        return QStringLiteral("the broker rejected the client id");
    case 3:
        return QStringLiteral("the broker is unavailable");
    case 4:
        return QStringLiteral("the broker refused the user name or password");
    case 5:
        return QStringLiteral("the broker refused the login (not authorised)");
    default:
        return QString::fromUtf8(MQTTAsync_strerror(code));
    }
}

// Paho leaves Nagle's algorithm on for its socket and offers no way to reach
// it: a message written while an earlier one is unanswered would wait for
// that answer. Every TCP socket of the process whose peer has the broker's
// port is switched to send at once (the receiver link already does).
void sendWithoutDelay(quint16 brokerPort)
{
    // Each entry names one open descriptor of the process; names that are not numbers and
    // descriptors that are not sockets are skipped.
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : fds) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        struct stat st {};
        if (!ok || fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        int type = 0;
        socklen_t typeSize = sizeof type;
        sockaddr_storage peer{};
        socklen_t peerSize = sizeof peer;
        // Only connected stream sockets have a peer, so listening, unconnected and UDP sockets
        // drop out here.
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) != 0 || type != SOCK_STREAM
            || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        quint16 port = 0;
        // Other families, such as Unix sockets, leave port 0, which never matches, since
        // serverUri() refuses a port of 0 or less.
        if (peer.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port);
        else if (peer.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port);
        if (port != brokerPort)
            continue;
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
}

} // namespace

struct MqttClient::Callbacks {
    static void lost(void *context, char *cause)
    {
        auto *self = static_cast<MqttClient *>(context);
        // Set here on Paho's thread so that publish() sees the loss at once, not only after the
        // queued onLost().
        self->m_connected = false;
        const QString why = cause ? QString::fromUtf8(cause) : QStringLiteral("connection closed");
        if (cause)
            MQTTAsync_free(cause);
        later(self, [self, why] { self->onLost(why); });
    }
    static int arrived(void *context, char *topicName, int topicLen, MQTTAsync_message *message)
    {
        auto *self = static_cast<MqttClient *>(context);
        const QString topic = topicLen > 0 ? QString::fromUtf8(topicName, topicLen) : QString::fromUtf8(topicName);
        // The payload is copied before Paho's message is freed, so the queued lambda owns its
        // data.
        const QByteArray payload(static_cast<const char *>(message->payload), message->payloadlen);
        MQTTAsync_freeMessage(&message);
        MQTTAsync_free(topicName);
        later(self, [self, topic, payload] { Q_EMIT self->messageArrived(topic, payload); });
        // Returning 1 tells Paho the message was handled.
        return 1;
    }
    static void connected(void *context, char *)
    {
        auto *self = static_cast<MqttClient *>(context);
        // Runs on every successful connect, Paho's automatic reconnects included, since each one
        // opens a new socket.
        sendWithoutDelay(self->m_port);
        self->m_connected = true;
        later(self, [self] { self->onConnected(); });
    }
    // OpenSSL's own words for a refused handshake (a certificate that does not verify).
    static int tlsError(const char *text, size_t length, void *context)
    {
        auto *self = static_cast<MqttClient *>(context);
        std::lock_guard lock(self->m_tlsMutex);
        // Only the latest text is kept; connectFailed() takes it out under the same mutex.
        self->m_tlsError = QString::fromUtf8(text, qsizetype(length)).trimmed();
        return 0;
    }
    static void connectFailed(void *context, MQTTAsync_failureData *response)
    {
        auto *self = static_cast<MqttClient *>(context);
        // Example: code 4 gives "the broker refused the user name or password", followed by Paho's
        // message in brackets when there is one.
        QString why = response ? connackText(response->code) : QStringLiteral("no answer");
        if (response && response->message)
            why += QStringLiteral(" (") + QString::fromUtf8(response->message) + QLatin1Char(')');
        {
            std::lock_guard lock(self->m_tlsMutex);
            // exchange() empties the stored TLS text so that a later failure does not repeat it.
            if (!self->m_tlsError.isEmpty())
                why += QStringLiteral(": TLS: ") + std::exchange(self->m_tlsError, QString());
            // A broker that wants a client certificate closes the connection after the
            // handshake, which the client sees only as a closed socket.
            else if (self->m_uri.startsWith("ssl://") && self->m_settings.certFile.isEmpty() && response
                     && response->code == MQTTASYNC_FAILURE)
                why += QStringLiteral("; a broker that requires a client certificate closes the connection "
                                      "like this (--cert-file and --key-file)");
        }
        later(self, [self, why] { self->onConnectFailed(why); });
    }
    static void sent(void *context, MQTTAsync_successData *)
    {
        auto *self = static_cast<MqttClient *>(context);
        // Whichever answer brings the count to zero, success or failure, emits allDelivered, which
        // finish() waits for.
        if (--self->m_pending == 0)
            later(self, [self] { Q_EMIT self->allDelivered(); });
    }
    static void subscribeDone(void *context, MQTTAsync_successData *)
    {
        auto *self = static_cast<MqttClient *>(context);
        later(self, [self] { Q_EMIT self->subscribed(); });
    }
    static void notSent(void *context, MQTTAsync_failureData *)
    {
        auto *self = static_cast<MqttClient *>(context);
        if (--self->m_pending == 0)
            later(self, [self] { Q_EMIT self->allDelivered(); });
    }
};

std::optional<QString> MqttClient::serverUri(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (scheme != QLatin1String("mqtt") && scheme != QLatin1String("mqtts"))
        || !u.userInfo().isEmpty() || (!u.path().isEmpty() && u.path() != QLatin1String("/")) || u.hasQuery())
        return std::nullopt;
    const bool tls = scheme == QLatin1String("mqtts");
    // A missing port falls back to the scheme's standard one; the test below catches an explicit
    // port 0.
    const int port = u.port(tls ? 8883 : 1883);
    if (port <= 0)
        return std::nullopt;
    QString host = u.host();
    // QUrl returns an IPv6 host without brackets, so they are put back for the host:port form of
    // the URI.
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return (tls ? QStringLiteral("ssl://") : QStringLiteral("tcp://")) + host + QLatin1Char(':') + QString::number(port);
}

MqttClient::MqttClient(QObject *parent)
    : QObject(parent)
{
    m_retry.setSingleShot(true);
    // Single-shot: onConnectFailed() arms it again after each failure until a first success.
    connect(&m_retry, &QTimer::timeout, this, &MqttClient::connectNow);
}

MqttClient::~MqttClient()
{
    // Nothing to tear down when start() never created a handle.
    if (!m_client)
        return;
    MQTTAsync handle = m_client;
    if (MQTTAsync_isConnected(handle)) {
        MQTTAsync_disconnectOptions options = MQTTAsync_disconnectOptions_initializer;
        // A timeout of 0 here, where finish() gives Paho kDisconnectMs.
        options.timeout = 0;
        MQTTAsync_disconnect(handle, &options);
    }
    MQTTAsync_destroy(&handle);
}

bool MqttClient::start(const Settings &settings, QString *error)
{
    const std::optional<QString> uri = serverUri(settings.url);
    if (!uri) {
        *error = settings.url + QStringLiteral(": not an mqtt://HOST:PORT or mqtts://HOST:PORT address");
        return false;
    }
    m_settings = settings;
    m_uri = uri->toUtf8();
    m_port = quint16(m_uri.mid(m_uri.lastIndexOf(':') + 1).toUInt());
    MQTTAsync_createOptions create = MQTTAsync_createOptions_initializer;
    // Publishes while offline are buffered, at most maxBuffered of them, and the oldest is dropped
    // when the buffer is full; publish() counts those drops.
    create.sendWhileDisconnected = 1;
    create.allowDisconnectedSendAtAnyTime = 1;
    create.maxBufferedMessages = settings.maxBuffered;
    create.deleteOldestMessages = 1;
    MQTTAsync handle = nullptr;
    // A given persistence structure selects Paho's user persistence; without one, nothing is kept
    // on disk.
    const int rc = MQTTAsync_createWithOptions(&handle, m_uri.constData(), settings.clientId.toUtf8().constData(),
                                               settings.persistence ? MQTTCLIENT_PERSISTENCE_USER
                                                                    : MQTTCLIENT_PERSISTENCE_NONE,
                                               settings.persistence, &create);
    if (rc != MQTTASYNC_SUCCESS) {
        *error = settings.url + QStringLiteral(": ") + QString::fromUtf8(MQTTAsync_strerror(rc));
        return false;
    }
    m_client = handle;
    // Callbacks are set before the first connect so that none of its events is missed.
    MQTTAsync_setCallbacks(handle, this, &Callbacks::lost, &Callbacks::arrived, nullptr);
    MQTTAsync_setConnected(handle, this, &Callbacks::connected);
    connectNow();
    return true;
}

void MqttClient::connectNow()
{
    // Paho keeps its own copies of what the options point at.
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.value_or(QString()).toUtf8();
    const QByteArray willTopic = m_settings.willTopic.toUtf8();
    const QByteArray ca = m_settings.caFile.toUtf8();
    const QByteArray cert = m_settings.certFile.toUtf8();
    const QByteArray key = m_settings.keyFile.toUtf8();

    MQTTAsync_connectOptions options = MQTTAsync_connectOptions_initializer;
    options.keepAliveInterval = kKeepAliveSeconds;
    // The broker keeps the session, so messages in flight at a loss are sent again.
    options.cleansession = 0;
    options.connectTimeout = kConnectTimeoutSeconds;
    options.automaticReconnect = 1;
    options.minRetryInterval = 1;
    options.maxRetryInterval = kMaxReconnectSeconds;
    options.onFailure = &Callbacks::connectFailed;
    options.context = this;
    // An empty user leaves username unset, so none is sent.
    if (!m_settings.user.isEmpty())
        options.username = user.constData();
    // An unset password is left out of the options, while a set but empty one is sent as empty.
    if (m_settings.password)
        options.password = password.constData();
    MQTTAsync_willOptions will = MQTTAsync_willOptions_initializer;
    // Retained at QoS 1, so after an unclean loss the broker leaves the will on its topic until
    // something else is retained there.
    if (!m_settings.willTopic.isEmpty()) {
        will.topicName = willTopic.constData();
        will.payload.data = m_settings.willPayload.constData();
        will.payload.len = int(m_settings.willPayload.size());
        will.message = nullptr;
        will.qos = 1;
        will.retained = 1;
        options.will = &will;
    }
    MQTTAsync_SSLOptions ssl = MQTTAsync_SSLOptions_initializer;
    // TLS follows the scheme that serverUri() chose; the server's certificate is always verified,
    // against caFile when one is given.
    if (m_uri.startsWith("ssl://")) {
        ssl.enableServerCertAuth = 1;
        ssl.verify = 1;
        ssl.ssl_error_cb = &Callbacks::tlsError;
        ssl.ssl_error_context = this;
        if (!ca.isEmpty())
            ssl.trustStore = ca.constData();
        if (!cert.isEmpty()) {
            ssl.keyStore = cert.constData();
            ssl.privateKey = key.constData();
        }
        options.ssl = &ssl;
    }
    const int rc = MQTTAsync_connect(m_client, &options);
    // A request refused at once takes the same path as a later failure, so the first-connect retry
    // still applies.
    if (rc != MQTTASYNC_SUCCESS)
        onConnectFailed(QString::fromUtf8(MQTTAsync_strerror(rc)));
}

void MqttClient::onConnected()
{
    // After this, failures no longer arm m_retry; Paho's automatic reconnect handles any loss.
    m_everConnected = true;
    // Once back online Paho sends its buffer, so the count of messages buffered while offline
    // starts again.
    m_buffered = 0;
    m_retry.stop();
    Q_EMIT connected();
}

void MqttClient::onConnectFailed(const QString &reason)
{
    Q_EMIT connectFailed(reason);
    // The isActive() check keeps a retry that is already armed from being pushed back.
    if (!m_everConnected && !m_retry.isActive())
        m_retry.start(kFirstRetryMs);
}

void MqttClient::onLost(const QString &reason)
{
    Q_EMIT connectionLost(reason);
}

bool MqttClient::publish(const QString &topic, const QByteArray &payload, int qos, bool retain, QString *error)
{
    if (!m_client)
        return false;
    MQTTAsync_message message = MQTTAsync_message_initializer;
    message.payload = const_cast<char *>(payload.constData());
    message.payloadlen = int(payload.size());
    message.qos = qos;
    message.retained = retain ? 1 : 0;
    MQTTAsync_responseOptions response = MQTTAsync_responseOptions_initializer;
    response.onSuccess = &Callbacks::sent;
    response.onFailure = &Callbacks::notSent;
    response.context = this;
    // Counted before the call, since the sent or notSent callback can run on Paho's thread before
    // sendMessage returns; taken back below when the call fails.
    ++m_pending;
    // Read before sending, so a message handed over while offline counts as buffered.
    const bool away = !m_connected.load();
    const int rc = MQTTAsync_sendMessage(m_client, topic.toUtf8().constData(), &message, &response);
    if (rc == MQTTASYNC_SUCCESS) {
        // Paho drops the oldest buffered message without a word when the buffer is full.
        if (away && m_buffered >= m_settings.maxBuffered) {
            ++m_dropped;
        } else if (away) {
            ++m_buffered;
        }
        return true;
    }
    --m_pending;
    if (error)
        *error = QString::fromUtf8(MQTTAsync_strerror(rc));
    return false;
}

int MqttClient::pending() const
{
    if (!m_client)
        return 0;
    MQTTAsync_token *tokens = nullptr;
    // Paho ends the array with -1; no array means nothing is pending.
    if (MQTTAsync_getPendingTokens(m_client, &tokens) != MQTTASYNC_SUCCESS || !tokens)
        return 0;
    int count = 0;
    while (tokens[count] != -1)
        ++count;
    MQTTAsync_free(tokens);
    return count;
}

bool MqttClient::subscribe(const QString &topic, int qos)
{
    if (!m_client)
        return false;
    MQTTAsync_responseOptions response = MQTTAsync_responseOptions_initializer;
    response.onSuccess = &Callbacks::subscribeDone;
    response.context = this;
    return MQTTAsync_subscribe(m_client, topic.toUtf8().constData(), qos, &response) == MQTTASYNC_SUCCESS;
}

bool MqttClient::finish(int timeoutMs)
{
    m_retry.stop();
    if (!m_client)
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    // Paho's own count decides: a message it dropped from a full queue never gets an answer.
    while (pending() > 0 && m_connected.load() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(this, &MqttClient::allDelivered, &loop, &QEventLoop::quit);
        connect(this, &MqttClient::connectionLost, &loop, &QEventLoop::quit);
        // Example: 120 ms left gives a 50 ms slice; 20 ms left gives 20 ms.
        timer.start(int(qBound<qint64>(0, deadline.remainingTime(), qint64(kFinishPollMs))));
        loop.exec();
    }
    // Decided before the disconnect: true only when Paho reports nothing pending.
    const bool done = pending() == 0;
    if (MQTTAsync_isConnected(m_client)) {
        MQTTAsync_disconnectOptions options = MQTTAsync_disconnectOptions_initializer;
        options.timeout = kDisconnectMs;
        MQTTAsync_disconnect(m_client, &options);
        // The disconnect is sent by Paho's thread; wait until it went.
        const QDeadlineTimer gone(kDisconnectMs);
        while (MQTTAsync_isConnected(m_client) && !gone.hasExpired()) {
            // Events keep being processed meanwhile, so queued callbacks such as onLost() still
            // run.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(5);
        }
    }
    // Cleared even when the wait ran out, so later publishes count as offline.
    m_connected = false;
    return done;
}
