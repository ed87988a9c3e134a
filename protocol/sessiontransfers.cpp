// The two transfers of the receiver commands: download and upload.
#include "protocol/sessionoperations.h"

#include "link/receiverlink.h"
#include "model/datafile.h"
#include "model/datafilecommands.h"
#include "model/recordcodec.h"
#include "protocol/receiversession.h"
#include "protocol/sessionui.h"
#include "protocol/transferworker.h"

#include <QDir>

namespace {

constexpr int kWrongFormat = 82;
constexpr int kUploadQuestion = 95;

} // namespace

bool SessionOperations::download()
{
    const BusyScope busy(m_busy);
    // Without a session, login() runs first. The comma operator then tests the state, so a refused
    // login ends the download.
    if (!m_state.loggedIn && (login(), !m_state.loggedIn))
        return false;
    const bool wasOnline = m_ui.leaveOnline();
    m_ui.showInfo(false);
    m_ui.disableLinkCommands();
    // Each of these has already closed the link and reset the interface when it fails.
    if (!openForTransfer() || !sameReceiver())
        return false;
    m_ui.closeInfo();
    const SessionUi::TransferOutcome outcome = m_ui.runTransfer(*m_rx.worker, TransferWorker::Order::Download);
    showQueued();
    if (!outcome.result) {
        m_ui.enableLinkCommands();
        closeLink();
        // After a failure, online mode comes back only if Cancel was pressed.
        if (wasOnline && outcome.cancelPressed)
            m_ui.restartOnline();
        return false;
    }
    // Nothing of a memory that cannot be decoded reaches the views.
    ReceiverType device = m_rx.receiverType;
    RecordList decoded;
    if (!RecordCodec::decode(device, m_rx.memoryImage, decoded)) {
        m_ui.showError(UserMessage::fromEntry(kWrongFormat, QStringLiteral("Rx.def")));
        m_ui.enableLinkCommands();
        closeLink();
        return false;
    }
    m_rx.receiverType = device;
    m_records = std::move(decoded);
    // Written after the records are replaced, so the backup holds the downloaded memory.
    if (m_ui.backupOnDownload())
        writeBackup();
    m_state.memoryChanged = false;
    m_state.downloaded = true;
    m_state.fileSaved = false;
    m_ui.refreshViews();
    if (m_state.fileOpen && !m_state.currentFile.isEmpty())
        m_files.importComments(m_state.currentFile);
    if (!m_state.fileOpen)
        m_ui.showMemoryView();
    m_ui.enableLinkCommands();
    closeLink();
    if (wasOnline)
        m_ui.restartOnline();
    return true;
}

void SessionOperations::writeBackup()
{
    // The writer compacts the list it is given; the views keep the positions
    // that the receiver has, so it writes a copy.
    ReceiverMemory memory = m_rx;
    RecordList records = m_records;
    const QString dir = m_rx.paths().backupDir();
    // The result of mkpath is not checked. A write that then fails is reported through the
    // WriteResult.
    QDir().mkpath(dir);
    const DataFile::WriteResult written =
        DataFile::writeBackup(DataFile::backupFileName(dir, m_rx.receiverType.typeId, m_now()), memory, records);
    if (!written.ok)
        m_ui.showError(written.message);
}

bool SessionOperations::upload()
{
    const BusyScope busy(m_busy);
    if (!m_state.loggedIn && (login(), !m_state.loggedIn))
        return false;
    if (!m_ui.askYesNo(UserMessage::fromEntry(kUploadQuestion)))
        return false;
    const bool wasOnline = m_ui.leaveOnline();
    m_ui.disableLinkCommands();
    m_ui.showInfo(false);
    if (!openForTransfer())
        return false;
    // The image is encoded after the link opens but before the receiver is checked, so a failure
    // here sends nothing.
    if (!RecordCodec::encode(m_rx.receiverType, m_records, m_rx.uploadImage)) {
        m_ui.closeInfo();
        m_ui.showError(UserMessage::fromEntry(kWrongFormat, QStringLiteral("Rx.def")));
        m_ui.enableLinkCommands();
        closeLink();
        return false;
    }
    if (!sameReceiver())
        return false;
    m_ui.closeInfo();
    const SessionUi::TransferOutcome outcome = m_ui.runTransfer(*m_rx.worker, TransferWorker::Order::Upload);
    showQueued();
    // memoryChanged is cleared and online mode restarted whatever the outcome, unlike download,
    // which restarts after a failure only on cancel.
    m_state.memoryChanged = false;
    m_ui.refreshViews();
    m_ui.enableLinkCommands();
    closeLink();
    if (wasOnline)
        m_ui.restartOnline();
    return outcome.result;
}
