#pragma once

#include "model/usermessage.h"
#include "protocol/transferworker.h"

#include <QString>

#include <functional>
#include <optional>

class ReceiverLink;

// What the receiver commands need from the window that runs them: the info
// window, the progress window, the dialogs and questions, the command states
// and the refreshes that follow a change. The main window implements it;
// tests answer it directly.
class SessionUi
{
public:
    struct TransferOutcome {
        bool result = false;
        bool cancelPressed = false;
    };

    virtual ~SessionUi() = default;

    // Runs one step that talks to the receiver away from the interface thread
    // and returns when it has ended; the interface keeps running meanwhile, so
    // the info window's Cancel reaches the link.
    virtual void runOnLink(const std::function<void()> &step) = 0;
    // Copies the connection settings into the link; called while it is closed.
    virtual void configureLink(ReceiverLink &link) = 0;

    // The info window saying that the program talks to the receiver.
    virtual void showInfo(bool cancellable) = 0;
    virtual void closeInfo() = 0;
    virtual void showError(const UserMessage &message) = 0;
    // A Yes/No question titled "Tavrel"; true for Yes.
    virtual bool askYesNo(const UserMessage &question) = 0;
    // The login dialog; true when the expected password was given.
    virtual bool askPassword(const QString &typeName, const QString &expected) = 0;
    // The password change dialog; the new password, or nothing when cancelled.
    virtual std::optional<QString> askNewPassword(const QString &typeName, const QString &current) = 0;
    // Shows the progress window modally while the worker carries out the order.
    virtual TransferOutcome runTransfer(TransferWorker &worker, TransferWorker::Order order) = 0;

    virtual void enableLinkCommands() = 0;
    virtual void disableLinkCommands() = 0;
    // Leaves online mode; true when it was running.
    virtual bool leaveOnline() = 0;
    virtual void restartOnline() = 0;
    // The login command shows the state: its caption and its image.
    virtual void loginChanged(bool loggedIn) = 0;
    virtual void refreshViews() = 0;
    // Stores the memory view's column widths, hides it and empties its cells.
    virtual void clearMemoryView() = 0;
    virtual void showMemoryView() = 0;
    virtual void showFileView() = 0;
    virtual void requestStatusRefresh() = 0;
    virtual void saveSettings() = 0;
    // A download leaves a read-only copy in the backup folder.
    virtual bool backupOnDownload() const = 0;
};
