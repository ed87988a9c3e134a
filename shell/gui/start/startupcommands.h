#pragma once

#include "settings/connectionprofile.h"
#include "shell/gui/settings/userlogindialog.h"

#include <QObject>

class MainWindow;
class WelcomeCommands;

// The start of a session when the main window is first shown: the application
// user login with its rights and connection profile, or the welcome window,
// and the files the settings or the command line name. Opening a profile (from
// the login or the welcome window) runs its start actions through the same
// actions the menus use.
class StartupCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StartupCommands)

public:
    explicit StartupCommands(MainWindow &window);

    UserLoginDialog *loginDialog() const { return m_loginDialog; }
    WelcomeCommands &welcome() const { return *m_welcome; }

    // False when the user login was cancelled: the main window is closing.
    bool run();
    // The login dialog, shown modally; false when it ended with anything but OK, or
    // when the accounts file is there but not one account in it can be read.
    bool userLogin();

    // The profile's link becomes the link in use (the dump read setting is kept or switched off).
    void applyLink(const ConnectionProfile &profile, bool keepDumpRead);
    // Opens the profile's data and monitoring files and runs its download, online
    // and monitor actions, in this order.
    void openProfileFiles(const ConnectionProfile &profile);
    void runProfileActions(const ConnectionProfile &profile);
    // Opens a data file as the start-up does: it becomes the current file even when missing.
    void openStartFile(const QString &path);

Q_SIGNALS:
    // The monitoring takes this file name and loads the file if it exists.
    void monitoringFileChosen(const QString &path);

private:
    UserLoginDialog::Outcome checkLogin(const QString &name, const QString &password);

    MainWindow &m_window;
    UserLoginDialog *m_loginDialog;
    WelcomeCommands *m_welcome;
};
