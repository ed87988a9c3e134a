// The monitoring in the main window: its page, its file commands, the Edit
// commands on the monitoring page and monitoring mode.
#include "shell/gui/mainwindow/mainwindow.h"

#include "monitor/gui/monitorfilecommands.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/gui/monitorpage.h"
#include "monitor/gui/monitorui.h"
#include "monitor/monitor.h"
#include "online/gui/eventlistgrid.h"
#include "online/gui/eventlistmodel.h"
#include "online/gui/historypage.h"
#include "online/gui/lasttxpanel.h"
#include "online/gui/onlineevents.h"
#include "online/gui/onlineui.h"
#include "online/onlinemode.h"
#include "protocol/sessionoperations.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainmonitorhost.h"
#include "shell/statusrefresh.h"

#include <QAction>
#include <QEventLoop>
#include <QTabWidget>

// The online callbacks are handed to the host before MonitorUi is built on it, so the monitoring
// can reach online mode from its start.
void MainWindow::setUpMonitoring()
{
    m_monitorHost = new MainMonitorHost(*this);
    MainMonitorHost::Online online;
    // A login is tried only when not logged in. The state is read again afterwards, so a failed or
    // cancelled login returns false.
    online.ensureLoggedIn = [this] {
        if (!m_context.state.document.loggedIn)
            m_session->login();
        return m_context.state.document.loggedIn;
    };
    online.isOnline = [this] { return m_online->isActive(); };
    online.start = [this] { startOnlineAndWait(); };
    online.stop = [this] { m_online->leave(); };
    online.historyHasRows = [this] { return m_online->historyPage()->model()->rowCount() > 0; };
    online.historySelection = [this] {
        // Serial and button as the history shows them (input states as their text).
        QList<MonitorEvent> events;
        const QAbstractItemModel *model = m_online->historyPage()->model();
        // Only columns 0 and 1 are read, and the third field is left empty.
        for (const int row : m_online->historyPage()->grid()->selectedRows())
            events.append({model->index(row, 0).data().toString(), model->index(row, 1).data().toString(), {}});
        return events;
    };
    m_monitorHost->setOnline(online);
    m_monitorUi = std::make_unique<MonitorUi>(m_context.texts, m_context.paths.soundsDir(), *m_monitorHost, this,
                                              m_pages[StatusRefresh::MonitorPage],
                                              [this] { m_actions->saveAction->trigger(); });
    Monitor &monitor = m_monitorUi->monitor();
    // The monitor sees the records only while a file is open; otherwise it gets null.
    monitor.setRecordSource([this]() -> const RecordList * {
        return m_context.state.document.fileOpen ? &m_context.records : nullptr;
    });
    // Each monitor state change asks for a status refresh, which updates the monitoring tab mark.
    connect(&monitor, &Monitor::stateChanged, this, [this] { requestStatusRefresh(); });
    connect(this, &MainWindow::recordListsChanged, &monitor, [&monitor] { monitor.refreshComments(); });
    connect(this, &MainWindow::monitoringSaveRequested, this, [this] {
        m_monitorUi->files().saveAll();
        requestStatusRefresh();
    });

    MainActions &a = *m_actions;
    connect(a.openMonitoringAction, &QAction::triggered, this, [this] {
        m_monitorUi->files().open();
        requestStatusRefresh();
    });
    connect(a.saveMonitoringAsAction, &QAction::triggered, this, [this] {
        m_monitorUi->files().saveAs();
        requestStatusRefresh();
    });
    // The monitoring command only toggles the mode; the mode itself decides what starting or
    // stopping needs.
    connect(a.monitorAction, &QAction::triggered, this, [this] { m_monitorUi->mode().toggle(); });
    joinMonitoringToOnline();
    // Choosing a page by its tab ends picking events for the monitoring.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] { m_monitorUi->page()->closeAddDialog(); });
}

// Every polled event reaches the monitoring; online mode ending while
// monitoring runs is a lost receiver.
void MainWindow::joinMonitoringToOnline()
{
    MonitoringMode &mode = m_monitorUi->mode();
    m_online->events().setMonitoringReception(
        [&mode](const QString &serial, const QString &button) { mode.receive(serial, button); });
    // While events are picked for the monitoring, the last-Tx "Add" is held
    // off; each event shown meanwhile decides what it is when released.
    connect(&m_online->events(), &OnlineEvents::panelRefreshed, m_monitorHost, &MainMonitorHost::lastTxShown);
    // Only the change to inactive counts; online mode starting is not passed on.
    connect(&m_online->mode(), &OnlineMode::activeChanged, this, [&mode](bool active) {
        if (!active)
            mode.linkLost();
    });
    // Activating a history entry while picking accepts it, just as a double click in the record
    // views does.
    connect(m_online->historyPage(), &HistoryPage::entryActivated, this, [this] {
        if (m_monitorUi->page()->isPicking())
            m_monitorUi->page()->acceptPick();
    });
}

// Online mode starts on the link's own time; monitoring waits for the outcome.
void MainWindow::startOnlineAndWait()
{
    // If start left the mode active, or not busy (a failure on the spot), there is nothing to wait
    // for. Otherwise a local loop runs until one of three signals finds it active or no longer
    // busy. For example, a later failure emits startFailed with busy false, and the loop quits.
    OnlineMode &mode = m_online->mode();
    m_online->start();
    // This test is needed before the loop: if the outcome came during start, no later signal would
    // ever quit the loop.
    if (mode.isActive() || !mode.isBusy())
        return;
    QEventLoop loop;
    const auto check = [&mode, &loop] {
        if (mode.isActive() || !mode.isBusy())
            loop.quit();
    };
    connect(&mode, &OnlineMode::activeChanged, &loop, check);
    connect(&mode, &OnlineMode::startFailed, &loop, check);
    connect(&mode, &OnlineMode::operationFinished, &loop, check);
    loop.exec();
}

MonitorUi &MainWindow::monitoring()
{
    // m_monitorUi must already exist; it is set in setUpMonitoring.
    return *m_monitorUi;
}

bool MainWindow::monitorPageCommand(int command)
{
    if (activeTab() != StatusRefresh::MonitorPage || !m_monitorUi)
        return false;
    MonitorPage *page = m_monitorUi->page();
    switch (command) {
    case 0:
        page->addMessage();
        break;
    case 1:
        page->editMessages();
        break;
    // Any command other than 0 and 1 lands here, so 2, and equally 7, deletes.
    default:
        page->removeMessages();
        break;
    }
    return true;
}

bool MainWindow::refreshMonitoringStatus()
{
    const Monitor &monitor = m_monitorUi->monitor();
    // An empty monitor leaves its tab caption as it is. Otherwise the mark follows whether the
    // monitoring is unsaved.
    if (monitor.hasContent()) {
        m_pageControl->setTabText(StatusRefresh::MonitorPage,
                                  StatusRefresh::withMark(m_pageControl->tabText(StatusRefresh::MonitorPage),
                                                          !monitor.isSaved()));
    }
    // The result comes from the host's panel, not from the tab mark.
    return m_monitorHost->isPanelShown();
}
