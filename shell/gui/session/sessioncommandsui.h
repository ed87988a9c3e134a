#pragma once

#include "protocol/sessionui.h"

#include <QObject>

class LoginDialog;
class MainWindow;
class PasswordChangeDialog;
class TransferProgressDialog;
struct MainContext;

// The receiver commands' side of the main window: the info window, the login,
// password change and progress windows, the questions and the refreshes. The
// dialogs are created once and reused.
class SessionCommandsUi final : public QObject, public SessionUi
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SessionCommandsUi)

public:
    SessionCommandsUi(MainContext &context, MainWindow &window);
    ~SessionCommandsUi() override;

    LoginDialog *loginForm() const { return m_loginForm; }
    PasswordChangeDialog *changePassForm() const { return m_changePassForm; }
    TransferProgressDialog *commForm() const { return m_commForm; }

    void runOnLink(const std::function<void()> &step) override;
    void configureLink(ReceiverLink &link) override;
    void showInfo(bool cancellable) override;
    void closeInfo() override;
    void showError(const UserMessage &message) override;
    bool askYesNo(const UserMessage &question) override;
    bool askPassword(const QString &typeName, const QString &expected) override;
    std::optional<QString> askNewPassword(const QString &typeName, const QString &current) override;
    TransferOutcome runTransfer(TransferWorker &worker, TransferWorker::Order order) override;
    void enableLinkCommands() override;
    void disableLinkCommands() override;
    bool leaveOnline() override;
    void restartOnline() override;
    void loginChanged(bool loggedIn) override;
    void refreshViews() override;
    void clearMemoryView() override;
    void showMemoryView() override;
    void showFileView() override;
    void requestStatusRefresh() override;
    void saveSettings() override;
    bool backupOnDownload() const override;

    // A finished download or upload says in the status bar how many records
    // went from or to which receiver.
    void noteTransferDone(TransferWorker::Order order);

private:
    MainContext &m_context;
    MainWindow &m_window;
    LoginDialog *m_loginForm;
    PasswordChangeDialog *m_changePassForm;
    TransferProgressDialog *m_commForm;
};
