#pragma once

#include "cli/linkoptions.h"

#include <QString>
#include <QStringList>

#include <optional>

// The command line of tavreld: the general and link options of tavrel-cli, the
// broker and its topics, and what the service does with them.
struct ServiceOptions {
    // general options, as tavrel-cli takes them
    QString dir;
    QString language;
    QString tracePath;
    // the receiver: a connection profile of the settings, or the link options
    QString profile;
    std::optional<LinkOptions> link;
    QString passwordFile;
    QString dataFile;
    QString monitorFile;
    QString dataDir; // the history and battery list; empty: the usual files
    // the broker
    QString mqttUrl;
    QString caFile;
    QString certFile;
    QString keyFile;
    QString mqttUser;
    QString mqttPasswordFile;
    QString topicPrefix; // empty: "tavrel/" + receiver id
    QString id;          // empty: the profile name made topic-safe
    bool discovery = true;
    QString discoveryPrefix = QStringLiteral("homeassistant");
    bool allowRelayControl = false;
    // what to do
    bool check = false;
    bool version = false;
    bool demo = false;
    int pollDelayMs = -1; // test hook: the delay between announcement and read; -1 the usual
    int queueBound = 0;   // test hook: messages kept for the broker at most; 0 the usual

    enum class Error { None, Usage, Configuration };
    struct Parsed;
    // Reads the arguments after the program name.
    static Parsed parse(QStringList args);

    static QString synopsis();
};

struct ServiceOptions::Parsed {
    ServiceOptions options;
    Error error = Error::None;
    QString reason; // names the option and what is wrong with it
};

// Text made safe for one level of an MQTT topic: letters, digits, "-" and "_"
// stay, anything else becomes "_"; empty text gives "receiver".
QString topicSafe(const QString &text);
