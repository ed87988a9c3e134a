/*
 * Carries the monitoring's requests to the main window. Session and online questions go through
 * the hooks that setOnline stores; an empty hook answers false or does nothing. Showing the
 * messages panel switches the window into monitoring layout and installs an event filter that
 * keeps the panel over the client area; hiding it removes the filter and restores the layout.
 * Events are picked from the selected rows of the memory, file or history view. While the last-Tx
 * panel's Add is held, its offered state is kept aside and comes back on release.
 */
#include "shell/gui/mainwindow/mainmonitorhost.h"

#include "online/gui/lasttxpanel.h"
#include "online/gui/onlineui.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/recordviews.h"
#include "shell/statusrefresh.h"
#include "views/columnkind.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

MainMonitorHost::MainMonitorHost(MainWindow &window)
    : QObject(&window)
    , m_window(window)
{
}

bool MainMonitorHost::ensureLoggedIn()
{
    // With no hook set this returns false and no login is tried.
    return m_online.ensureLoggedIn && m_online.ensureLoggedIn();
}

bool MainMonitorHost::isOnline() const
{
    return m_online.isOnline && m_online.isOnline();
}

void MainMonitorHost::startOnline()
{
    if (m_online.start)
        m_online.start();
}

void MainMonitorHost::stopOnline()
{
    if (m_online.stop)
        m_online.stop();
}

bool MainMonitorHost::hasFullRights() const
{
    return m_window.context().state.fullRights;
}

void MainMonitorHost::closeProgram()
{
    m_window.close();
}

void MainMonitorHost::showMessagesPanel(QWidget *panel, bool shown)
{
    if (shown) {
        // Kept in a QPointer, so a panel deleted later reads as null here. As a child of the
        // window it lies over the pages, and the filter installed next keeps it placed on each
        // resize.
        m_panel = panel;
        panel->setParent(&m_window);
        m_window.installEventFilter(this);
        setMonitoringLayout(true);
        placePanel();
        panel->show();
        panel->raise();
    } else {
        // On a hide with no panel ever shown, or one since deleted, only the layout and the filter
        // are undone.
        if (m_panel)
            m_panel->hide();
        m_window.removeEventFilter(this);
        setMonitoringLayout(false);
    }
    m_window.requestStatusRefresh();
}

// While monitoring runs only the messages, the settings and help stay in reach.
void MainMonitorHost::setMonitoringLayout(bool monitoring)
{
    MainActions &a = m_window.actions();
    m_window.pageControl()->setVisible(!monitoring);
    // Without full rights the tool bar and last-Tx panel are not touched on entry or on leaving.
    if (m_window.context().state.fullRights) {
        a.toolBar->setVisible(!monitoring);
        m_window.online().panel()->setVisible(!monitoring);
    }
    for (QMenu *menu : {a.fileMenu, a.editMenu, a.communicationMenu})
        menu->menuAction()->setEnabled(!monitoring);
    // The link commands stay off for the whole of monitoring mode, however
    // often a poll enables them; Monitor alone stays, it leaves monitoring.
    a.setMonitoring(monitoring);
    // A disabled menu leaves the shortcuts of its items live: the other items
    // go off themselves and come back as they were.
    const QList<QAction *> linkCommands = a.linkCommands();
    if (monitoring) {
        // Only items enabled at entry are recorded, so leaving turns back on exactly those and
        // leaves items that were already off unchanged. Link commands, separators and submenu
        // entries are skipped.
        m_silencedActions.clear();
        for (QMenu *menu : {a.fileMenu, a.editMenu, a.communicationMenu}) {
            for (QAction *action : menu->actions()) {
                if (linkCommands.contains(action) || action->isSeparator() || action->menu() || !action->isEnabled())
                    continue;
                action->setEnabled(false);
                m_silencedActions.append(action);
            }
        }
        // These are switched off without being recorded.
        for (QAction *action : {a.addRecordAction, a.editRecordAction, a.deleteRecordAction, a.newAction, a.openAction,
                                a.saveAction})
            action->setEnabled(false);
    } else {
        // An action deleted during monitoring is null in its QPointer and is skipped.
        for (const QPointer<QAction> &action : std::as_const(m_silencedActions))
            if (action)
                action->setEnabled(true);
        m_silencedActions.clear();
        // New, Open and Save take their availability, not the state they had before monitoring.
        for (QAction *action : {a.newAction, a.openAction, a.saveAction})
            action->setEnabled(a.isAvailable(action));
    }
}

bool MainMonitorHost::isPanelShown() const
{
    return m_panel && m_panel->isVisible();
}

void MainMonitorHost::placePanel()
{
    if (!m_panel)
        return;
    // The whole client area between the menu bar and the status bar.
    const QWidget *menu = m_window.menuWidget();
    const QStatusBar *status = m_window.statusBar();
    // Example: menu bar bottom 21 and status bar top 528 give top 22 and height 506; std::max
    // keeps the height at 0 when the window is smaller than both bars.
    const int top = menu && menu->isVisible() ? menu->geometry().bottom() + 1 : 0;
    const int bottom = status && status->isVisible() ? status->geometry().top() : m_window.height();
    m_panel->setGeometry(0, top, m_window.width(), std::max(bottom - top, 0));
}

bool MainMonitorHost::eventFilter(QObject *watched, QEvent *event)
{
    // The base result is returned, so the window still receives every event it is sent.
    if (watched == &m_window && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placePanel();
    return QObject::eventFilter(watched, event);
}

void MainMonitorHost::bringToFront()
{
    if (m_window.isMinimized())
        m_window.showNormal();
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

QRect MainMonitorHost::workArea() const
{
    const QScreen *screen = m_window.screen();
    // Without a screen a fixed 1024×768 area is reported.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool MainMonitorHost::pickPageHasRows(int page) const
{
    // Whether a view shows rows, not whether its tab is showing: the
    // monitoring page is the one showing while the pop-up asks.
    RecordViews &views = m_window.views();
    // Any page other than these three reports no rows.
    switch (page) {
    case StatusRefresh::MemoryPage:
        return !views.memoryEmpty();
    case StatusRefresh::UserPage:
        return !views.fileEmpty();
    case StatusRefresh::HistoryPage:
        return m_online.historyHasRows && m_online.historyHasRows();
    default:
        return false;
    }
}

void MainMonitorHost::showPage(int page)
{
    m_window.showTab(page);
}

QList<MonitorEvent> MainMonitorHost::selectedEvents(int page) const
{
    // The history page's selection comes from its hook only; with no hook the list is empty.
    if (page == StatusRefresh::HistoryPage)
        return m_online.historySelection ? m_online.historySelection() : QList<MonitorEvent>{};
    RecordViews &views = m_window.views();
    const bool memory = page == StatusRefresh::MemoryPage;
    RecordGrid *grid = memory ? views.memoryGrid : views.fileGrid;
    const RecordTableModel *model = grid->recordModel();
    // The memory grid uses fixed columns 1 and 2; the file view looks its columns up by kind, and
    // a negative result, meaning that column is absent, gives an empty list.
    const int serialColumn = memory ? 1 : views.fileColumnOfKind(ColumnKind::Serial);
    const int buttonColumn = memory ? 2 : views.fileColumnOfKind(ColumnKind::Button);
    QList<MonitorEvent> events;
    if (serialColumn < 0 || buttonColumn < 0)
        return events;
    for (const int row : grid->selectedRows())
        events.append(MonitorEvent{model->cellText(row, serialColumn), model->cellText(row, buttonColumn), {}});
    return events;
}

void MainMonitorHost::holdLastTxAdd(bool hold)
{
    // A repeated call with the same value returns here, so the forced false is never stored as the
    // offered state.
    if (hold == m_lastTxAddHeld)
        return;
    m_lastTxAddHeld = hold;
    LastTxPanel *panel = m_window.online().panel();
    if (hold) {
        m_lastTxAddOffered = panel->state().addEnabled;
        panel->setAddEnabled(false);
    } else {
        panel->setAddEnabled(m_lastTxAddOffered);
    }
}

void MainMonitorHost::lastTxShown()
{
    // When not held, the panel's own Add state stands and nothing is saved.
    if (!m_lastTxAddHeld)
        return;
    // What the new event offers waits until the add dialog closes.
    LastTxPanel *panel = m_window.online().panel();
    m_lastTxAddOffered = panel->state().addEnabled;
    panel->setAddEnabled(false);
}

QString MainMonitorHost::txDefPath() const
{
    return m_window.context().paths.txDef();
}

std::array<QString, 5> MainMonitorHost::userLabels() const
{
    return m_window.context().labels;
}

std::array<bool, 5> MainMonitorHost::userFieldsShown() const
{
    const MainContext &c = m_window.context();
    // Relay functions per relay choose the multi-relay visibility set, otherwise the single one.
    return c.functions.perRelay() ? c.gridConfig.multiVisible : c.gridConfig.singleVisible;
}

void MainMonitorHost::requestStatusRefresh()
{
    m_window.requestStatusRefresh();
}
