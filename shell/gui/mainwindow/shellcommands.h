#pragma once

#include <QObject>

class HelpCommands;
class MainWindow;
class OutputCommands;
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
    HelpCommands &help() const { return *m_help; }
    OutputCommands &output() const { return *m_output; }

private:
    SettingsCommands *m_settings;
    StartupCommands *m_startup;
    HelpCommands *m_help;
    OutputCommands *m_output;
};
