#include "shell/gui/shellcommands.h"

#include "shell/gui/mainwindow.h"
#include "shell/gui/settingscommands.h"

ShellCommands::ShellCommands(MainWindow &window)
    : QObject(&window)
    , m_settings(new SettingsCommands(window))
{
    setObjectName(QStringLiteral("ShellCommands"));
}
