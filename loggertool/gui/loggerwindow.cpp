/*
 * Builds the main window from the settings, search and memory groups and a four-panel status bar.
 * It connects their buttons to LoggerSession commands and the session's signals back to the
 * widgets. showConnectionState is the single place that enables or disables controls, and it
 * reruns on every connection-state and busy change. Leaving or disconnecting during a transfer
 * goes through confirmLeavingTransfer, and m_leaving then silences the session's later messages.
 * Message boxes and the work that follows a download or firmware upload are queued to the event
 * loop rather than run inside the emitting session signal.
 */
#include "loggertool/gui/loggerwindow.h"

#include "loggertool/gui/loggermemorybox.h"
#include "loggertool/gui/loggersearchbox.h"
#include "loggertool/gui/loggersettingsbox.h"
#include "loggertool/loggerguitexts.h"
#include "loggertool/loggersettings.h"
#include "loggertool/loggertexts.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QUrl>

LoggerWindow::LoggerWindow(const AppPaths &paths, const LoggerSession::Options &options, QWidget *parent)
    : QMainWindow(parent)
    , m_paths(paths)
    , m_openFile([](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    setObjectName(QStringLiteral("LoggerWindow"));
    setWindowTitle(LoggerTexts::title());
    m_session.setOptions(options);
    buildLayout();
    wireSession();
    // Only the device address and the last data file are restored from the settings file.
    const LoggerSettings settings = LoggerSettings::load(paths.settingsFile());
    m_settings->ipEdit->setText(settings.ipAddress);
    setDataFile(settings.lastFile);
    // Run once here so the controls start in the state the session reports before any signal
    // arrives.
    showConnectionState();
}

LoggerWindow::~LoggerWindow() = default;

void LoggerWindow::buildLayout()
{
    auto *central = new QWidget(this);
    m_settings = new LoggerSettingsBox(central);
    m_search = new LoggerSearchBox(central);
    // The groups are children of the central widget and go with it.
    m_memory = new LoggerMemoryBox(central);
    // Hidden, as in the device's service build; their work stays reachable.
    const struct {
        const char *name;
        QString text;
        std::function<void()> action;
    } hidden[] = {
        {"Button10", tr("Enable RX"), [this] { m_session.enableRx(); }},
        {"Button11", tr("Disable RX"), [this] { m_session.disableRx(); }},
        {"GetStateButton", tr("Stav"), [this] { m_session.refreshState(); }},
        {"GetConfigButton", tr("Get config"), [this] { m_session.requestConfig(); }},
    };
    for (const auto &h : hidden) {
        auto *b = new QPushButton(h.text, central);
        b->setObjectName(QLatin1String(h.name));
        b->setVisible(false);
        // Invisible and disabled at first; showConnectionState enables them with the device
        // buttons, so their clicks reach the session only while connected and idle.
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, h.action);
        m_hiddenButtons << b;
    }

    auto *top = new QHBoxLayout;
    top->addWidget(m_settings);
    top->addWidget(m_search, 1);
    auto *layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(m_memory, 1);
    setCentralWidget(central);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // A width of 0 sets no minimum; the last panel is added with stretch 1 and takes the rest of
    // the bar.
    const int widths[] = {150, 60, 160, 0};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (widths[i] > 0)
            m_panels[i]->setMinimumWidth(widths[i]);
        // The caption is added just before panel 1, so it reads as the label of the count.
        if (i == 1) {
            // A bare number in the status bar says nothing; its caption says what it counts.
            m_countCaption = new QLabel(LoggerGuiTexts::recordCount(), bar);
            m_countCaption->setObjectName(QStringLiteral("RecordCountCaption"));
            m_countCaption->hide();
            bar->addWidget(m_countCaption);
        }
        bar->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    setStatusBar(bar);
    resize(900, 640);

    connect(m_search->findButton, &QPushButton::clicked, this, &LoggerWindow::search);
    connect(m_search->connectButton, &QPushButton::clicked, this, &LoggerWindow::toggleConnection);
    connect(m_search, &LoggerSearchBox::addressChosen, this, [this](const QString &ip) {
        // While connecting or connected the address stays as it is; only a choice made while
        // disconnected replaces it and clears the previous device's fields.
        if (m_session.connectionState() != LoggerConnection::State::Disconnected)
            return;
        m_settings->ipEdit->setText(ip);
        m_settings->clearDeviceFields();
    });
    connect(m_settings->setConfigButton, &QPushButton::clicked, this, &LoggerWindow::writeConfig);
    connect(m_settings->setTimeButton, &QPushButton::clicked, this,
            [this] { m_session.setClock(QDateTime::currentDateTime()); });
    connect(m_settings->setMacButton, &QPushButton::clicked, this, &LoggerWindow::writeMac);
    connect(m_settings->firmwareButton, &QPushButton::clicked, this, &LoggerWindow::uploadFirmware);
    connect(m_memory->openFileButton, &QPushButton::clicked, this, &LoggerWindow::chooseDataFile);
    connect(m_memory->downloadButton, &QPushButton::clicked, this, &LoggerWindow::downloadEvents);
    connect(m_memory->clearButton, &QPushButton::clicked, this, &LoggerWindow::eraseEvents);
    connect(m_memory->exportButton, &QPushButton::clicked, this, &LoggerWindow::exportEvents);
}

void LoggerWindow::wireSession()
{
    connect(&m_session, &LoggerSession::devicesChanged, this, [this] {
        m_search->showDevices(m_session.devices());
        // In auto-connect mode, the first non-empty result while not connected selects row 0,
        // copies its IP cell into the address edit and connects. The flag is cleared first, so
        // later searches do not connect again.
        if (m_autoConnect && !m_session.devices().isEmpty() && !m_session.isConnected()) {
            m_autoConnect = false;
            m_search->loggerGrid->selectRow(0);
            m_settings->ipEdit->setText(m_search->loggerGrid->item(0, 2)->text());
            toggleConnection();
        }
    });
    connect(&m_session, &LoggerSession::connectionStateChanged, this, &LoggerWindow::showConnectionState);
    connect(&m_session, &LoggerSession::configReceived, m_settings, &LoggerSettingsBox::showConfig);
    connect(&m_session, &LoggerSession::stateReceived, this, [this](int count, const QString &clock) {
        // The record count goes to panel 1 with its caption, and the device clock goes to panel 2.
        m_panels[1]->setText(QString::number(count));
        m_countCaption->show();
        m_panels[2]->setText(clock);
    });
    connect(&m_session, &LoggerSession::statusText, this, [this](int panel, const QString &text) {
        // The session chooses which panel gets the text.
        m_panels[panel]->setText(text);
    });
    // Boxes open from the event loop, never inside the session's own handling.
    connect(&m_session, &LoggerSession::message, this, &LoggerWindow::showMessage, Qt::QueuedConnection);
    // A busy change switches the buttons just as a connection change does.
    connect(&m_session, &LoggerSession::busyChanged, this, [this] { showConnectionState(); });
    connect(&m_session, &LoggerSession::downloadStarted, this, [this](int lastPage) {
        // The bar runs from 0 to lastPage, and downloadProgress values are set on that scale.
        m_memory->bar->setRange(0, lastPage);
        m_memory->bar->setValue(0);
        m_memory->bar->show();
    });
    connect(&m_session, &LoggerSession::downloadProgress, m_memory->bar, &QProgressBar::setValue);
    connect(&m_session, &LoggerSession::downloadFinished, this, [this](bool complete) {
        m_memory->bar->hide();
        showEvents();
        // An export waits for its download. finishExport is queued with the download's complete
        // flag, so its save dialog opens after this signal's handling ends.
        if (m_exportPending)
            QMetaObject::invokeMethod(this, [this, complete] { finishExport(complete); }, Qt::QueuedConnection);
    });
    connect(&m_session, &LoggerSession::firmwareProgress, this, [this](const QString &, int step, int steps) {
        // The range is set again on every step, because the same bar also serves downloads with a
        // different total.
        m_memory->bar->setRange(0, steps);
        m_memory->bar->setValue(step);
        m_memory->bar->show();
    });
    connect(&m_session, &LoggerSession::firmwareFinished, this, [this](bool ok) {
        m_memory->bar->hide();
        // After a failed upload the window stays open.
        if (!ok)
            return;
        // The device runs its new firmware; the tool's work with it is done.
        QMetaObject::invokeMethod(this, [this] {
            showMessage(LoggerTexts::firmwareCompleted(), LoggerSession::MessageKind::Information);
            close();
        }, Qt::QueuedConnection);
    });
}

void LoggerWindow::showConnectionState()
{
    const LoggerConnection::State state = m_session.connectionState();
    const bool connected = state == LoggerConnection::State::Connected;
    // The state refresh does not count: a click during it runs right after it.
    const LoggerSession::Activity activity = m_session.activity();
    const bool free = activity == LoggerSession::Activity::None || activity == LoggerSession::Activity::Refresh;
    // Device commands need both a connection and no other activity than the state refresh.
    const bool idle = connected && free;
    m_search->connectButton->setText(connected ? tr("Odpojit") : tr("Připojit"));
    // The button is disabled only while connecting, so a second attempt cannot start; otherwise it
    // serves as either connect or disconnect.
    m_search->connectButton->setEnabled(state != LoggerConnection::State::Connecting);
    // The list is usable only while disconnected, so the chosen device cannot change under a
    // connection.
    m_search->loggerGrid->setEnabled(state == LoggerConnection::State::Disconnected);
    m_settings->setDeviceButtonsEnabled(idle);
    m_memory->setMemoryButtonsEnabled(idle);
    // Export depends only on the session being free, because exportEvents starts its own download
    // with the address edit's text.
    m_memory->exportButton->setEnabled(free);
    for (QPushButton *b : std::as_const(m_hiddenButtons))
        b->setEnabled(idle);
    if (state == LoggerConnection::State::Disconnected) {
        // Disconnecting empties the device fields but keeps the IP address for the next connect.
        m_settings->clearDeviceFields();
        // The count and the clock were the device's; without it they would be stale.
        for (QLabel *panel : {m_panels[0], m_panels[1], m_panels[2]})
            panel->clear();
        m_countCaption->hide();
    }
}

void LoggerWindow::search()
{
    m_session.search();
}

void LoggerWindow::toggleConnection()
{
    // When connected or connecting, the click disconnects; during a transfer it does so only after
    // the user agrees.
    if (m_session.connectionState() != LoggerConnection::State::Disconnected) {
        if (confirmLeavingTransfer())
            m_session.disconnectFromDevice();
        return;
    }
    // The MAC is read before connecting and shown only if connectTo moved the state away from
    // Disconnected.
    const QString mac = m_search->selectedMac();
    m_session.connectTo(m_settings->ipEdit->text());
    if (m_session.connectionState() != LoggerConnection::State::Disconnected)
        m_settings->macEdit->setText(mac);
}

QString LoggerWindow::panelText(int panel) const
{
    // An index outside 0 to 3 gives an empty string.
    return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString();
}

bool LoggerWindow::confirmLeavingTransfer()
{
    // With no transfer running there is nothing to lose.
    if (!m_session.isTransferring())
        return true;
    // A second request that arrives while the question is still open, for example the close button
    // pressed during it, counts as No.
    if (m_asking)
        return false;
    // The question names whichever is running: the firmware upload or the download.
    const QString question = m_session.activity() == LoggerSession::Activity::Firmware ? LoggerGuiTexts::firmwareRunning()
                                                                                      : LoggerGuiTexts::downloadRunning();
    m_asking = true;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, LoggerTexts::title(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    m_asking = false;
    return answer == QMessageBox::Yes;
}

void LoggerWindow::closeEvent(QCloseEvent *event)
{
    if (!confirmLeavingTransfer()) {
        // Ignoring the event keeps the window open and the transfer running.
        event->ignore();
        return;
    }
    // The user chose to leave: what the end of the connection reports is not news to them.
    m_leaving = true;
    m_session.disconnectFromDevice();
    QMainWindow::closeEvent(event);
}

void LoggerWindow::showMessage(const QString &text, LoggerSession::MessageKind kind)
{
    if (m_leaving)
        return;
    // Errors get the critical icon; every other kind gets the information icon.
    QMessageBox box(kind == LoggerSession::MessageKind::Error ? QMessageBox::Critical : QMessageBox::Information,
                    LoggerTexts::title(), text, QMessageBox::Ok, this);
    // exec blocks this handler until OK is pressed, while the event loop keeps running.
    box.exec();
}

void LoggerWindow::showEvents()
{
    // The list is rebuilt from the session's lines each time rather than appended to.
    m_memory->listBox->clear();
    m_memory->listBox->addItems(m_session.eventLines());
}
