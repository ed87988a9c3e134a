/*
 * Answers online mode's questions from the main window's document state and carries its requests
 * to the session login, the link commands, the Online command's caption, the direct control tab
 * and the record and find commands.
 */
#include "shell/gui/mainwindow/mainonlinehost.h"

#include "protocol/sessionoperations.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/maincontext.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/records/findcommands.h"
#include "shell/gui/records/recordcommands.h"
#include "shell/statusrefresh.h"

#include <QAction>
#include <QTabWidget>

namespace {

constexpr int kOnlineText = 24;
constexpr int kStopOnlineText = 25;

} // namespace

MainOnlineHost::MainOnlineHost(MainWindow &window)
    : m_window(window)
{
}

bool MainOnlineHost::ensureLoggedIn()
{
    // Login is tried at most once; the state is read again afterwards, so a refused or failed
    // login returns false.
    if (!isLoggedIn())
        m_window.session().login();
    return isLoggedIn();
}

bool MainOnlineHost::isLoggedIn() const
{
    return m_window.context().state.document.loggedIn;
}

bool MainOnlineHost::hasFullRights() const
{
    return m_window.context().state.fullRights;
}

bool MainOnlineHost::isFileOpen() const
{
    return m_window.context().state.document.fileOpen;
}

void MainOnlineHost::setLinkCommandsEnabled(bool enabled)
{
    if (enabled)
        m_window.enableLinkCommands();
    else
        m_window.disableLinkCommands();
}

void MainOnlineHost::onlineChanged(bool active, bool directControl)
{
    MainContext &context = m_window.context();
    context.state.onlineActive = active;
    QTabWidget *pages = m_window.pageControl();
    if (directControl) {
        pages->setTabVisible(StatusRefresh::DirectControlPage, true);
    } else {
        // The current tab moves to the memory page before the direct control tab is hidden, so no
        // hidden tab stays current.
        if (pages->currentIndex() == StatusRefresh::DirectControlPage)
            pages->setCurrentIndex(StatusRefresh::MemoryPage);
        pages->setTabVisible(StatusRefresh::DirectControlPage, false);
    }
    QAction *command = m_window.actions().onlineAction;
    // The caption switches between two language entries by state, and the tool tip copies it.
    command->setText(context.text(active ? kStopOnlineText : kOnlineText));
    command->setToolTip(command->text());
    m_window.requestStatusRefresh();
}

void MainOnlineHost::addReceived(const QString &serial, const QString &button)
{
    m_window.recordCommands().addReceived(serial, button);
}

void MainOnlineHost::findRecord(const QString &recordKey)
{
    // When findRecord reports false, the battery page is shown instead.
    if (!m_window.findCommands().findRecord(recordKey))
        m_window.showTab(StatusRefresh::BatteryPage);
}
