// The receiver commands of the main window and the Communication Setup command.
#include "shell/gui/mainwindow/mainwindow.h"

#include "link/serialportmap.h"
#include "model/datafilecommands.h"
#include "protocol/sessionoperations.h"
#include "settings/profilelist.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/statusnote.h"
#include "shell/gui/session/linkcall.h"
#include "shell/gui/session/sessioncommandsui.h"
#include "shell/gui/settings/connectionsetupdialog.h"

#include <QAction>

void MainWindow::buildSession()
{
    // The set-up dialog is parented to the window, and the UI adapter is built before
    // SessionOperations because SessionOperations reports through it. m_files is dereferenced
    // here, so the file commands must already exist.
    m_commSetupForm = new ConnectionSetupDialog(m_context.texts, this);
    m_sessionUi = new SessionCommandsUi(m_context, *this);
    m_session = std::make_unique<SessionOperations>(m_context.session, m_context.state.document, m_context.records,
                                                    m_context.functions, *m_files, *m_sessionUi);
    // The session operations are given the context's history as a pointer after they are
    // constructed, not through their constructor.
    m_session->setHistory(&m_context.history);
}

void MainWindow::connectSessionCommands()
{
    MainActions &a = *m_actions;
    connect(a.loginAction, &QAction::triggered, this, [this] { m_session->login(); });
    // An earlier note goes first, so that it is not taken for this command's result.
    connect(a.downloadAction, &QAction::triggered, this, [this] {
        m_statusNote->dismiss();
        // The transfer note appears only when download returns true. On false the bar stays empty
        // because the earlier note was already dismissed.
        if (m_session->download())
            m_sessionUi->noteTransferDone(TransferWorker::Order::Download);
    });
    connect(a.uploadAction, &QAction::triggered, this, [this] {
        m_statusNote->dismiss();
        if (m_session->upload())
            m_sessionUi->noteTransferDone(TransferWorker::Order::Upload);
    });
    connect(a.changePasswordAction, &QAction::triggered, this, [this] { m_session->changePassword(); });
    connect(a.connectionSetupAction, &QAction::triggered, this, [this] { connectionSetup(); });
}

void MainWindow::connectionSetup()
{
    // leaveOnline reports whether online mode was running. That value is kept so online mode is
    // restarted at the end, whether the dialog was accepted or cancelled.
    const bool wasOnline = m_sessionUi->leaveOnline();
    // Closing goes through LinkCall::run and is skipped when the link is already down.
    if (m_context.link.isConnected())
        LinkCall::run([this] { m_context.link.close(); }, nullptr);
    // The serial port overrides are re-read from the settings file before fillLists, so the
    // dialog's lists show the current mapping.
    SerialPortMap::setOverrides(m_context.settingsFile.readSerialPortMap());
    m_commSetupForm->fillLists();
    // The dialog edits a copy. A cancelled edit leaves m_context.settings.link and the link
    // configuration untouched.
    LinkSettings link = m_context.settings.link;
    if (m_commSetupForm->edit(link)) {
        m_context.settings.link = link;
        // "Default" is the link in use: the caption, the welcome list and the user login see the new one.
        ProfileList(m_context.settings.connections).setCurrentLink(link);
        m_sessionUi->configureLink(m_context.link);
    }
    // The caption and status are refreshed after either outcome, since the link was closed in both
    // cases.
    captionFromProfiles();
    requestStatusRefresh();
    if (wasOnline)
        m_sessionUi->restartOnline();
}
