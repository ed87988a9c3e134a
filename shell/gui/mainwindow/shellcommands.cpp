/*
 * Creates the four command groups and hands them out by reference through its accessors.
 * ShellCommands is parented to the main window, so Qt deletes it with the window, and it keeps
 * only raw pointers to the groups. Each group is built from the window; HelpCommands alone is
 * given the context and the actions separately.
 */
#include "shell/gui/mainwindow/shellcommands.h"

#include "shell/gui/mainwindow/mainwindow.h"
#include "shell/gui/output/helpcommands.h"
#include "shell/gui/output/outputcommands.h"
#include "shell/gui/settings/settingscommands.h"
#include "shell/gui/start/startupcommands.h"

ShellCommands::ShellCommands(MainWindow &window)
    : QObject(&window)
    , m_settings(new SettingsCommands(window))
    , m_startup(new StartupCommands(window))
    , m_help(new HelpCommands(window.context(), window.actions(), window))
    , m_output(new OutputCommands(window))
{
    setObjectName(QStringLiteral("ShellCommands"));
}
