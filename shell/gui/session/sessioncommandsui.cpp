/*
 * Implements the SessionUi calls for the main window. Most calls pass straight on to the main
 * window, its actions, views or status note, or to a message box. The login, password change and
 * transfer dialogs are built once in the constructor and reused. Link steps run through LinkCall,
 * with the info window as the only window that takes input. While the window is shown, its
 * cancelChanged signal is copied into the link's cancel flag, so Cancel reaches a step that is
 * running on the other thread.
 */
#include "shell/gui/session/sessioncommandsui.h"

#include "link/receiverlink.h"
#include "link/serialportmap.h"
#include "model/gui/messages.h"
#include "protocol/gui/logindialog.h"
#include "protocol/gui/passwordchangedialog.h"
#include "protocol/gui/transferprogressdialog.h"
#include "shell/gui/mainwindow/mainactions.h"
#include "shell/gui/mainwindow/maincontext.h"
#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/mainwindow/statusnote.h"
#include "shell/gui/records/recordviews.h"
#include "shell/gui/session/infowindow.h"
#include "shell/gui/session/linkcall.h"
#include "shell/statusrefresh.h"
#include "shell/worknotes.h"

#include <algorithm>

namespace {

// The entry of the texts that showInfo displays.
constexpr int kCommunicating = 44;

} // namespace

// The dialogs are parented to the main window, and the object itself is a child of that window.
SessionCommandsUi::SessionCommandsUi(MainContext &context, MainWindow &window)
    : QObject(&window)
    , m_context(context)
    , m_window(window)
    , m_loginForm(new LoginDialog(context.texts, &window))
    , m_changePassForm(new PasswordChangeDialog(context.texts, &window))
    , m_commForm(new TransferProgressDialog(context.texts, &window))
{
    // The info window's Cancel is the link's cancel request while it is shown.
    connect(window.infoForm(), &InfoWindow::cancelChanged, this,
            [this](bool requested) { m_context.link.cancel = requested; });
}

// Deleting the dialogs here takes them out of the window's children before the window is
// destroyed.
SessionCommandsUi::~SessionCommandsUi()
{
    delete m_commForm;
    delete m_changePassForm;
    delete m_loginForm;
}

void SessionCommandsUi::runOnLink(const std::function<void()> &step)
{
    LinkCall::run(step, m_window.infoForm());
}

void SessionCommandsUi::configureLink(ReceiverLink &link)
{
    const LinkSettings &settings = m_context.settings.link;
    // Tcp gives 1. Any other connection type gives 0.
    link.connectionType = settings.connectionType == LinkSettings::Tcp ? 1 : 0;
    link.portNumber = settings.portNumber;
    link.baudRate = settings.baudRate;
    link.ipAddress = settings.ipAddress;
    link.ipPort = settings.ipPort;
    link.dumpRead = settings.dumpRead;
    // Called after all the fields are set, so the connection text shows the new values.
    link.updateConnectionText();
    // The serial port overrides are read from the settings file again each time a link is
    // configured.
    SerialPortMap::setOverrides(m_context.settingsFile.readSerialPortMap());
}

void SessionCommandsUi::showInfo(bool cancellable)
{
    m_window.infoForm()->showNotice(m_context.text(kCommunicating), cancellable);
}

void SessionCommandsUi::closeInfo()
{
    m_window.infoForm()->closeNotice();
}

void SessionCommandsUi::showError(const UserMessage &message)
{
    Messages::error(&m_window, message.text(m_context.texts));
}

bool SessionCommandsUi::askYesNo(const UserMessage &question)
{
    // Yes is the default button. Any answer other than Yes returns false.
    return Messages::question(&m_window, QStringLiteral("Tavrel"), question.text(m_context.texts),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

bool SessionCommandsUi::askPassword(const QString &typeName, const QString &expected)
{
    return m_loginForm->ask(typeName, expected);
}

std::optional<QString> SessionCommandsUi::askNewPassword(const QString &typeName, const QString &current)
{
    return m_changePassForm->ask(typeName, current);
}

SessionUi::TransferOutcome SessionCommandsUi::runTransfer(TransferWorker &worker, TransferWorker::Order order)
{
    const TransferProgressDialog::Outcome outcome = m_commForm->run(worker, order);
    // Passes on the dialog's result together with whether Cancel was pressed.
    return {outcome.result, outcome.cancelPressed};
}

void SessionCommandsUi::enableLinkCommands()
{
    m_window.enableLinkCommands();
}

void SessionCommandsUi::disableLinkCommands()
{
    m_window.disableLinkCommands();
}

bool SessionCommandsUi::leaveOnline()
{
    // The return value tells the caller whether a stop was requested, which it can use to decide
    // on restartOnline later.
    if (!m_context.state.onlineActive)
        return false;
    Q_EMIT m_window.onlineStopRequested();
    return true;
}

void SessionCommandsUi::restartOnline()
{
    Q_EMIT m_window.onlineStartRequested();
}

void SessionCommandsUi::loginChanged(bool loggedIn)
{
    m_window.actions().showLoginState(m_context.texts, loggedIn);
}

void SessionCommandsUi::refreshViews()
{
    m_window.refreshViews();
}

void SessionCommandsUi::clearMemoryView()
{
    m_window.views().clearMemoryView();
}

void SessionCommandsUi::showMemoryView()
{
    m_window.showTab(StatusRefresh::MemoryPage);
}

void SessionCommandsUi::showFileView()
{
    m_window.showTab(StatusRefresh::UserPage);
}

void SessionCommandsUi::requestStatusRefresh()
{
    m_window.requestStatusRefresh();
}

void SessionCommandsUi::saveSettings()
{
    m_window.saveSettings();
}

bool SessionCommandsUi::backupOnDownload() const
{
    return m_context.settings.backup;
}

void SessionCommandsUi::noteTransferDone(TransferWorker::Order order)
{
    // Entry 0 of the list is no record.
    const RecordList &records = m_context.records;
    // Counts the entries from 1 on that are not empty. For example, entries {0, empty, used,
    // empty, used} give 2. An empty list gives 0 and never forms cbegin() + 1.
    const int used = records.isEmpty() ? 0
                                       : int(std::count_if(records.cbegin() + 1, records.cend(),
                                                           [](const UserRecord &record) { return !record.empty; }));
    const LinkSettings &link = m_context.settings.link;
    // Download picks the download note. Every other order picks the upload note.
    m_window.statusNote()->say(order == TransferWorker::Order::Download ? WorkNotes::downloaded(used, link)
                                                                        : WorkNotes::uploaded(used, link));
}
