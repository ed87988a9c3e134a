/*
 * Runs the one-shot check: it opens the receiver once, then connects to the broker once, logging
 * each outcome, and folds the two results into one exit code. The broker check runs whatever the
 * receiver check returned. Each part returns 0, kExitLink (2) or kExitConfiguration (4).
 */
#include "service/servicecheck.h"

#include "service/mqttclient.h"
#include "service/serviceconfig.h"
#include "service/servicelog.h"
#include "protocol/receiversession.h"

#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kExitLink = 2;
constexpr int kExitConfiguration = 4;
// The broker's first answer; Paho's own connect time-out is shorter.
constexpr int kBrokerWaitMs = 15000;

int checkReceiver(const ServiceConfig &config)
{
    ReceiverLink link;
    ReceiverSession rx(link, config.paths);
    rx.setTexts(config.texts);
    config.configureLink(link);
    const bool opened = rx.open();
    // The link's queued user messages are taken and logged as warnings whether or not the open
    // succeeded.
    const QList<UserMessage> messages = link.messages.take();
    for (const UserMessage &m : messages)
        ServiceLog::warning(QStringLiteral("receiver %1: %2").arg(config.linkText, m.text(config.texts)));
    // Copied before close, so the checks below read this copy rather than the closed session.
    const ReceiverType type = rx.receiverType;
    rx.close();
    if (!opened) {
        ServiceLog::error(QStringLiteral("receiver %1: not reached").arg(config.linkText));
        return kExitLink;
    }
    // A receiver without a password passes any setting; otherwise a missing password compares as
    // an empty string and fails.
    if (!type.password.isEmpty() && config.receiverPassword.value_or(QString()) != type.password) {
        ServiceLog::error(QStringLiteral("receiver %1: the password given does not fit").arg(config.linkText));
        return kExitConfiguration;
    }
    ServiceLog::notice(QStringLiteral("receiver %1: answered (%2, %3 relays)").arg(config.linkText, type.typeId).arg(type.relayCount));
    return 0;
}

int checkBroker(const ServiceConfig &config)
{
    MqttClient client;
    MqttClient::Settings settings = config.mqtt;
    // A check leaves no will and no retained state behind.
    settings.willTopic.clear();
    // The suffix makes the check's client id differ from the one the service itself uses.
    settings.clientId += QStringLiteral("-check");
    QEventLoop loop;
    QString failure;
    bool connected = false;
    // Whichever comes first, connected, connectFailed or the timer, sets its outcome and ends the
    // loop.
    QObject::connect(&client, &MqttClient::connected, &loop, [&] {
        connected = true;
        loop.quit();
    });
    QObject::connect(&client, &MqttClient::connectFailed, &loop, [&](const QString &why) {
        failure = why;
        loop.quit();
    });
    QTimer::singleShot(kBrokerWaitMs, &loop, [&] {
        failure = QStringLiteral("no answer");
        loop.quit();
    });
    QString error;
    // A start that fails before the loop points to a bad setting, not to an unreachable broker.
    if (!client.start(settings, &error)) {
        ServiceLog::error(error);
        return kExitConfiguration;
    }
    loop.exec();
    client.finish(0);
    if (!connected) {
        ServiceLog::error(QStringLiteral("broker %1: %2").arg(config.mqtt.url, failure));
        return kExitLink;
    }
    ServiceLog::notice(QStringLiteral("broker %1: connected").arg(config.mqtt.url));
    return 0;
}

} // namespace

namespace ServiceCheck {

int run(const ServiceConfig &config)
{
    const int receiver = checkReceiver(config);
    const int broker = checkBroker(config);
    // A configuration fault outranks an unreachable peer.
    if (receiver == kExitConfiguration || broker == kExitConfiguration)
        return kExitConfiguration;
    // Example: receiver 2 and broker 0 give 2; receiver 0 and broker 4 give 4.
    return receiver != 0 ? receiver : broker;
}

} // namespace ServiceCheck
