/*
 * Runs all device work for the window through one connection, and at most one LoggerRequest at a
 * time. run() records the request in m_busy and m_activity. When the request finishes, finishRun()
 * schedules its deletion and restarts the state refresh, then the caller's completion runs, then
 * runDeferred() replays commands queued by deferred(). Every connection first reads the
 * configuration. A download asked for while disconnected waits in m_afterConnect until that read
 * succeeds. Configuration and MAC writes disconnect and arm m_research, which searches again after
 * researchDelayMs.
 */
#include "loggertool/loggersession.h"

#include "loggertool/configreadrequest.h"
#include "loggertool/eventdownload.h"
#include "loggertool/firmwareupload.h"
#include "loggertool/loggerguitexts.h"
#include "loggertool/loggertexts.h"
#include "loggertool/staterequest.h"

#include <QElapsedTimer>
#include <QLocale>

#include <utility>

LoggerSession::LoggerSession(QObject *parent)
    : QObject(parent)
{
    m_refresh.setInterval(m_options.refreshIntervalMs);
    connect(&m_refresh, &QTimer::timeout, this, &LoggerSession::refreshState);
    m_research.setSingleShot(true);
    connect(&m_research, &QTimer::timeout, this, &LoggerSession::search);
    connect(&m_connection, &LoggerConnection::connected, this, &LoggerSession::onConnected);
    connect(&m_connection, &LoggerConnection::disconnected, this, &LoggerSession::onDisconnected);
    connect(&m_connection, &LoggerConnection::diagnosticReceived, this,
            [this](const QString &text) { Q_EMIT statusText(3, text); });
    connect(&m_connection, &LoggerConnection::uartBusy, this,
            [this] { Q_EMIT statusText(3, LoggerTexts::uartBusy()); });
    // The list only grows between searches; once it holds kMaxDevices (254) entries, further
    // answers are dropped until search() clears it.
    connect(&m_discovery, &LoggerDiscovery::deviceFound, this, [this](const LoggerDevice &device) {
        // Answers are not compared: a device that answers twice is listed twice.
        if (m_devices.size() >= kMaxDevices)
            return;
        m_devices.append(device);
        Q_EMIT devicesChanged();
    });
}

LoggerSession::~LoggerSession()
{
    if (m_busy)
        m_busy->abandon();
    // m_connection is destroyed after this body, so cutting its connections here keeps any signal
    // it emits then from reaching slots of a session already being torn down.
    m_connection.disconnect(this);
}

void LoggerSession::setOptions(const Options &options)
{
    m_options = options;
    m_refresh.setInterval(options.refreshIntervalMs);
    m_connection.setConnectTimeout(options.connectTimeoutMs);
    m_discovery.setPort(options.discoveryPort);
}

void LoggerSession::search()
{
    // The wait for the restart is over: the search shows what it finds.
    m_research.stop();
    // Panel 0 is cleared only when it shows the restart notice from writeAndRestart, so an
    // ordinary status text stays.
    if (std::exchange(m_restartNotice, false))
        Q_EMIT statusText(0, QString());
    m_devices.clear();
    Q_EMIT devicesChanged();
    m_discovery.setPort(m_options.discoveryPort);
    if (!m_discovery.search(QHostAddress(m_options.broadcast)))
        Q_EMIT message(m_discovery.errorString(), MessageKind::Error);
}

void LoggerSession::connectTo(const QString &address)
{
    // Ignored while connecting or connected, so a second click cannot start a parallel attempt.
    if (m_connection.state() != LoggerConnection::State::Disconnected)
        return;
    if (address.trimmed().isEmpty()) {
        Q_EMIT message(LoggerTexts::invalidAddress(), MessageKind::Error);
        return;
    }
    // A manual connection cancels a pending re-search and its notice, so that search cannot clear
    // the list under the new connection.
    m_research.stop();
    m_restartNotice = false;
    m_address = address.trimmed();
    Q_EMIT statusText(0, LoggerTexts::connecting());
    m_connection.connectToDevice(address, m_options.devicePort);
    Q_EMIT connectionStateChanged();
}

void LoggerSession::disconnectFromDevice()
{
    // Cleared first, so a download waiting for the connection or a queued command cannot start
    // after the user ended it.
    m_afterConnect = nullptr;
    m_deferred.clear();
    if (m_busy) {
        // The activity and pointer are copied because finishRun clears m_busy and m_activity.
        // deleteLater keeps the request alive until the event loop runs, so a download's partial
        // lines and records can still be taken.
        const Activity was = m_activity;
        LoggerRequest *request = m_busy;
        request->abandon();
        if (was == Activity::Download) {
            m_lines = static_cast<EventDownload *>(request)->lines();
            m_events = static_cast<EventDownload *>(request)->records();
        }
        // finishRun drops m_busyDone uncalled; the signals below stand in for the completion.
        finishRun();
        if (was == Activity::Download) {
            Q_EMIT downloadFinished(false);
        } else if (was == Activity::Firmware) {
            Q_EMIT firmwareFinished(false);
            Q_EMIT message(LoggerGuiTexts::firmwareIncomplete(), MessageKind::Error);
        }
    }
    m_connection.disconnectFromDevice();
}

// The configuration read is the first exchange of every connection; its completion also starts a
// download waiting in m_afterConnect.
void LoggerSession::onConnected()
{
    Q_EMIT statusText(0, LoggerTexts::connected());
    Q_EMIT connectionStateChanged();
    readConfig();
}

void LoggerSession::onDisconnected(LoggerFailure failure)
{
    m_refresh.stop();
    // When an exchange is running, it reports the end itself. A failure of None, an ordinary
    // close, gives no message either.
    const bool waiting = m_busy != nullptr;
    Q_EMIT statusText(0, QString());
    Q_EMIT connectionStateChanged();
    m_afterConnect = nullptr;
    m_deferred.clear();
    // A running exchange reports the end itself, with what it was doing.
    if (!waiting && failure != LoggerFailure::None) {
        // A connection that never came also says where, why and where to change it.
        QString text = loggerFailureText(failure);
        if (const QString detail = m_connection.failureDetail(); !detail.isEmpty())
            text += QLatin1Char('\n') + detail;
        Q_EMIT message(text, MessageKind::Error);
    }
}

void LoggerSession::run(LoggerRequest *request, Activity activity, std::function<void()> done)
{
    // Stopping the timer keeps a tick from starting a second exchange; finishRun starts it again.
    m_refresh.stop();
    request->setReplyTimeout(m_options.replyTimeoutMs);
    m_busy = request;
    m_activity = activity;
    m_busyDone = std::move(done);
    // The completion is moved out before finishRun, which clears m_busyDone. It runs after
    // finishRun, so it sees the session idle and may start the next exchange, as readConfig does
    // for a waiting download. runDeferred then runs only if it did not.
    connect(request, &LoggerRequest::finished, this, [this] {
        std::function<void()> done = std::move(m_busyDone);
        finishRun();
        if (done)
            done();
        runDeferred();
    });
    // Emitted before start() because a request whose connection is gone can finish inside start();
    // the listener then still sees true before false.
    Q_EMIT busyChanged(true);
    request->start();
}

void LoggerSession::finishRun()
{
    // Guards the second call when disconnectFromDevice has already ended the run.
    if (!m_busy)
        return;
    // deleteLater, because this runs from within the request's own finished signal.
    m_busy->deleteLater();
    m_busy = nullptr;
    m_activity = Activity::None;
    m_busyDone = nullptr;
    if (m_connection.isConnected())
        m_refresh.start();
    Q_EMIT busyChanged(false);
}

bool LoggerSession::deferred(std::function<void()> command)
{
    // Only the short exchanges queue. When idle or during a download or upload this returns false,
    // and the caller applies its own checks.
    if (m_activity != Activity::Refresh && m_activity != Activity::Configuration)
        return false;
    m_deferred.append(std::move(command));
    return true;
}

void LoggerSession::runDeferred()
{
    // One at a time: a command that starts an exchange keeps the rest for its end.
    while (!m_busy && !m_deferred.isEmpty())
        m_deferred.takeFirst()();
}

void LoggerSession::failAndDisconnect(const QString &text)
{
    // The device is gone or silent: the exchange cannot go on, the window can.
    m_connection.disconnectFromDevice();
    Q_EMIT message(text, MessageKind::Error);
}

void LoggerSession::readConfig()
{
    auto *request = new ConfigReadRequest(m_connection, this);
    // A failed read drops the connection. On success m_afterConnect is taken out with exchange, so
    // a waiting download starts once.
    run(request, Activity::Configuration, [this, request] {
        if (request->failure() != LoggerFailure::None) {
            failAndDisconnect(request->failureText());
            return;
        }
        Q_EMIT configReceived(request->config());
        if (std::function<void()> next = std::exchange(m_afterConnect, nullptr))
            next();
    });
}

void LoggerSession::requestConfig()
{
    if (deferred([this] { requestConfig(); }))
        return;
    // During a download or upload the request is ignored, not queued.
    if (!m_busy && m_connection.isConnected())
        readConfig();
}

void LoggerSession::refreshState()
{
    // This is also the refresh timer's slot, so ticks during any exchange or while disconnected
    // are skipped.
    if (m_busy || !m_connection.isConnected())
        return;
    auto *request = new StateRequest(m_connection, this);
    run(request, Activity::Refresh, [this, request] {
        if (request->failure() != LoggerFailure::None) {
            failAndDisconnect(request->failureText());
            return;
        }
        const LoggerFrames::StateReply &s = request->state();
        // An impossible reply, say month 0, makes QDateTime invalid, and the device's raw fields
        // are shown through clockText instead.
        const QDateTime clock(QDate(s.year, s.month, s.day), QTime(s.hours, s.minutes, s.seconds));
        Q_EMIT stateReceived(s.recordCount, clock.isValid() ? QLocale::system().toString(clock, QLocale::ShortFormat)
                                                            : StateRequest::clockText(s));
    });
}

void LoggerSession::download(bool eraseFirst, const QString &address)
{
    if (deferred([this, eraseFirst, address] { download(eraseFirst, address); }))
        return;
    if (m_busy)
        return;
    if (m_connection.isConnected()) {
        startDownload(eraseFirst);
        return;
    }
    // Three cases. When disconnected, connectTo starts an attempt. When a connection is already
    // under way, the download joins it. When connectTo rejected an empty address, the state stays
    // Disconnected and nothing waits.
    if (m_connection.state() == LoggerConnection::State::Disconnected)
        connectTo(address);
    if (m_connection.state() != LoggerConnection::State::Disconnected)
        m_afterConnect = [this, eraseFirst] { startDownload(eraseFirst); };
}

void LoggerSession::startDownload(bool eraseFirst)
{
    // Old results are cleared so a download that fails early leaves no stale lines.
    m_lines.clear();
    m_events.clear();
    m_downloadComplete = false;
    auto *request = new EventDownload(m_connection, this);
    request->setEraseFirst(eraseFirst);
    connect(request, &EventDownload::counted, this, [this](int records, int lastPage) {
        // An empty memory never emits downloadStarted; the completion reports it instead.
        if (records > 0)
            Q_EMIT downloadStarted(lastPage);
    });
    connect(request, &EventDownload::pageRead, this, &LoggerSession::downloadProgress);
    run(request, Activity::Download, [this, request] {
        // Results are kept even when incomplete, so the records read before a failure stay
        // available.
        m_lines = request->lines();
        m_events = request->records();
        m_downloadComplete = request->isComplete();
        Q_EMIT downloadFinished(m_downloadComplete);
        if (!m_downloadComplete) {
            QString text = request->failureText();
            // For example, a failure after 120 of 500 records appends "120 of 500" to the failure
            // text.
            if (request->recordCount() > 0)
                text += QLatin1Char('\n') + LoggerTexts::downloadIncomplete(int(request->records().size()), request->recordCount());
            failAndDisconnect(text);
        } else if (request->recordCount() == 0) {
            Q_EMIT message(LoggerTexts::memoryEmpty(), MessageKind::Information);
        }
    });
}

void LoggerSession::uploadFirmware(const FirmwareImage &image)
{
    if (deferred([this, image] { uploadFirmware(image); }))
        return;
    if (m_busy || !m_connection.isConnected())
        return;
    auto *request = new FirmwareUpload(m_connection, image, this);
    connect(request, &FirmwareUpload::progress, this, [this](const QString &text, int step, int steps) {
        Q_EMIT statusText(0, text);
        Q_EMIT firmwareProgress(text, step, steps);
    });
    // Three outcomes. Success disconnects. A lost connection or a timeout ends in
    // failAndDisconnect with the incomplete-firmware notice. Any other failure keeps the
    // connection, and only VerifyNoReply is reported as information.
    run(request, Activity::Firmware, [this, request] {
        const bool ok = request->failure() == LoggerFailure::None;
        if (ok) {
            // The device starts its new firmware; the caller says so and ends.
            m_connection.disconnectFromDevice();
        } else if (!m_connection.isConnected() || request->failure() == LoggerFailure::Timeout) {
            // Without its final frame the device is left with part of a firmware.
            failAndDisconnect(request->failureText() + QLatin1Char('\n') + LoggerGuiTexts::firmwareIncomplete());
        } else {
            Q_EMIT statusText(0, LoggerTexts::connected());
            Q_EMIT message(request->failureText(), request->failure() == LoggerFailure::VerifyNoReply
                                                       ? MessageKind::Information
                                                       : MessageKind::Error);
        }
        Q_EMIT firmwareFinished(ok);
    });
}

void LoggerSession::writeAndRestart(const QByteArray &frame)
{
    // When the first frame cannot be sent, neither the apply frame nor the disconnect follow.
    if (!m_connection.send(frame))
        return;
    m_connection.send(LoggerFrames::apply());
    // This also abandons a running exchange, through disconnectFromDevice.
    disconnectFromDevice();
    m_research.start(m_options.researchDelayMs);
    // Until the search runs, the user learns why the connection ended and what comes next.
    m_restartNotice = true;
    // Rounded up: 5000 ms gives 5 seconds, 5500 ms gives 6.
    const int seconds = (m_options.researchDelayMs + 999) / 1000;
    // Emitted after the disconnect, so an empty panel-0 text emitted by onDisconnected during it
    // cannot overwrite the notice.
    Q_EMIT statusText(0, LoggerGuiTexts::restarting(m_address, seconds));
}

void LoggerSession::writeConfig(const ConfigRecord &config)
{
    if (!deferred([this, config] { writeConfig(config); }))
        writeAndRestart(LoggerFrames::writePage(LoggerFrames::kConfigPage, config.toBytes()));
}

void LoggerSession::writeMac(const QByteArray &mac)
{
    // At most the first six bytes are written; a shorter value goes as it is.
    if (!deferred([this, mac] { writeMac(mac); }))
        writeAndRestart(LoggerFrames::writePage(LoggerFrames::kMacPage, mac.left(6)));
}

void LoggerSession::setClock(const QDateTime &when)
{
    // Kept for a moment, the clock still goes out as it is when sent.
    QElapsedTimer kept;
    kept.start();
    // The timer is copied into the queued command. If a refresh holds the command for 300 ms, the
    // clock is sent as when plus 300 ms.
    if (deferred([this, when, kept] { setClock(when.addMSecs(kept.elapsed())); }))
        return;
    // The frame builder takes its fields in this order, seconds first and year last.
    m_connection.send(LoggerFrames::setClock(when.time().second(), when.time().minute(), when.time().hour(),
                                             when.date().day(), when.date().month(), when.date().year()));
}

void LoggerSession::enableRx()
{
    if (!deferred([this] { enableRx(); }))
        m_connection.send(LoggerFrames::enableRx());
}

void LoggerSession::disableRx()
{
    if (!deferred([this] { disableRx(); }))
        m_connection.send(LoggerFrames::disableRx());
}
