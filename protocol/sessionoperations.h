#pragma once

#include "model/documentstate.h"
#include "model/receivertype.h"
#include "model/userrecord.h"

#include <QDateTime>

#include <functional>

class DataFileCommands;
class ReceiverLink;
class ReceiverSession;
class RelayFunctions;
class SessionUi;

// The four receiver commands of the main window: login (which logs out when
// a session is open), download, upload and password change, with the states
// they move between. Every command disables the receiver commands while it
// talks to the receiver and enables them on every way out; between commands
// the link is closed.
class SessionOperations final
{
public:
    SessionOperations(ReceiverSession &rx, DocumentState &state, RecordList &records, RelayFunctions &functions,
                      DataFileCommands &files, SessionUi &ui);
    Q_DISABLE_COPY_MOVE(SessionOperations)

    // Logs in, or out when a session is open. True when it ends logged in.
    bool login();
    void loginDone();
    void logout();
    bool download();
    bool upload();
    bool changePassword();

    // A command is running (the window must not close under it).
    bool busy() const { return m_busy > 0; }
    // The clock of the backup file names.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    // Counts a running command for busy().
    struct BusyScope {
        explicit BusyScope(int &count) : m_count(count) { ++m_count; }
        ~BusyScope() { --m_count; }
        Q_DISABLE_COPY_MOVE(BusyScope)
        int &m_count;
    };
    bool init();
    // Ends a session that did not get as far as the login, giving the open file its own type back.
    void endSession(const ReceiverType &fileType);
    // The receiver's type differs from that of the open file: close the file or stop.
    bool settleFileType(const QString &fileTypeId, const ReceiverType &fileType);
    // Pads the record list of an open file of the receiver's type to the receiver's size.
    void fitRecordList();
    bool openLink();
    // The first steps of a transfer; when one fails the command has ended.
    bool openForTransfer();
    // The receiver still matches the session; otherwise the session ends.
    bool sameReceiver();
    void closeLink();
    bool onLink(const std::function<bool()> &step);
    void showQueued();
    void writeBackup();

    ReceiverSession &m_rx;
    ReceiverLink &m_link;
    DocumentState &m_state;
    RecordList &m_records;
    RelayFunctions &m_functions;
    DataFileCommands &m_files;
    SessionUi &m_ui;
    int m_busy = 0;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
};
