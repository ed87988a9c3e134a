#pragma once

#include <QString>

// The rules of the status refresh that do not need a window: tab caption
// marks and which tabs allow the record commands.
namespace StatusRefresh {

// Tabs of the main window, in order.
enum Tab { MemoryPage = 0, UserPage = 1, HistoryPage = 2, BatteryPage = 3, MonitorPage = 4, DirectControlPage = 5 };

// Appends "*" unless the caption already ends with one.
QString marked(const QString &caption);
// Removes a trailing "*".
QString unmarked(const QString &caption);
inline QString withMark(const QString &caption, bool mark) { return mark ? marked(caption) : unmarked(caption); }

// Add, Edit and Delete by the active tab: the memory view while logged in, the
// file view while a file is open, the monitoring page when it takes them.
bool recordCommandsEnabled(int tab, bool loggedIn, bool fileOpen, bool monitoringTakesRecords);

} // namespace StatusRefresh
