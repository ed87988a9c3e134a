/*
 * Runs the login and password-change commands, plus the helpers that download and upload share.
 * Every step that talks to the receiver goes through onLink, which runs it via
 * SessionUi::runOnLink and then shows the messages the link queued. A failed step unwinds through
 * endSession, which frees the worker, closes the link and restores the open file's type, or
 * through logout when a session was open. BusyScope counts running commands for busy(); login
 * entered from download or upload simply adds to the count.
 */
#include "protocol/sessionoperations.h"

#include "link/messagequeue.h"
#include "link/receiverlink.h"
#include "model/datafilecommands.h"
#include "model/recordcodec.h"
#include "model/relayfunctions.h"
#include "protocol/receiversession.h"
#include "protocol/sessionui.h"
#include "protocol/transferworker.h"

#include <QThread>

namespace {

constexpr int kOtherType = 77;

} // namespace

SessionOperations::SessionOperations(ReceiverSession &rx, DocumentState &state, RecordList &records,
                                     RelayFunctions &functions, DataFileCommands &files, SessionUi &ui)
    : m_rx(rx)
    , m_link(rx.link())
    , m_state(state)
    , m_records(records)
    , m_functions(functions)
    , m_files(files)
    , m_ui(ui)
{
}

void SessionOperations::showQueued()
{
    // take() empties the queue, so each message is shown once.
    for (const UserMessage &message : m_link.messages.take())
        m_ui.showError(message);
}

bool SessionOperations::onLink(const std::function<bool()> &step)
{
    bool ok = false;
    // runOnLink must have finished the step by the time it returns, because ok is read right
    // after.
    m_ui.runOnLink([&ok, &step] { ok = step(); });
    showQueued();
    return ok;
}

bool SessionOperations::openLink()
{
    // An open link is kept and is not configured again.
    if (m_link.isConnected())
        return true;
    m_ui.configureLink(m_link);
    return onLink([this] { return m_link.open(); });
}

bool SessionOperations::openForTransfer()
{
    if (openLink())
        return true;
    // On failure the command ends here: link commands are enabled again, the info is closed and
    // the link is closed.
    m_ui.enableLinkCommands();
    m_ui.closeInfo();
    closeLink();
    return false;
}

bool SessionOperations::sameReceiver()
{
    if (onLink([this] { return m_rx.verifyPassword(); }))
        return true;
    // A changed type id or password ends the logged-in session.
    logout();
    m_ui.closeInfo();
    closeLink();
    return false;
}

void SessionOperations::closeLink()
{
    m_ui.runOnLink([this] { m_link.close(); });
    // Messages produced while closing are dropped, not shown.
    m_link.messages.take();
}

bool SessionOperations::init()
{
    if (!m_link.isConnected())
        m_ui.configureLink(m_link);
    // Taken here, because inside the step currentThread() would name the thread that runs the
    // step.
    QThread *home = QThread::currentThread();
    return onLink([this, home] {
        if (!m_rx.open())
            return false;
        // The worker's signals are queued to the interface; it belongs there.
        m_rx.worker->moveToThread(home);
        return true;
    });
}

void SessionOperations::endSession(const ReceiverType &fileType)
{
    m_rx.worker.reset();
    closeLink();
    // Restores the file's type, since identify() replaced receiverType with the receiver's.
    m_rx.receiverType = fileType;
}

bool SessionOperations::settleFileType(const QString &fileTypeId, const ReceiverType &fileType)
{
    // With no file open, or a file of the same type, there is nothing to settle.
    if (!m_state.fileOpen || fileTypeId == m_rx.receiverType.typeId)
        return true;
    if (!m_ui.askYesNo(UserMessage::fromEntry(kOtherType)))
        return false;
    // The file is closed with its own type, so that saving it on the way
    // writes it as it was read.
    const ReceiverType identified = m_rx.receiverType;
    m_rx.receiverType = fileType;
    const bool closed = m_files.close();
    // receiverType is the identified receiver's again whatever close() returned. The close result
    // decides whether the command goes on.
    m_rx.receiverType = identified;
    return closed;
}

void SessionOperations::fitRecordList()
{
    const int count = m_rx.receiverType.recordCount;
    // count + 1 entries, which is place 0 plus count records, is full size. Longer lists are kept
    // as they are.
    if (!m_state.fileOpen || m_records.size() >= count + 1)
        return;
    ReceiverType device = m_rx.receiverType;
    RecordList empty;
    RecordCodec::newRecordList(device, empty);
    // Place 0 of a record list is not a position.
    if (m_records.isEmpty())
        m_records.append(empty.at(0));
    // For example, a list of 3 entries with a count of 5 gets places 3, 4 and 5 from the fresh
    // list.
    for (qsizetype k = m_records.size(); k <= count; ++k)
        m_records.append(empty.at(k));
}

bool SessionOperations::login()
{
    const BusyScope busy(m_busy);
    m_ui.leaveOnline();
    if (m_state.loggedIn) {
        logout();
        return false;
    }
    m_ui.disableLinkCommands();
    m_ui.showInfo(true);
    const QString fileTypeId = m_state.fileOpen ? m_rx.receiverType.typeId : QString();
    // Saved before init(), because identify() overwrites receiverType.
    const ReceiverType fileType = m_rx.receiverType;
    if (!init()) {
        m_ui.closeInfo();
        m_ui.enableLinkCommands();
        endSession(fileType);
        return false;
    }
    m_ui.closeInfo();
    if (!settleFileType(fileTypeId, fileType)) {
        endSession(fileType);
        m_ui.enableLinkCommands();
        return false;
    }
    const ReceiverType &device = m_rx.receiverType;
    // An empty password skips the prompt.
    if (!device.password.isEmpty() && !m_ui.askPassword(device.name, device.password)) {
        endSession(fileType);
        m_ui.enableLinkCommands();
        return false;
    }
    loginDone();
    closeLink();
    m_ui.saveSettings();
    return true;
}

void SessionOperations::loginDone()
{
    const RelayFunctions::LoadResult loaded = m_functions.load(m_rx.receiverType.typeId);
    // A failed load of relay functions is shown but does not stop the login.
    if (!loaded.ok)
        m_ui.showError(loaded.message);
    m_state.loggedIn = true;
    // An open file keeps its records, padded to size. Without a file, a fresh empty list is built
    // for this receiver.
    if (m_state.fileOpen)
        fitRecordList();
    else
        RecordCodec::newRecordList(m_rx.receiverType, m_records);
    m_ui.loginChanged(true);
    m_ui.requestStatusRefresh();
    m_ui.refreshViews();
    m_ui.enableLinkCommands();
}

void SessionOperations::logout()
{
    m_ui.leaveOnline();
    if (!m_state.loggedIn)
        return;
    const BusyScope busy(m_busy);
    // The worker is freed before the link closes.
    m_rx.worker.reset();
    closeLink();
    m_ui.clearMemoryView();
    m_state.loggedIn = false;
    m_state.memoryChanged = false;
    m_ui.enableLinkCommands();
    m_ui.loginChanged(false);
    if (m_state.fileOpen)
        m_ui.showFileView();
    m_ui.requestStatusRefresh();
}

bool SessionOperations::changePassword()
{
    const BusyScope busy(m_busy);
    m_ui.showInfo(true);
    // Online mode is restarted from this value only on the cancel and success paths.
    const bool wasOnline = m_ui.leaveOnline();
    m_ui.disableLinkCommands();
    const bool hadSession = m_state.loggedIn;
    const QString fileTypeId = m_state.fileOpen ? m_rx.receiverType.typeId : QString();
    const ReceiverType fileType = m_rx.receiverType;
    if (hadSession) {
        // With a session, a failure here ends the command but keeps the session.
        if (!openLink() || !onLink([this] { return m_rx.verifyPassword(); })) {
            m_ui.enableLinkCommands();
            closeLink();
            m_ui.closeInfo();
            return false;
        }
    } else if (!init()) {
        m_ui.enableLinkCommands();
        endSession(fileType);
        m_ui.closeInfo();
        return false;
    }
    m_ui.closeInfo();
    // Without a session the change ends logged in: a file of another type
    // must not stay open under this receiver.
    if (!hadSession && !settleFileType(fileTypeId, fileType)) {
        endSession(fileType);
        m_ui.enableLinkCommands();
        return false;
    }
    // nullopt means no new password was given. The command ends without ending an existing
    // session.
    const std::optional<QString> password = m_ui.askNewPassword(m_rx.receiverType.name, m_rx.receiverType.password);
    if (!password) {
        if (!hadSession)
            endSession(fileType);
        m_ui.enableLinkCommands();
        closeLink();
        if (wasOnline)
            m_ui.restartOnline();
        return false;
    }
    if (!onLink([this, &password] { return m_rx.changePassword(*password); })) {
        // A failed change ends the session if there was one; otherwise it ends the unfinished one.
        if (hadSession)
            logout();
        else
            endSession(fileType);
        closeLink();
        m_ui.enableLinkCommands();
        return false;
    }
    if (hadSession)
        m_rx.receiverType.password = *password;
    else
        loginDone();
    m_ui.enableLinkCommands();
    closeLink();
    if (wasOnline)
        m_ui.restartOnline();
    return true;
}
