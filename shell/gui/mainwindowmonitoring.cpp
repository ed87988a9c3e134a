// The monitoring in the main window: its page, its file commands, the Edit
// commands on the monitoring page and monitoring mode.
#include "shell/gui/mainwindow.h"

#include "monitor/gui/monitorfilecommands.h"
#include "monitor/gui/monitoringmode.h"
#include "monitor/gui/monitorpage.h"
#include "monitor/gui/monitorui.h"
#include "monitor/monitor.h"
#include "protocol/sessionoperations.h"
#include "shell/gui/mainactions.h"
#include "shell/gui/mainmonitorhost.h"
#include "shell/statusrefresh.h"

#include <QAction>
#include <QTabWidget>

// Ties the monitoring UI to the main window: the host's online callbacks, the monitor's record
// source, status refreshes, and the monitoring file actions. It dereferences m_actions and uses
// m_session, m_pages and m_pageControl, so all of these must exist first.
void MainWindow::setUpMonitoring()
{
    m_monitorHost = new MainMonitorHost(*this);
    MainMonitorHost::Online online;
    // A login is tried only when not logged in. The flag is then read again, so a failed login
    // gives false.
    online.ensureLoggedIn = [this] {
        if (!m_context.state.document.loggedIn)
            m_session->login();
        return m_context.state.document.loggedIn;
    };
    online.isOnline = [this] { return m_context.state.onlineActive; };
    // Start and stop go out as signals; connectOnline ties them to OnlineUi::start and
    // OnlineUi::leave.
    online.start = [this] { Q_EMIT onlineStartRequested(); };
    online.stop = [this] { Q_EMIT onlineStopRequested(); };
    m_monitorHost->setOnline(online);
    // The last argument is the save callback. It triggers the main Save action, so saving from the
    // monitoring goes the same way as the menu command.
    m_monitorUi = std::make_unique<MonitorUi>(m_context.texts, m_context.paths.soundsDir(), *m_monitorHost, this,
                                              m_pages[StatusRefresh::MonitorPage],
                                              [this] { m_actions->saveAction->trigger(); });
    Monitor &monitor = m_monitorUi->monitor();
    // While no data file is open, the source gives nullptr rather than the record list.
    monitor.setRecordSource([this]() -> const RecordList * {
        return m_context.state.document.fileOpen ? &m_context.records : nullptr;
    });
    connect(&monitor, &Monitor::stateChanged, this, [this] { requestStatusRefresh(); });
    // Whenever the record lists change, the monitor re-reads its comments.
    connect(this, &MainWindow::recordListsChanged, &monitor, [&monitor] { monitor.refreshComments(); });
    connect(this, &MainWindow::monitoringSaveRequested, this, [this] {
        m_monitorUi->files().saveAll();
        requestStatusRefresh();
    });

    MainActions &a = *m_actions;
    // Availability and the enabled state are set separately, so both are needed for the actions to
    // work.
    a.setAvailable(a.openMonitoringAction, true);
    a.setAvailable(a.saveMonitoringAsAction, true);
    a.openMonitoringAction->setEnabled(true);
    a.saveMonitoringAsAction->setEnabled(true);
    connect(a.openMonitoringAction, &QAction::triggered, this, [this] {
        m_monitorUi->files().open();
        requestStatusRefresh();
    });
    connect(a.saveMonitoringAsAction, &QAction::triggered, this, [this] {
        m_monitorUi->files().saveAs();
        requestStatusRefresh();
    });
    connect(a.monitorAction, &QAction::triggered, this, [this] { m_monitorUi->mode().toggle(); });
    // Choosing a page by its tab ends picking events for the monitoring.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] { m_monitorUi->page()->closeAddDialog(); });
}

// Valid only after setUpMonitoring has created the monitoring UI, because the pointer is not
// checked.
MonitorUi &MainWindow::monitoring()
{
    return *m_monitorUi;
}

bool MainWindow::monitorPageCommand(int command)
{
    // Returns false on any other tab, or before the monitoring exists. Command 0 adds and 1 edits;
    // any other value, such as 2 or -1, removes.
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
    default:
        page->removeMessages();
        break;
    }
    return true;
}

// The tab caption is marked while the monitoring holds unsaved content. An empty monitoring leaves
// the caption as it is. The result is whether the host's panel is shown.
bool MainWindow::refreshMonitoringStatus()
{
    const Monitor &monitor = m_monitorUi->monitor();
    if (monitor.hasContent()) {
        m_pageControl->setTabText(StatusRefresh::MonitorPage,
                                  StatusRefresh::withMark(m_pageControl->tabText(StatusRefresh::MonitorPage),
                                                          !monitor.isSaved()));
    }
    return m_monitorHost->isPanelShown();
}
