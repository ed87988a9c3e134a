/*
 * Creates the settings, start-up, help and output command groups for the main window, and makes
 * this object a child of that window so that it is deleted with it.
 */
#include "shell/gui/shellcommands.h"

#include "shell/gui/helpcommands.h"
#include "shell/gui/mainwindow.h"
#include "shell/gui/outputcommands.h"
#include "shell/gui/settingscommands.h"
#include "shell/gui/startupcommands.h"

ShellCommands::ShellCommands(MainWindow &window)
    : QObject(&window)
    , m_settings(new SettingsCommands(window))
    , m_startup(new StartupCommands(window))
    , m_help(new HelpCommands(window))
    , m_output(new OutputCommands(window))
{
    setObjectName(QStringLiteral("ShellCommands"));
}
