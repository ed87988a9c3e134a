// The main window's commands, the status refresh and the texts it shows.
#include "shell/gui/mainwindow/mainwindow.h"

#include "model/datafilecommands.h"
#include "model/gui/messages.h"
#include "model/gui/recordeditdialog.h"
#include "monitor/gui/monitorpage.h"
#include "monitor/gui/monitorui.h"
#include "online/gui/lasttxpanel.h"
#include "online/gui/onlineui.h"
#include "settings/linksettings.h"
#include "protocol/sessionoperations.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/shellcommands.h"
#include "shell/gui/mainwindow/statusrefreshthread.h"
#include "shell/gui/output/tracecommands.h"
#include "shell/gui/records/clipboardcommands.h"
#include "shell/gui/records/findcommands.h"
#include "shell/gui/records/recordcommands.h"
#include "shell/gui/records/recordviews.h"
#include "shell/gui/records/undocommands.h"
#include "shell/gui/session/infowindow.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

// Save and Save As are followed by a status request so the saved panel and the file tab mark catch
// up at once. Add, Edit and Delete go to the record commands only when monitorPageCommand turns
// them down.
void MainWindow::connectCommands()
{
    MainActions &a = *m_actions;
    connect(a.newAction, &QAction::triggered, this, [this] { m_files->newFile(); });
    connect(a.openAction, &QAction::triggered, this, [this] { m_files->open(); });
    connect(a.saveAction, &QAction::triggered, this, [this] { m_files->save(); requestStatusRefresh(); });
    connect(a.saveAsAction, &QAction::triggered, this, [this] { m_files->saveAs(); requestStatusRefresh(); });
    connect(a.closeAction, &QAction::triggered, this, [this] { m_files->close(); });
    connect(a.openBackupAction, &QAction::triggered, this, [this] { m_files->openBackup(); });
    connect(a.importAction, &QAction::triggered, this, [this] { m_files->importComments(); });
    connect(a.exitAction, &QAction::triggered, this, &QWidget::close);
    // monitorPageCommand returns false off the monitoring page, or while the monitoring is not yet
    // built, so only then does the record command run.
    connect(a.addRecordAction, &QAction::triggered, this, [this] {
        if (!monitorPageCommand(0))
            m_recordCommands->addRecord();
    });
    connect(a.editRecordAction, &QAction::triggered, this, [this] {
        if (!monitorPageCommand(1))
            m_recordCommands->editRecord();
    });
    connect(a.deleteRecordAction, &QAction::triggered, this, [this] {
        if (!monitorPageCommand(2))
            m_recordCommands->deleteRecords();
    });
    connect(a.findAction, &QAction::triggered, this, [this] { m_findCommands->find(); });
    connect(a.findNextAction, &QAction::triggered, this, [this] { m_findCommands->findNext(); });
    connect(a.loggerToolAction, &QAction::triggered, this, [this] { startLoggerTool(); });
    connectSessionCommands();
    connectOnline();
    new ClipboardCommands(*m_views, *m_pageControl, *m_recordCommands, a.cutAction, a.copyAction, a.pasteAction);

    // Settings, help, print and export stay unavailable unless their commands take them up.
    for (QAction *later : {a.exportAction, a.printAction, a.settingsAction, a.helpIndexAction, a.aboutAction})
        a.setAvailable(later, false);
    m_shellCommands = new ShellCommands(*this);

    // recordCommandsEnabled depends on the active tab, so every tab switch asks for a status
    // refresh.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] { requestStatusRefresh(); });
    // A new file order makes the Find position in the file view stale, so it is reset before the
    // views are redrawn.
    connect(m_views, &RecordViews::fileOrderChanged, this, [this] {
        m_findCommands->resetFileViewPosition();
        refreshViews();
    });
    // While the monitoring page is picking events, a double click accepts the pick instead of
    // opening the editor. m_monitorUi is tested because it may still be null here.
    connect(m_views, &RecordViews::rowDoubleClicked, this, [this] {
        if (m_monitorUi && m_monitorUi->page()->isPicking())
            m_monitorUi->page()->acceptPick();
        else
            m_recordCommands->editRecord();
    });
    connect(m_views, &RecordViews::errorMessage, this, [this](const QString &text) {
        Messages::error(this, text);
    });
}

bool MainWindow::sessionBusy() const
{
    return m_session->busy();
}

int MainWindow::activeTab() const
{
    return m_pageControl->currentIndex();
}

void MainWindow::showTab(int tab)
{
    m_pageControl->setCurrentIndex(tab);
}

// The views are redrawn first, then the status refresher is woken so the marks and commands match
// what they now show.
void MainWindow::refreshViews()
{
    m_views->refresh();
    requestStatusRefresh();
}

void MainWindow::refreshRecordLists()
{
    // This only emits. The shown connections make OnlineUi::refillUsers and the monitor's
    // refreshComments run from it.
    Q_EMIT recordListsChanged();
}

void MainWindow::requestStatusRefresh()
{
    // m_status is null until the refresher exists; a request made before then is dropped.
    if (m_status)
        m_status->resume();
}

// Runs a local event loop until pauseTimer fires, so interface events go on meanwhile. pauseTimer
// starts null and must be set before the first call. The connection ends with the local loop, so
// calls do not pile up connections.
void MainWindow::pause()
{
    QEventLoop loop;
    connect(pauseTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    pauseTimer->start();
    loop.exec();
}

void MainWindow::enableLinkCommands()
{
    m_actions->enableLinkCommands();
}

void MainWindow::disableLinkCommands()
{
    m_actions->disableLinkCommands();
}

void MainWindow::enableRecordCommands()
{
    m_actions->enableRecordCommands();
}

void MainWindow::disableRecordCommands()
{
    m_actions->disableRecordCommands();
}

QString MainWindow::panelText(int panel) const
{
    // Out-of-range panels give an empty string, e.g. panelText(5) or panelText(-1).
    return panel >= 0 && panel < int(m_panels.size()) ? m_panels[panel]->text() : QString();
}

// Panel 0 is the receiver type when logged in, 1 the connection, 2 the online marker, 3 the saved
// marker and 4 the file path. Then the captions, the monitoring tab and the record and undo
// commands follow.
void MainWindow::refreshStatus()
{
    const MainWindowState &state = m_context.state;
    const DocumentState &document = state.document;
    // withMark adds or drops the change mark on the caption already shown, so the translated text
    // stays.
    const auto markTab = [this](int tab, bool mark) {
        m_pageControl->setTabText(tab, StatusRefresh::withMark(m_pageControl->tabText(tab), mark));
    };
    m_panels[1]->setText(connectionText(m_context.settings.link));
    if (document.loggedIn) {
        m_panels[0]->setText(m_context.memory.receiverType.name);
        markTab(StatusRefresh::MemoryPage, document.memoryChanged);
    } else {
        m_panels[0]->clear();
        markTab(StatusRefresh::MemoryPage, false);
    }
    m_panels[2]->setText(state.onlineActive ? QStringLiteral("On-line") : QString());
    // There are three cases. With no file, the panel is blank and the tab is unmarked. A saved
    // file shows entry 88 with no mark. An unsaved file leaves the panel blank and marks the tab.
    if (!document.fileOpen) {
        m_panels[3]->clear();
        markTab(StatusRefresh::UserPage, false);
    } else if (document.fileSaved) {
        m_panels[3]->setText(m_context.text(88));
        markTab(StatusRefresh::UserPage, false);
    } else {
        m_panels[3]->clear();
        markTab(StatusRefresh::UserPage, true);
    }
    m_panels[4]->setText(document.fileOpen ? QDir::toNativeSeparators(document.currentFile) : QString());
    // The tooltip holds the full path as well, so a path cut off by the panel width can still be
    // read.
    m_panels[4]->setToolTip(m_panels[4]->text());

    // The session and online mode change these captions; they follow here.
    m_actions->showLoginState(m_context.texts, document.loggedIn);
    // The online command's caption switches between two language entries by onlineActive.
    m_actions->onlineAction->setText(m_context.text(state.onlineActive ? 25 : 24));
    m_actions->onlineAction->setToolTip(m_actions->onlineAction->text());

    // While the messages panel covers the pages, the record and undo commands are left as they
    // are. The monitoring tab mark has already been set by then.
    if (refreshMonitoringStatus())
        return;
    const bool enabled = StatusRefresh::recordCommandsEnabled(activeTab(), document.loggedIn, document.fileOpen,
                                                              true);
    if (enabled)
        enableRecordCommands();
    else
        disableRecordCommands();
    // Undo actions are refreshed after the record commands.
    m_undoCommands->refreshActions();
}

void MainWindow::startLoggerTool()
{
    // Online mode is only asked to stop here; nothing in this method starts it again once the tool
    // is running.
    if (m_context.state.onlineActive)
        Q_EMIT onlineStopRequested();
    // Started on its own; a failure is not reported.
    QProcess::startDetached(m_context.paths.programFile(QStringLiteral("VLXLog")), {}, QString());
}

void MainWindow::enterRestrictedMode()
{
    // fullRights is cleared before anything is hidden.
    m_context.state.fullRights = false;
    for (const int tab : {StatusRefresh::MemoryPage, StatusRefresh::UserPage, StatusRefresh::MonitorPage})
        m_pageControl->setTabVisible(tab, false);
    m_actions->toolBar->hide();
    m_online->panel()->hide();
    for (QMenu *menu : {m_actions->fileMenu, m_actions->editMenu, m_actions->communicationMenu, m_actions->settingsMenu})
        menu->menuAction()->setVisible(false);
    m_actions->removeLinkShortcuts();
    // The file and record commands act on views that are gone; Find stays for
    // the history and battery views.
    for (QAction *action : {m_actions->openAction, m_actions->saveAction, m_actions->addRecordAction, m_actions->editRecordAction,
                            m_actions->deleteRecordAction})
        action->setShortcut({});
    // If the current tab was just hidden, the history page is shown instead. For example, a window
    // left on the memory page moves to history.
    if (!m_pageControl->isTabVisible(activeTab()))
        showTab(StatusRefresh::HistoryPage);
}

// m_traceCommands and m_online are used without a check, so they must exist; undo and monitoring
// may still be null and are tested.
void MainWindow::applyTexts()
{
    const MainWindowState &state = m_context.state;
    m_actions->applyTexts(m_context.texts, state.document.loggedIn, state.onlineActive);
    m_traceCommands->applyTexts(m_context.language.code());
    if (m_undoCommands)
        m_undoCommands->applyTexts(m_context.language.code());
    // Tabs 0 to 4 take their captions from these entries in order. The direct control page is set
    // on its own below.
    const std::array<int, 5> tabEntries = {158, 159, 215, 200, 231};
    for (int tab = 0; tab < int(tabEntries.size()); ++tab) {
        // A pending change mark survives the new caption.
        const bool marked = m_pageControl->tabText(tab).endsWith(QLatin1Char('*'));
        m_pageControl->setTabText(tab, StatusRefresh::withMark(m_context.text(tabEntries[tab]), marked));
    }
    m_pageControl->setTabText(StatusRefresh::DirectControlPage, m_context.text(299));
    m_online->applyTexts();
    if (m_monitorUi)
        m_monitorUi->applyTexts();
    // The saved marker panel is at least as wide as its text in this language.
    const QLabel *saved = m_panels[3];
    // Worked example: a text 100 pixels wide gives 112. A text 40 pixels wide gives 52, so the
    // floor of 60 wins.
    m_panels[3]->setMinimumWidth(std::max(60, saved->fontMetrics().horizontalAdvance(m_context.text(88)) + 12));
}
