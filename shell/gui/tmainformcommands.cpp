// The main window's commands, the status refresh and the texts it shows.
#include "shell/gui/tmainform.h"

#include "model/datafilecommands.h"
#include "model/gui/messages.h"
#include "model/gui/teditform.h"
#include "shell/gui/findcommands.h"
#include "shell/gui/mainactions.h"
#include "shell/gui/recordcommands.h"
#include "shell/gui/recordviews.h"
#include "shell/gui/tinfoform.h"
#include "shell/gui/tstatus.h"
#include "shell/linksettings.h"
#include "shell/statusrefresh.h"
#include "views/gui/recordgrid.h"
#include "views/recordtablemodel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

// Connects every menu action and view signal to the object that does its work. Save and Save As
// also request a status refresh, because the saved marker and the user tab mark change with them.
// Each connect adds a connection, so calling this a second time would run every command twice.
void TMainForm::connectCommands()
{
    MainActions &a = *m_actions;
    connect(a.MenuNew, &QAction::triggered, this, [this] { m_files->New(); });
    connect(a.MenuOpen, &QAction::triggered, this, [this] { m_files->Open(); });
    connect(a.MenuSave, &QAction::triggered, this, [this] { m_files->Save(); requestStatusRefresh(); });
    connect(a.MenuSaveAs, &QAction::triggered, this, [this] { m_files->SaveAs(); requestStatusRefresh(); });
    connect(a.MenuClose, &QAction::triggered, this, [this] { m_files->Close(); });
    connect(a.MenuOpenBackup, &QAction::triggered, this, [this] { m_files->OpenBackup(); });
    connect(a.MenuImport, &QAction::triggered, this, [this] { m_files->ImportComments(); });
    connect(a.MenuExit, &QAction::triggered, this, &QWidget::close);
    connect(a.MenuAdd, &QAction::triggered, this, [this] { m_recordCommands->MenuAddClick(); });
    connect(a.MenuEdit, &QAction::triggered, this, [this] { m_recordCommands->MenuEditClick(); });
    connect(a.MenuDelete, &QAction::triggered, this, [this] { m_recordCommands->MenuDeleteClick(); });
    connect(a.MenuFind, &QAction::triggered, this, [this] { m_findCommands->MenuFindClick(); });
    connect(a.MenuFindNext, &QAction::triggered, this, [this] { m_findCommands->MenuFindNextClick(); });
    connect(a.MenuVLXLogger, &QAction::triggered, this, [this] { MenuVLXLoggerClick(); });
    // Clipboard commands act on the focused field; in a grid Copy takes the selected rows.
    const auto forward = [this](const char *method) {
        // The target is chosen when the command runs, not when the menu was built. Copy on a
        // RecordGrid goes to copySelection. Any other focused widget gets the named slot through
        // the meta-object system, and a widget without that slot is left as it is.
        QWidget *focus = QApplication::focusWidget();
        if (auto *grid = qobject_cast<RecordGrid *>(focus); grid && qstrcmp(method, "copy") == 0) {
            copySelection(grid);
            return;
        }
        // With no focus, or with the main window itself focused, the command does nothing.
        if (focus && focus != this)
            QMetaObject::invokeMethod(focus, method);
    };
    // Each lambda holds its own copy of forward, which would otherwise be gone when
    // connectCommands returns.
    connect(a.MenuCut, &QAction::triggered, this, [forward] { forward("cut"); });
    connect(a.MenuCopy, &QAction::triggered, this, [forward] { forward("copy"); });
    connect(a.MenuPaste, &QAction::triggered, this, [forward] { forward("paste"); });

    // Commands whose work belongs to later parts of the program stay disabled.
    for (QAction *later : {a.MenuOpenMonitoring, a.MenuSaveMonitoringAs, a.MenuExport, a.MenuPrint, a.MenuCommSetup,
                           a.MenuAppSetup, a.MenuLogin, a.MenuPassChange, a.MenuUpload, a.MenuDownload, a.MenuOnline,
                           a.MenuMonitor, a.MenuIndex, a.MenuAbout})
        a.setAvailable(later, false);

    // RefreshStatus enables the record commands by the active tab, so a tab change has to refresh
    // the status.
    connect(m_pageControl, &QTabWidget::currentChanged, this, [this] { requestStatusRefresh(); });
    // After the file view is ordered anew, the find position kept for it is reset before the views
    // are redrawn.
    connect(m_views, &RecordViews::fileOrderChanged, this, [this] {
        m_findCommands->resetFileViewPosition();
        refreshViews();
    });
    connect(m_views, &RecordViews::rowDoubleClicked, this, [this] { m_recordCommands->MenuEditClick(); });
    connect(m_views, &RecordViews::errorMessage, this, [this](const QString &text) {
        Messages::error(this, text);
    });
}

int TMainForm::activeTab() const
{
    return m_pageControl->currentIndex();
}

void TMainForm::showTab(int tab)
{
    m_pageControl->setCurrentIndex(tab);
}

void TMainForm::refreshViews()
{
    m_views->refresh();
    requestStatusRefresh();
}

void TMainForm::refreshRecordLists()
{
    Q_EMIT recordListsChanged();
}

// Ignored while m_status is null, so callers may request a refresh at any time without checking.
void TMainForm::requestStatusRefresh()
{
    if (m_status)
        m_status->resume();
}

// Waits for TimeOutTimer in a nested event loop, so input, timers and other slots keep running
// during the pause and may re-enter this window. The connection ends when the local loop is
// destroyed, and the wait lasts for TimeOutTimer's interval.
void TMainForm::pause()
{
    QEventLoop loop;
    connect(TimeOutTimer, &QTimer::timeout, &loop, &QEventLoop::quit);
    TimeOutTimer->start();
    loop.exec();
}

// These four only forward to m_actions, which holds the actions they switch.
void TMainForm::EnableLinkCommands()
{
    m_actions->EnableLinkCommands();
}

void TMainForm::DisableLinkCommands()
{
    m_actions->DisableLinkCommands();
}

void TMainForm::EnableRecordCommands()
{
    m_actions->EnableRecordCommands();
}

void TMainForm::DisableRecordCommands()
{
    m_actions->DisableRecordCommands();
}

// An index outside m_panels gives an empty string instead of a read past the list.
QString TMainForm::panelText(int panel) const
{
    return panel >= 0 && panel < int(m_panels.size()) ? m_panels[panel]->text() : QString();
}

// Writes the five status panels from the window state: 0 the device name while logged in, 1 the
// connection text, 2 the on-line flag, 3 the saved marker, and 4 the native path of the open file,
// with the same path as tool tip. It then sets the change marks of the memory and user tabs, the
// login and online captions, and the record commands.
void TMainForm::RefreshStatus()
{
    const MainWindowState &state = m_context.state;
    const DocumentState &document = state.Document;
    const auto markTab = [this](int tab, bool mark) {
        m_pageControl->setTabText(tab, StatusRefresh::withMark(m_pageControl->tabText(tab), mark));
    };
    m_panels[1]->setText(connectionText(m_context.settings.Link));
    if (document.LoggedIn) {
        m_panels[0]->setText(m_context.memory.Device.Name);
        markTab(StatusRefresh::MemoryPage, document.MemoryChanged);
    } else {
        m_panels[0]->clear();
        markTab(StatusRefresh::MemoryPage, false);
    }
    m_panels[2]->setText(state.OnlineActive ? QStringLiteral("On-line") : QString());
    // Example: an open file not yet saved leaves panel 3 empty and marks the user tab; once it is
    // saved, panel 3 shows text entry 88 and the mark is removed.
    if (!document.FileOpen) {
        m_panels[3]->clear();
        markTab(StatusRefresh::UserPage, false);
    } else if (document.FileSaved) {
        m_panels[3]->setText(m_context.text(88));
        markTab(StatusRefresh::UserPage, false);
    } else {
        m_panels[3]->clear();
        markTab(StatusRefresh::UserPage, true);
    }
    m_panels[4]->setText(document.FileOpen ? QDir::toNativeSeparators(document.CurrentFile) : QString());
    m_panels[4]->setToolTip(m_panels[4]->text());

    // The session and online mode change these captions; they follow here.
    m_actions->MenuLogin->setText(m_context.text(document.LoggedIn ? 34 : 33));
    m_actions->MenuLogin->setToolTip(m_actions->MenuLogin->text());
    m_actions->MenuOnline->setText(m_context.text(state.OnlineActive ? 25 : 24));
    m_actions->MenuOnline->setToolTip(m_actions->MenuOnline->text());

    // The choice is left to StatusRefresh, from the active tab, the login and whether a file is
    // open.
    const bool enabled = StatusRefresh::recordCommandsEnabled(activeTab(), document.LoggedIn, document.FileOpen,
                                                              false);
    if (enabled)
        EnableRecordCommands();
    else
        DisableRecordCommands();
}

// An active on-line mode is first asked to stop through onlineStopRequested. Then the VLXLog
// program from the data files starts as a separate process with no arguments, in this process's
// working directory.
void TMainForm::MenuVLXLoggerClick()
{
    if (m_context.state.OnlineActive)
        Q_EMIT onlineStopRequested();
    // Started on its own; a failure is not reported.
    QProcess::startDetached(m_context.paths.dataFile(QStringLiteral("VLXLog")), {}, QString());
}

// Clears FullRights and hides the memory, user and monitor tabs, the tool bar and four menus, and
// removes the link shortcuts.
void TMainForm::enterRestrictedMode()
{
    m_context.state.FullRights = false;
    for (const int tab : {StatusRefresh::MemoryPage, StatusRefresh::UserPage, StatusRefresh::MonitorPage})
        m_pageControl->setTabVisible(tab, false);
    m_actions->ToolBar->hide();
    for (QMenu *menu : {m_actions->MFile, m_actions->MEdit, m_actions->MCommunication, m_actions->MSettings})
        menu->menuAction()->setVisible(false);
    m_actions->removeLinkShortcuts();
    // The file and record commands act on views that are gone; Find stays for
    // the history and battery views.
    for (QAction *action : {m_actions->MenuOpen, m_actions->MenuSave, m_actions->MenuAdd, m_actions->MenuEdit,
                            m_actions->MenuDelete})
        action->setShortcut({});
    // A hidden tab may still be the current one, so the window moves to the history tab.
    if (!m_pageControl->isTabVisible(activeTab()))
        showTab(StatusRefresh::HistoryPage);
}

// Puts the selected rows on the clipboard as text, one line per row in the order selectedRows
// gives, with every column's cell text separated by tabs. For example, two rows of three columns
// become "a\tb\tc\nd\te\tf". With no row selected, the clipboard keeps what it held.
void TMainForm::copySelection(RecordGrid *grid)
{
    QStringList lines;
    const RecordTableModel *model = grid->recordModel();
    const QList<int> rows = grid->selectedRows();
    for (const int row : rows) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->cellText(row, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// Sets every caption that follows the language: the actions, whose login and online texts also
// depend on the session; the first five tabs, tab i from entry tabEntries[i]; the direct control
// tab; and the width of the saved marker panel.
void TMainForm::applyTexts()
{
    const MainWindowState &state = m_context.state;
    m_actions->applyTexts(m_context.texts, state.Document.LoggedIn, state.OnlineActive);
    const std::array<int, 5> tabEntries = {158, 159, 215, 200, 231};
    for (int tab = 0; tab < int(tabEntries.size()); ++tab) {
        // A pending change mark survives the new caption.
        const bool marked = m_pageControl->tabText(tab).endsWith(QLatin1Char('*'));
        m_pageControl->setTabText(tab, StatusRefresh::withMark(m_context.text(tabEntries[tab]), marked));
    }
    m_pageControl->setTabText(StatusRefresh::DirectControlPage, m_context.text(299));
    // The saved marker panel is at least as wide as its text in this language.
    const QLabel *saved = m_panels[3];
    // Example: a marker text 40 wide gives max(60, 52) = 60; one 80 wide gives 92.
    m_panels[3]->setMinimumWidth(std::max(60, saved->fontMetrics().horizontalAdvance(m_context.text(88)) + 12));
}
