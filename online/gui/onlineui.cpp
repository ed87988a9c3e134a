/*
 * Builds online mode's parts for the main window and wires them together: the history and battery
 * lists with their pages, the mode that polls the receiver, the last-Tx panel, the direct control
 * page and the pause window. The mode's signals pass through this object to the host (link
 * commands, online on or off), to the event handler (each polled event) and to the pause window.
 * Requests from the pages go back to the mode or to the host. Settings are pushed into the lists
 * before a start, before each event and before loading. Leaving runs a local event loop until the
 * mode is neither active nor busy.
 */
#include "online/gui/onlineui.h"

#include "link/receiverlink.h"
#include "model/apppaths.h"
#include "model/gui/messages.h"
#include "model/relayfunctions.h"
#include "online/batterylist.h"
#include "online/gui/batterypage.h"
#include "online/gui/directcontrolpage.h"
#include "online/gui/eventlistgrid.h"
#include "online/gui/eventsound.h"
#include "online/gui/historypage.h"
#include "online/gui/lasttxpanel.h"
#include "online/gui/liststoremessages.h"
#include "online/gui/onlineevents.h"
#include "online/gui/onlinehost.h"
#include "online/gui/pausewindow.h"
#include "online/history.h"
#include "online/onlinemode.h"
#include "protocol/receiversession.h"
#include "settings/gridconfig.h"
#include "settings/tavrelsettings.h"

#include <QBoxLayout>
#include <QEventLoop>

namespace {

// Makes content the only child of host, with no margins, so the page fills the whole of its host.
void fill(QWidget *host, QWidget *content)
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

} // namespace

OnlineUi::OnlineUi(const OnlineContext &context, OnlineHost &host, QWidget &window, QWidget *historyHost,
                   QWidget *batteryHost, QWidget *directHost, QBoxLayout *panelLayout)
    : QObject(&window)
    , m_context(context)
    , m_host(host)
    , m_window(window)
    , m_history(std::make_unique<History>(context.paths.historyFile()))
    , m_battery(std::make_unique<BatteryList>(context.paths.lowBattFile()))
    , m_mode(std::make_unique<OnlineMode>(context.session))
    , m_sound(new EventSound(this))
    , m_panel(new LastTxPanel(context.texts))
    , m_historyPage(new HistoryPage(*m_history, context.texts))
    , m_batteryPage(new BatteryPage(*m_battery, context.texts))
    , m_directPage(new DirectControlPage(context.texts))
    , m_pauseWindow(new PauseWindow(context.texts, &window))
{
    // Holds references to the history, the battery list, the panel and the sound, so these are all
    // made before it.
    m_events = std::make_unique<OnlineEvents>(m_context, host, *m_history, *m_battery, *m_panel, *m_sound);
    fill(historyHost, m_historyPage);
    fill(batteryHost, m_batteryPage);
    fill(directHost, m_directPage);
    panelLayout->addWidget(m_panel);

    // Reports problems with the history store and the battery store, in boxes parented to the
    // window.
    m_storeMessages = new ListStoreMessages(m_window, context.texts, m_history->store(), m_battery->store());
    // Reads the panel's state at click time, so the record is made for the serial and button the
    // panel shows then.
    connect(m_panel, &LastTxPanel::addClicked, this,
            [this] { m_host.addReceived(m_panel->state().lastTx, m_panel->state().button); });
    connect(m_batteryPage, &BatteryPage::findRequested, this, [this](const QString &key) { m_host.findRecord(key); });
    // Only the settings change here; the battery list picks up the new sort at the next
    // syncSettings.
    connect(m_batteryPage, &BatteryPage::sortChanged, this, [this](int column, bool ascending) {
        m_context.settings.batteryMonitorSortColumn = column;
        m_context.settings.batteryMonitorSortAscending = ascending;
    });
    connect(m_directPage, &DirectControlPage::sendRequested, m_mode.get(), &OnlineMode::sendRelays);
    connect(m_directPage, &DirectControlPage::refreshRequested, m_mode.get(), &OnlineMode::refreshRelays);
    connect(m_pauseWindow, &PauseWindow::cancelled, m_mode.get(), &OnlineMode::cancelPause);
    connectMode();
}

OnlineUi::~OnlineUi()
{
    // Online mode ends before the session it listens to.
    m_mode.reset();
}

void OnlineUi::connectMode()
{
    OnlineMode *mode = m_mode.get();
    connect(mode, &OnlineMode::linkCommandsEnabled, this, [this](bool enabled) { m_host.setLinkCommandsEnabled(enabled); });
    connect(mode, &OnlineMode::activeChanged, this, &OnlineUi::activeChanged);
    // Settings are synced before every event, so a history length or sort changed since the last
    // event applies before this one is taken.
    connect(mode, &OnlineMode::eventPolled, this, [this](const TransmitterEvent &event) {
        syncSettings();
        m_events->take(event);
    });
    connect(mode, &OnlineMode::relayStatesChanged, m_directPage, &DirectControlPage::showStates);
    connect(mode, &OnlineMode::pauseStarted, m_pauseWindow, &PauseWindow::start);
    connect(mode, &OnlineMode::pauseProgress, m_pauseWindow, &PauseWindow::setProgress);
    connect(mode, &OnlineMode::pauseEnded, m_pauseWindow, &PauseWindow::finish);
    connect(mode, &OnlineMode::receiverSilent, this, [this](const UserMessage &message) {
        Messages::error(&m_window, message.text(m_context.texts));
    });
    connect(mode, &OnlineMode::messagesPending, this, &OnlineUi::showPendingMessages);
}

void OnlineUi::showPendingMessages()
{
    // take() empties the link's queue, so each pending message is shown once.
    for (const UserMessage &m : m_context.link.messages.take())
        Messages::error(&m_window, m.text(m_context.texts));
}

void OnlineUi::syncSettings()
{
    const TavrelSettings &s = m_context.settings;
    m_history->setCapacity(s.historyLength);
    m_battery->setSortColumn(s.batteryMonitorSortColumn, s.batteryMonitorSortAscending);
}

bool OnlineUi::isActive() const
{
    return m_mode->isActive();
}

void OnlineUi::onlineCommand()
{
    // If the login fails or is refused, online mode is left as it was.
    if (!m_host.ensureLoggedIn())
        return;
    if (m_mode->isActive()) {
        leave();
        return;
    }
    start();
}

void OnlineUi::start()
{
    // The call is ignored while a start or leave step is still running, so two steps never
    // overlap.
    if (!m_host.isLoggedIn() || m_mode->isActive() || m_mode->isBusy())
        return;
    syncSettings();
    m_mode->start();
}

bool OnlineUi::leave()
{
    const bool wasActive = m_mode->isActive();
    // Neither active nor busy: there is nothing to wait for, and false is returned at once.
    if (!wasActive && !m_mode->isBusy())
        return false;
    m_mode->leave();
    // The link is free again only when it is closed.
    QEventLoop loop;
    const auto check = [this, &loop] {
        if (!m_mode->isBusy() && !m_mode->isActive())
            loop.quit();
    };
    connect(m_mode.get(), &OnlineMode::operationFinished, &loop, check);
    connect(m_mode.get(), &OnlineMode::activeChanged, &loop, check);
    connect(m_mode.get(), &OnlineMode::startFailed, &loop, check);
    // Checked again after connecting, because leave() may already have finished before the signals
    // were connected, and the loop would then never be quit.
    if (m_mode->isBusy() || m_mode->isActive())
        loop.exec();
    // A mode that was only busy, for example still starting, gives false even though the call
    // waited for it.
    return wasActive;
}

void OnlineUi::activeChanged(bool active)
{
    // Direct control needs the mode on and full rights. The page is sized to the receiver type's
    // relay count before the host can show it.
    const bool directControl = active && m_host.hasFullRights();
    if (directControl)
        m_directPage->prepare(m_context.session.receiverType.relayCount);
    m_host.onlineChanged(active, directControl);
}

void OnlineUi::finishStores()
{
    m_storeMessages->finishStores();
}

void OnlineUi::loadLists()
{
    // Syncing first sets the history's capacity and the battery list's sort before either file is
    // read.
    syncSettings();
    m_battery->load();
    m_history->load();
    // Columns are made visible or hidden before the stored widths are applied to them.
    refreshColumns();
    m_historyPage->grid()->setColumnWidths(m_context.settings.gridWidths.historyGrid);
    m_batteryPage->grid()->setColumnWidths(m_context.settings.gridWidths.batteryGrid);
}

void OnlineUi::storeWidths()
{
    // Columns that are hidden now keep the width stored for them.
    m_context.settings.gridWidths.historyGrid.takeFrom(m_historyPage->grid()->columnWidths());
    m_context.settings.gridWidths.batteryGrid.takeFrom(m_batteryPage->grid()->columnWidths());
}

void OnlineUi::refreshColumns()
{
    // The per-relay layout uses the multi flags, any other layout uses the single flags; both
    // pages show the same five user columns.
    const std::array<bool, 5> &visible =
        m_context.functions.perRelay() ? m_context.gridConfig.multiVisible : m_context.gridConfig.singleVisible;
    m_historyPage->setUserColumns(visible, m_context.labels);
    m_batteryPage->setUserColumns(visible, m_context.labels);
}

void OnlineUi::refillUsers()
{
    refreshColumns();
    m_history->refillUsers(m_context.records);
    m_battery->refillUsers(m_context.records);
}

void OnlineUi::applyTexts()
{
    m_panel->applyTexts();
    m_directPage->applyTexts();
    m_batteryPage->applyTexts();
    // The captions of the history and battery grids follow the new texts through refreshColumns.
    refreshColumns();
}

void OnlineUi::historyPageShown()
{
    m_historyPage->pageShown();
}
