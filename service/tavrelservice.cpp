/*
 * Joins one ReceiverWatch to one MqttClient. Receiver events, state, relay states, alarms and
 * battery list changes become publishes under the topic prefix, and relay set commands from the
 * broker become relay records for the receiver. start opens the lists and the sequence, starts the
 * broker client, tells systemd it is ready, and only then starts the receiver. stop leaves online
 * mode; watchStopped then stores the lists, publishes "offline", waits for the broker and emits
 * finished.
 */
#include "service/tavrelservice.h"

#include "online/eventdecoding.h"
#include "service/discovery.h"
#include "service/relaycommand.h"
#include "service/servicejson.h"
#include "service/servicelog.h"
#include "service/systemdnotify.h"

#include <QDir>
#include <QJsonValue>

namespace {

// How long the end waits for the broker to take the last messages.
constexpr int kFinishMs = 5000;

// Stopped falls through the switch to "stopped".
QString stateName(ReceiverWatch::State state)
{
    switch (state) {
    case ReceiverWatch::State::Connecting:
        return QStringLiteral("connecting");
    case ReceiverWatch::State::Connected:
        return QStringLiteral("connected");
    case ReceiverWatch::State::Lost:
        return QStringLiteral("lost");
    case ReceiverWatch::State::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

} // namespace

// The queue file and the sequence file are both named after the receiver id inside the state
// directory. The queue's callback runs on Paho's thread, so a queued invoke moves queueProblem
// onto this object's thread before it touches any members.
TavrelService::TavrelService(const ServiceConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_queue(std::make_unique<DiskQueue>(
          QDir(config.stateDir).filePath(QStringLiteral("tavreld-%1.queue").arg(config.receiverId)),
          [this](const QString &text) {
              // Told on Paho's thread.
              QMetaObject::invokeMethod(this, [this, text] { queueProblem(text); }, Qt::QueuedConnection);
          }))
    , m_watch(config.paths, config.texts, config.configureLink, config.receiverPassword)
    , m_lists(config.historyFile, config.batteryFile)
    , m_sequence(QDir(config.stateDir).filePath(QStringLiteral("tavreld-%1.seq").arg(config.receiverId)))
{
    // The client config gets the disk queue's persistence here, before start hands the config to
    // m_mqtt.
    m_config.mqtt.persistence = m_queue->persistence();
    if (!config.monitorFile.isEmpty())
        m_alarms.emplace(config.monitorMessages, config.texts.value(OnlineMode::kNoAnswer));
    // A positive test bound wins; 0 or less falls back to kQueueBound.
    m_config.mqtt.maxBuffered = config.queueBound > 0 ? config.queueBound : kQueueBound;
    if (config.pollDelayMs >= 0)
        m_watch.setPollDelay(config.pollDelayMs);
    connect(&m_mqtt, &MqttClient::connected, this, &TavrelService::brokerConnected);
    connect(&m_mqtt, &MqttClient::connectFailed, this, [this](const QString &why) {
        ServiceLog::warning(QStringLiteral("broker %1: cannot connect: %2; trying again").arg(m_config.mqtt.url, why));
    });
    connect(&m_mqtt, &MqttClient::connectionLost, this, [this](const QString &why) {
        // During stop, a lost broker connection is expected and is not logged.
        if (!m_stopping)
            ServiceLog::warning(
                QStringLiteral("broker %1: connection lost: %2; messages are kept until it is back").arg(m_config.mqtt.url, why));
    });
    connect(&m_mqtt, &MqttClient::subscribed, this, &TavrelService::brokerSubscribed);
    connect(&m_mqtt, &MqttClient::messageArrived, this, &TavrelService::messageArrived);
    connect(&m_watch, &ReceiverWatch::relaysSent, this, &TavrelService::relaysSent);
    connect(&m_watch, &ReceiverWatch::stateChanged, this, &TavrelService::receiverStateChanged);
    connect(&m_watch, &ReceiverWatch::eventPolled, this, &TavrelService::eventPolled);
    connect(&m_watch, &ReceiverWatch::relayStatesChanged, this, &TavrelService::relayStatesChanged);
    connect(&m_watch, &ReceiverWatch::problem, this, [this](const QString &text) {
        ServiceLog::warning(QStringLiteral("receiver %1: %2").arg(m_config.linkText, text));
    });
    connect(&m_watch, &ReceiverWatch::loginRefused, this, [this](const QString &text) {
        ServiceLog::error(QStringLiteral("receiver %1: %2").arg(m_config.linkText, text));
    });
    connect(&m_watch, &ReceiverWatch::stopped, this, &TavrelService::watchStopped);
    connect(&m_lists, &ServiceLists::problem, this,
            [this](const UserMessage &m) { diskProblem(m.text(m_config.texts)); });
    connect(&m_lists, &ServiceLists::batteryEntryChanged, this, [this](const BatteryEntry &e) {
        publish(QStringLiteral("battery/") + e.serial, ServiceJson::battery(e), 1, true);
    });
    connect(&m_lists, &ServiceLists::batteryEntryRemoved, this,
            [this](const QString &serial) { publish(QStringLiteral("battery/") + serial, QByteArray(), 1, true); });
}

TavrelService::~TavrelService() = default;

// Each failing step returns its reason in *error and skips the later steps, so the receiver never
// starts after a failure.
bool TavrelService::start(QString *error)
{
    if (const std::optional<QString> why = m_lists.open(m_config.levels, m_config.records, m_config.fileOpen)) {
        *error = *why;
        return false;
    }
    if (const std::optional<QString> why = m_sequence.load()) {
        *error = *why;
        return false;
    }
    // The first event does not wait for the mark's synced write; a mark that
    // cannot be written is told by the event that needs it.
    m_sequence.reserve();
    if (!m_mqtt.start(m_config.mqtt, error))
        return false;
    const QString started = QStringLiteral("started: receiver %1, broker %2, topics %3/#")
                                .arg(m_config.linkText, m_config.mqtt.url, m_config.topicPrefix);
    ServiceLog::notice(started);
    SystemdNotify::ready(started);
    // The receiver starts last, once the broker client is running.
    m_watch.start();
    return true;
}

// Prefixes sub with the topic prefix. A publish the client refuses to queue is logged and then
// dropped.
void TavrelService::publish(const QString &sub, const QByteArray &payload, int qos, bool retain)
{
    QString why;
    if (!m_mqtt.publish(topic(sub), payload, qos, retain, &why)) {
        ServiceLog::error(QStringLiteral("broker %1: %2 not queued: %3").arg(m_config.mqtt.url, topic(sub), why));
        return;
    }
    // A full queue lost its oldest message to this one: told at the first and every thousandth.
    if (m_mqtt.dropped() > m_dropped) {
        m_dropped = m_mqtt.dropped();
        if (m_dropped % 1000 == 1)
            ServiceLog::error(QStringLiteral("broker %1: the queue of %2 messages is full; %3 oldest dropped so far")
                                  .arg(m_config.mqtt.url)
                                  .arg(m_config.mqtt.maxBuffered)
                                  .arg(m_dropped));
    }
}

// Only drops not yet told are reported, and they are then marked as told. Example: 1500 dropped
// with 1000 told logs 500.
void TavrelService::brokerConnected()
{
    ServiceLog::notice(QStringLiteral("broker %1: connected").arg(m_config.mqtt.url));
    if (m_dropped > m_droppedTold) {
        ServiceLog::error(QStringLiteral("broker %1: %2 oldest messages were dropped while it was away (queue of %3)")
                              .arg(m_config.mqtt.url)
                              .arg(m_dropped - m_droppedTold)
                              .arg(m_config.mqtt.maxBuffered));
        m_droppedTold = m_dropped;
    }
    // A broker restarted without its sessions has forgotten the subscription;
    // "online" follows once commands are heard.
    m_mqtt.subscribe(topic(QStringLiteral("relay/+/set")), 1);
}

// This runs on every confirmed subscription, so after each reconnect the status, receiver state,
// discovery and alarms are published again.
void TavrelService::brokerSubscribed()
{
    publish(QStringLiteral("status"), QByteArrayLiteral("online"), 1, true);
    publishReceiver();
    publishDiscovery();
    if (m_alarms)
        publishAlarms(m_alarms->all());
}

void TavrelService::publishAlarms(const QList<ServiceAlarms::Message> &alarms)
{
    for (const ServiceAlarms::Message &a : alarms) {
        publish(QStringLiteral("alarm/") + a.first, a.second, 1, true);
        ServiceLog::notice(QStringLiteral("alarm %1: %2").arg(a.first, QString::fromUtf8(a.second)));
    }
}

// Discovery topics sit under the discovery prefix, so they go to m_mqtt directly instead of
// through publish, which would add the topic prefix. The link alarm, keyed by
// ServiceAlarms::linkTopic, follows the monitor messages.
void TavrelService::publishDiscovery()
{
    if (!m_config.discovery)
        return;
    Discovery::Input in;
    in.discoveryPrefix = m_config.discoveryPrefix;
    in.topicPrefix = m_config.topicPrefix;
    in.receiverId = m_config.receiverId;
    in.receiverType = m_watch.receiverType().typeId;
    in.relayCount = m_watch.receiverType().relayCount;
    in.relayControl = m_config.relayControl;
    in.records = m_config.records;
    if (m_alarms) {
        for (const MonitorMessage &m : m_alarms->messages())
            in.alarms.append({QString::number(m.number), m.text});
        in.alarms.append({ServiceAlarms::linkTopic(), m_config.texts.value(OnlineMode::kNoAnswer)});
    }
    for (const Discovery::Message &m : Discovery::messages(in)) {
        QString why;
        if (!m_mqtt.publish(m.first, m.second, 1, true, &why))
            ServiceLog::error(QStringLiteral("broker %1: %2 not queued: %3").arg(m_config.mqtt.url, m.first, why));
    }
}

// Only prefix/relay/NAME/set with a one-level, non-empty NAME is handled. Example: with prefix
// "tavrel/home", the topic "tavrel/home/relay/2/set" gives relay "2". Checks run in this order:
// disabled, offline, invalid, busy. So a disabled control answers "disabled" even while the
// receiver is away.
void TavrelService::messageArrived(const QString &t, const QByteArray &payload)
{
    const QString base = topic(QStringLiteral("relay/"));
    const QString set = QStringLiteral("/set");
    if (!t.startsWith(base) || !t.endsWith(set))
        return;
    const QString relay = t.mid(base.size(), t.size() - base.size() - set.size());
    if (relay.isEmpty() || relay.contains(QLatin1Char('/')))
        return;
    // The echoed command is cut to kMaxPayload bytes with its whitespace collapsed.
    const QString shown = QString::fromUtf8(payload.left(RelayCommand::kMaxPayload)).simplified();
    const RelayCommand c = RelayCommand::parse(relay, payload, m_watch.receiverType().relayCount, m_config.relayControl);
    if (c.check == RelayCommand::Check::Disabled) {
        relayResult(relay, shown, QStringLiteral("disabled"), c.reason);
        return;
    }
    if (!m_watch.isOnline()) {
        relayResult(relay, shown, QStringLiteral("refused"), QStringLiteral("the receiver is not connected"));
        return;
    }
    if (c.check == RelayCommand::Check::Invalid) {
        relayResult(relay, shown, QStringLiteral("invalid"), c.reason);
        return;
    }
    if (m_relayCommand) {
        relayResult(relay, shown, QStringLiteral("busy"), QStringLiteral("another relay command is being sent"));
        return;
    }
    // Only one command is sent at a time. It waits here until relaysSent or a lost receiver
    // answers it.
    m_relayCommand = std::make_pair(relay, shown);
    m_watch.sendRelays(c.order);
}

void TavrelService::relaysSent(int dropped)
{
    // A relaysSent with no command pending is ignored, for example one arriving after a lost
    // receiver already answered the command.
    if (!m_relayCommand)
        return;
    const auto [relay, command] = *m_relayCommand;
    m_relayCommand.reset();
    if (dropped == 0)
        relayResult(relay, command, QStringLiteral("done"), QString());
    else
        relayResult(relay, command, QStringLiteral("refused"), QStringLiteral("the receiver did not take the relay record"));
}

// Results are not retained. "done" is logged as a notice, and every other result as a warning.
void TavrelService::relayResult(const QString &relay, const QString &command, const QString &result, const QString &reason)
{
    QJsonObject o;
    o.insert(QStringLiteral("command"), command);
    o.insert(QStringLiteral("result"), result);
    if (!reason.isEmpty())
        o.insert(QStringLiteral("reason"), reason);
    o.insert(QStringLiteral("time"), ServiceJson::isoTime(QDateTime::currentDateTime()));
    publish(QStringLiteral("relay/%1/result").arg(relay), ServiceJson::compact(o), 1, false);
    const QString line = QStringLiteral("relay %1: \"%2\": %3").arg(relay, command, result)
        + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
    if (result == QLatin1String("done"))
        ServiceLog::notice(line);
    else
        ServiceLog::warning(line);
}

// Unknown values are published as JSON null, not empty text. nextAttempt is set only while the
// receiver is Lost.
void TavrelService::publishReceiver()
{
    QJsonObject o;
    const ReceiverWatch::State state = m_watch.state();
    o.insert(QStringLiteral("link"), stateName(state));
    o.insert(QStringLiteral("connection"), m_config.linkText);
    o.insert(QStringLiteral("since"), m_watch.since().isValid() ? ServiceJson::isoTime(m_watch.since()) : QJsonValue());
    o.insert(QStringLiteral("nextAttempt"),
             state == ReceiverWatch::State::Lost ? QJsonValue(ServiceJson::isoTime(m_watch.nextAttempt())) : QJsonValue());
    const ReceiverType &type = m_watch.receiverType();
    o.insert(QStringLiteral("type"), type.typeId.isEmpty() ? QJsonValue() : QJsonValue(type.typeId));
    o.insert(QStringLiteral("name"), type.name.isEmpty() ? QJsonValue() : QJsonValue(type.name));
    o.insert(QStringLiteral("relayCount"), type.relayCount);
    o.insert(QStringLiteral("events"), double(m_events));
    o.insert(QStringLiteral("diskProblem"), m_diskProblem.isEmpty() ? QJsonValue() : QJsonValue(m_diskProblem));
    o.insert(QStringLiteral("queueProblem"), m_queueProblem.isEmpty() ? QJsonValue() : QJsonValue(m_queueProblem));
    o.insert(QStringLiteral("dropped"), double(m_dropped));
    publish(QStringLiteral("receiver"), ServiceJson::compact(o), 1, true);
}

void TavrelService::receiverStateChanged(ReceiverWatch::State state)
{
    switch (state) {
    case ReceiverWatch::State::Connecting:
        ServiceLog::info(QStringLiteral("receiver %1: connecting").arg(m_config.linkText));
        break;
    case ReceiverWatch::State::Connected: {
        const ReceiverType &type = m_watch.receiverType();
        ServiceLog::notice(QStringLiteral("receiver %1: online (%2, %3 relays)")
                               .arg(m_config.linkText, type.typeId)
                               .arg(type.relayCount));
        // The relay count and type are known now.
        publishDiscovery();
        if (m_alarms)
            publishAlarms(m_alarms->linkBack(QDateTime::currentDateTime()));
        SystemdNotify::status(QStringLiteral("receiver %1 online").arg(m_config.linkText));
        break;
    }
    case ReceiverWatch::State::Lost:
        SystemdNotify::status(QStringLiteral("receiver %1 lost").arg(m_config.linkText));
        if (m_alarms)
            publishAlarms(m_alarms->linkLost(QDateTime::currentDateTime()));
        // A command still pending when the receiver is lost is answered "refused" here.
        if (m_relayCommand) {
            const auto [relay, command] = *m_relayCommand;
            m_relayCommand.reset();
            relayResult(relay, command, QStringLiteral("refused"), QStringLiteral("the receiver was lost"));
        }
        ServiceLog::warning(QStringLiteral("receiver %1: lost; next try at %2")
                                .arg(m_config.linkText, ServiceJson::isoTime(m_watch.nextAttempt())));
        break;
    case ReceiverWatch::State::Stopped:
        break;
    }
    publishReceiver();
}

// Empty polls take no sequence number. If the sequence mark fails to store, the failure is
// reported as a disk problem, but the event is still published.
void TavrelService::eventPolled(const TransmitterEvent &event)
{
    if (event.empty)
        return;
    QString sequenceProblem;
    const quint64 seq = m_sequence.next(&sequenceProblem);
    if (!sequenceProblem.isEmpty())
        diskProblem(sequenceProblem);
    ++m_events;
    UserFields user;
    // Without an open data file, the event carries an empty UserFields.
    if (m_config.fileOpen)
        fillUserFields(user, event.serial, event.button, m_config.records, haveCommonButton);
    const QDateTime now = QDateTime::currentDateTime();
    const QString time = ServiceJson::isoTime(now);
    publish(QStringLiteral("event"), ServiceJson::event(event, user, time, seq), 1, false);
    publish(QStringLiteral("transmitter/") + event.serial, ServiceJson::transmitter(event, user, time), 1, true);
    ServiceLog::info(QStringLiteral("event %1: transmitter %2 button %3").arg(seq).arg(event.serial, event.button));
    // The event is on its way: the next block's mark is written now rather than before a later event.
    m_sequence.reserve();
    m_lists.record(event);
    if (m_alarms)
        publishAlarms(m_alarms->receive(event.serial, event.button, now));
}

// Publishes only the relays whose bit changed, and all of them the first time. The count is capped
// at 8, the width of states. Example: count 3 and states 0b101 give relay/1 ON, relay/2 OFF,
// relay/3 ON; a later 0b100 publishes only relay/1 OFF.
void TavrelService::relayStatesChanged(quint8 states)
{
    const int count = qBound(0, m_watch.receiverType().relayCount, 8);
    for (int n = 0; n < count; ++n) {
        const bool on = (states >> n) & 1;
        if (m_relays && ((*m_relays >> n) & 1) == on)
            continue;
        publish(QStringLiteral("relay/%1").arg(n + 1), on ? QByteArrayLiteral("ON") : QByteArrayLiteral("OFF"), 1, true);
    }
    m_relays = states;
}

// The text stays in the receiver topic until another disk problem replaces it.
void TavrelService::diskProblem(const QString &text)
{
    ServiceLog::error(text);
    m_diskProblem = text;
    publishReceiver();
}

// Empty text means the queue's files can be written again, and it clears queueProblem.
void TavrelService::queueProblem(const QString &text)
{
    if (text.isEmpty())
        ServiceLog::notice(QStringLiteral("the queue's files are written again"));
    else
        ServiceLog::error(text);
    m_queueProblem = text;
    publishReceiver();
}

// A second stop does nothing.
void TavrelService::stop()
{
    if (m_stopping)
        return;
    m_stopping = true;
    ServiceLog::notice(QStringLiteral("stopping"));
    SystemdNotify::stopping();
    m_watch.stop();
}

// The lists are stored first, then the final state and a retained "offline" are queued, and only
// then does finish wait up to kFinishMs. The exit code depends only on the lists: 4 when they were
// not stored, otherwise 0.
void TavrelService::watchStopped()
{
    const bool stored = m_lists.finish();
    if (!stored)
        ServiceLog::error(QStringLiteral("the history or the battery list was not stored"));
    publishReceiver();
    publish(QStringLiteral("status"), QByteArrayLiteral("offline"), 1, true);
    const bool delivered = m_mqtt.finish(kFinishMs);
    if (!delivered)
        ServiceLog::warning(QStringLiteral("broker %1: %2 messages not confirmed at the end")
                                .arg(m_config.mqtt.url)
                                .arg(m_mqtt.pending()));
    ServiceLog::notice(QStringLiteral("stopped"));
    Q_EMIT finished(stored ? 0 : 4);
}
