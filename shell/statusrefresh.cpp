/*
 * Window-free helpers of the status refresh: tab caption marks and the tabs that allow record
 * commands.
 */
#include "shell/statusrefresh.h"

namespace StatusRefresh {

QString marked(const QString &caption)
{
    return caption.endsWith(QLatin1Char('*')) ? caption : caption + QLatin1Char('*');
}

QString unmarked(const QString &caption)
{
    // Only one star goes: "Data**" becomes "Data*".
    return caption.endsWith(QLatin1Char('*')) ? caption.chopped(1) : caption;
}

bool recordCommandsEnabled(int tab, bool loggedIn, bool fileOpen, bool monitoringTakesRecords)
{
    switch (tab) {
    case MemoryPage: return loggedIn;
    case UserPage: return fileOpen;
    case MonitorPage: return monitoringTakesRecords;
    // History, battery, direct control and any unknown tab number give false.
    default: return false;
    }
}

} // namespace StatusRefresh
