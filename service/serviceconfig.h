#pragma once

#include "link/receiverlink.h"
#include "model/apppaths.h"
#include "model/userrecord.h"
#include "monitor/monitormessage.h"
#include "service/mqttclient.h"
#include "service/serviceoptions.h"
#include "service/servicelists.h"

#include <QStringList>

#include <functional>
#include <optional>

// Everything the service needs, read from the options, the settings, the
// language and data files and the password files before it starts.
struct ServiceConfig {
    AppPaths paths;
    QStringList texts;
    std::function<void(ReceiverLink &)> configureLink;
    QString linkText; // "IP 10.0.0.5:10001", for the log
    std::optional<QString> receiverPassword;
    RecordList records;
    bool fileOpen = false;
    QString monitorFile;
    QList<MonitorMessage> monitorMessages;
    ServiceLists::Levels levels;
    QString historyFile;
    QString batteryFile;
    QString stateDir; // the sequence number and the queue
    QString receiverId;
    QString topicPrefix;
    QString discoveryPrefix;
    bool discovery = true;
    bool relayControl = false;
    int pollDelayMs = -1;
    int queueBound = 0; // 0: TavrelService::kQueueBound
    MqttClient::Settings mqtt;

    struct Resolved;
    static Resolved resolve(const ServiceOptions &options);
};

struct ServiceConfig::Resolved {
    std::optional<ServiceConfig> config;
    QString error; // names the file or setting and the reason
};
