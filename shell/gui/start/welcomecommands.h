#pragma once

#include "shell/gui/start/welcomedialog.h"

#include <QObject>

class MainWindow;
class StartupCommands;

// What the buttons of the welcome window do: each runs the main window's own
// command through its action and closes the window when that command succeeded.
class WelcomeCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WelcomeCommands)

public:
    WelcomeCommands(MainWindow &window, StartupCommands &startup);

    WelcomeDialog *dialog() const { return m_dialog; }
    // Shows the window beside the main window.
    void show();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clicked(WelcomeDialog::Button button);
    void profileChosen(int index);
    void openProfile();
    void closed();
    // Closes the window, runs the receiver login and, when it failed, shows the window again.
    bool loginOrComeBack();

    MainWindow &m_window;
    StartupCommands &m_startup;
    WelcomeDialog *m_dialog;
};
