#pragma once

#include <QObject>

class MainWindow;
class SettingsCommands;
class StartupCommands;

// The commands of the Settings and Help menus, print and export, and the start
// of a session (user login or welcome window), tied to the main window's actions.
class ShellCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShellCommands)

public:
    explicit ShellCommands(MainWindow &window);

    SettingsCommands &settings() const { return *m_settings; }
    StartupCommands &startup() const { return *m_startup; }

private:
    SettingsCommands *m_settings;
    StartupCommands *m_startup;
};
