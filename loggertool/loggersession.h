#pragma once

#include "link/configrecord.h"
#include "link/eventrecord.h"
#include "link/loggerframes.h"
#include "loggertool/firmwareimage.h"
#include "loggertool/loggerconnection.h"
#include "loggertool/loggerdevice.h"
#include "loggertool/loggerdiscovery.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class LoggerRequest;

// Everything the logger tool's window does with devices, without the window:
// the search, one connection with its configuration read and one-second state
// refresh, the writes, the event memory download and the firmware upload.
// One exchange that waits for replies runs at a time; every wait has a deadline,
// and a connection that ends during a wait is reported and leaves the session
// disconnected and usable. A command given during a short exchange (the state
// refresh, the configuration read) runs right after it instead of being lost.
class LoggerSession final : public QObject
{
    Q_OBJECT

public:
    struct Options {
        QString broadcast = QStringLiteral("255.255.255.255");
        quint16 discoveryPort = 10002;
        quint16 devicePort = 5000;
        int connectTimeoutMs = 5000;
        int replyTimeoutMs = 5000;
        int refreshIntervalMs = 1000;
        int researchDelayMs = 5000; // after a configuration or MAC write the device restarts
    };
    enum class MessageKind { Error, Information };
    // The exchange that waits for replies now.
    enum class Activity { None, Refresh, Configuration, Download, Firmware };
    static constexpr int kMaxDevices = 254;

    explicit LoggerSession(QObject *parent = nullptr);
    ~LoggerSession() override;
    Q_DISABLE_COPY_MOVE(LoggerSession)

    void setOptions(const Options &options);
    const Options &options() const { return m_options; }

    void search();
    const QList<LoggerDevice> &devices() const { return m_devices; }

    void connectTo(const QString &address);
    // A running download or upload ends unfinished; of an upload the user is told
    // that the device's firmware is incomplete.
    void disconnectFromDevice();
    LoggerConnection::State connectionState() const { return m_connection.state(); }
    bool isConnected() const { return m_connection.isConnected(); }
    bool isBusy() const { return m_busy != nullptr; }
    Activity activity() const { return m_activity; }
    // A download or firmware upload runs: ending the connection now loses its work.
    bool isTransferring() const { return m_activity == Activity::Download || m_activity == Activity::Firmware; }
    LoggerConnection &connection() { return m_connection; }

    // Writes without a reply; the configuration and MAC writes end the connection
    // and search again once the device had time to restart.
    void writeConfig(const ConfigRecord &config);
    void writeMac(const QByteArray &mac);
    void setClock(const QDateTime &when);
    void enableRx();
    void disableRx();
    void refreshState();
    // Reads the configuration again (it is read on every connection anyway).
    void requestConfig();

    // Connects to address first when not connected (as "Připojit" does) and
    // starts once the connection and its configuration read succeeded.
    void download(bool eraseFirst = false, const QString &address = QString());
    const QStringList &eventLines() const { return m_lines; }
    // The records the event lines were formed from, line for line.
    const QList<EventRecord> &eventRecords() const { return m_events; }
    bool downloadComplete() const { return m_downloadComplete; }

    void uploadFirmware(const FirmwareImage &image);

Q_SIGNALS:
    void devicesChanged();
    void connectionStateChanged();
    void configReceived(const ConfigRecord &config);
    void stateReceived(int recordCount, const QString &clockText);
    // Panel 0 connection (and the device's restart after a write), 3 device messages.
    void statusText(int panel, const QString &text);
    void message(const QString &text, LoggerSession::MessageKind kind);
    void busyChanged(bool busy);
    void downloadStarted(int lastPage);
    void downloadProgress(int page);
    void downloadFinished(bool complete);
    void firmwareProgress(const QString &text, int step, int steps);
    void firmwareFinished(bool ok);

private:
    void onConnected();
    void onDisconnected(LoggerFailure failure);
    void run(LoggerRequest *request, Activity activity, std::function<void()> done);
    void finishRun();
    // Keeps a command given during a short exchange for its end; true when kept.
    bool deferred(std::function<void()> command);
    void runDeferred();
    void readConfig();
    void startDownload(bool eraseFirst);
    void writeAndRestart(const QByteArray &frame);
    void failAndDisconnect(const QString &text);

    Options m_options;
    LoggerConnection m_connection;
    LoggerDiscovery m_discovery;
    QList<LoggerDevice> m_devices;
    QTimer m_refresh;
    QTimer m_research;
    LoggerRequest *m_busy = nullptr;
    Activity m_activity = Activity::None;
    std::function<void()> m_busyDone;
    QList<std::function<void()>> m_deferred;
    std::function<void()> m_afterConnect;
    QString m_address;             // of the last connection
    bool m_restartNotice = false;  // panel 0 tells of the device's restart
    QStringList m_lines;
    QList<EventRecord> m_events;
    bool m_downloadComplete = false;
};
