/*
 * Builds a complete ServiceConfig from the options, the settings file, the language table, the
 * data and monitoring files and the password sources. It stops at the first problem with a
 * Resolved holding only the error. The receiver comes from a named connection profile or else from
 * the link options; a profile also supplies the data and monitoring files that the options leave
 * empty. The receiver id then gives the topic prefix, the MQTT client id and the will topic.
 */
#include "service/serviceconfig.h"

#include "model/datafile.h"
#include "model/regularfile.h"
#include "monitor/monitorfile.h"
#include "service/secretfile.h"
#include "settings/connectionprofiles.h"
#include "settings/iniprofile.h"
#include "settings/languagetable.h"
#include "settings/settingsfile.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// A Resolved with no config and the reason.
ServiceConfig::Resolved fail(const QString &why)
{
    ServiceConfig::Resolved r;
    r.error = why;
    return r;
}

std::optional<ConnectionProfile> findProfile(const QString &settingsFile, const QString &name)
{
    const IniProfile ini = IniProfile::load(settingsFile);
    const QList<ConnectionProfile> profiles = ConnectionProfiles::read(ini, LinkSettings{});
    // Place 0 is the current link, not a saved profile.
    for (qsizetype i = 1; i < profiles.size(); ++i) {
        // The first saved profile with exactly this name wins.
        if (profiles.at(i).name == name)
            return profiles.at(i);
    }
    return std::nullopt;
}

} // namespace

ServiceConfig::Resolved ServiceConfig::resolve(const ServiceOptions &o)
{
    ServiceConfig c;
    // An empty dir means the paths are found from the program's own folder.
    c.paths = o.dir.isEmpty() ? AppPaths::forProgram(QCoreApplication::applicationDirPath()) : AppPaths(o.dir);
    if (const QString missing = c.paths.missingDataMessage(); !missing.isEmpty())
        return fail(missing);
    const SettingsFile settings(c.paths.settingsFile());
    LanguageTable table(c.paths);
    const QString language = o.language.isEmpty() ? settings.readLanguage() : o.language;
    LanguageTable::LoadResult loaded = table.loadLanguage(language);
    // An unknown or broken language falls back to US; it is an error only when US fails too.
    if (!loaded.ok)
        loaded = table.loadLanguage(QStringLiteral("US"));
    if (!loaded.ok)
        return fail(loaded.error.text({}));
    c.texts = table.texts();

    QString dataFile = o.dataFile;
    c.monitorFile = o.monitorFile;
    if (!o.profile.isEmpty()) {
        const std::optional<ConnectionProfile> profile = findProfile(c.paths.settingsFile(), o.profile);
        if (!profile)
            return fail(c.paths.settingsFile() + QStringLiteral(": no connection profile named \"") + o.profile
                        + QStringLiteral("\""));
        const LinkSettings link = profile->link;
        // The lambda holds its own copy of the link settings, so it stays usable after the profile
        // is gone.
        c.configureLink = [link](ReceiverLink &l) {
            l.connectionType = quint32(link.connectionType);
            l.ipAddress = link.ipAddress;
            l.ipPort = link.ipPort;
            l.portNumber = link.portNumber;
            l.baudRate = link.baudRate;
            l.dumpRead = link.dumpRead;
            l.updateConnectionText();
        };
        c.linkText = connectionText(link);
        if (dataFile.isEmpty())
            dataFile = profile->dataFile;
        if (c.monitorFile.isEmpty())
            c.monitorFile = profile->monitorFile;
    } else if (o.link) {
        // Link options count only when no profile is named; a profile wins over them.
        const LinkOptions link = *o.link;
        c.configureLink = [link](ReceiverLink &l) { link.apply(l); };
        c.linkText = link.transport == LinkOptions::Transport::Tcp ? link.host + QLatin1Char(':') + link.port
                                                                  : link.device;
    } else {
        return fail(QStringLiteral("no receiver: give --profile NAME or the link options"));
    }

    // The receiver password is read before the MQTT one, and an error in either one stops the
    // resolve.
    const SecretFile::Result rxPassword = SecretFile::read(o.passwordFile, "TAVREL_PASSWORD");
    if (!rxPassword.error.isEmpty())
        return fail(rxPassword.error);
    c.receiverPassword = rxPassword.secret;
    const SecretFile::Result mqttPassword = SecretFile::read(o.mqttPasswordFile, "TAVREL_MQTT_PASSWORD");
    if (!mqttPassword.error.isEmpty())
        return fail(mqttPassword.error);

    if (!dataFile.isEmpty()) {
        // The data file is read against the receiver definitions, with a default ReceiverType.
        const DataFile::ReadResult file = DataFile::read(dataFile, c.paths.rxDef(), false, ReceiverType());
        if (!file.ok)
            return fail(dataFile + QStringLiteral(": ") + file.message.text(c.texts));
        c.records = file.records;
        // fileOpen tells the lists that user records from a data file are present.
        c.fileOpen = true;
    }
    if (!c.monitorFile.isEmpty()) {
        const MonitorFile::ReadResult monitoring = MonitorFile::read(c.monitorFile);
        // A null message means MonitorFile gave no reason, so the file's readability is checked to
        // name one.
        if (!monitoring.ok()) {
            const QString why = monitoring.message.isNull()
                ? RegularFile::checkReadable(c.monitorFile).value_or(QStringLiteral("cannot be read"))
                : monitoring.message.text(c.texts);
            return fail(c.monitorFile + QStringLiteral(": ") + why);
        }
        c.monitorMessages = monitoring.messages;
    }

    const TavrelSettings s = settings.load();
    c.levels.history = s.historyMonitorLevel;
    c.levels.battery = s.batteryMonitorLevel;
    c.levels.historyLength = s.historyLength;
    c.levels.batterySortColumn = s.batteryMonitorSortColumn;
    c.levels.batterySortAscending = s.batteryMonitorSortAscending;
    // A given data folder holds the state and both lists; otherwise the writable folder and the
    // program's own list paths are used.
    c.stateDir = o.dataDir.isEmpty() ? c.paths.writableDir() : o.dataDir;
    if (!QDir().mkpath(c.stateDir))
        return fail(c.stateDir + QStringLiteral(": the folder cannot be made"));
    c.historyFile = o.dataDir.isEmpty() ? c.paths.historyFile() : QDir(o.dataDir).filePath(QStringLiteral("History.dat"));
    c.batteryFile = o.dataDir.isEmpty() ? c.paths.lowBattFile() : QDir(o.dataDir).filePath(QStringLiteral("LowBatt.dat"));

    const IniProfile ini = IniProfile::load(c.paths.settingsFile());
    // The id comes from --id, else the profile name, else "demo", else the link text; the profile
    // name and link text pass through topicSafe.
    c.receiverId = !o.id.isEmpty() ? o.id
        : !o.profile.isEmpty()     ? topicSafe(o.profile)
        : o.demo                   ? QStringLiteral("demo")
                                   : topicSafe(c.linkText);
    // Example: id "demo" gives prefix "tavrel/demo", client id "tavreld-demo" and will topic
    // "tavrel/demo/status".
    c.topicPrefix = o.topicPrefix.isEmpty() ? QStringLiteral("tavrel/") + c.receiverId : o.topicPrefix;
    c.discovery = o.discovery;
    c.discoveryPrefix = o.discoveryPrefix;
    // Relay control is on when either the option or the [Service] RelayControl key turns it on.
    c.relayControl = o.allowRelayControl || ini.readBool(QStringLiteral("Service"), QStringLiteral("RelayControl"), false);
    c.pollDelayMs = o.pollDelayMs;
    c.queueBound = o.queueBound;

    // The address and the TLS files are checked here, so a bad setting fails before any connection
    // is tried.
    if (!MqttClient::serverUri(o.mqttUrl))
        return fail(o.mqttUrl + QStringLiteral(": not an mqtt://HOST:PORT or mqtts://HOST:PORT address"));
    for (const QString &f : {o.caFile, o.certFile, o.keyFile}) {
        if (!f.isEmpty() && !QFileInfo(f).isFile())
            return fail(f + QStringLiteral(": no such file"));
    }
    c.mqtt.url = o.mqttUrl;
    c.mqtt.clientId = QStringLiteral("tavreld-") + c.receiverId;
    // An empty user option falls back to the [Service] MqttUser key.
    c.mqtt.user = o.mqttUser.isEmpty() ? ini.readString(QStringLiteral("Service"), QStringLiteral("MqttUser"), QString())
                                       : o.mqttUser;
    c.mqtt.password = mqttPassword.secret;
    c.mqtt.caFile = o.caFile;
    c.mqtt.certFile = o.certFile;
    c.mqtt.keyFile = o.keyFile;
    // The broker publishes this will, "offline", on the status topic when it loses the client.
    c.mqtt.willTopic = c.topicPrefix + QStringLiteral("/status");
    c.mqtt.willPayload = QByteArrayLiteral("offline");

    Resolved r;
    r.config = std::move(c);
    return r;
}
