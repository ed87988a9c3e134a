#pragma once

#include "settings/connectionprofile.h"
#include "settings/gridwidths.h"
#include "settings/linksettings.h"
#include "settings/windowsettings.h"

#include <QList>
#include <QString>

// What the main load reads from the settings file and the main save writes:
// the keys of section Setup with their defaults, the connection profiles, the
// grid widths and the main window.
struct TavrelSettings {
    QString language = QStringLiteral("US");
    LinkSettings link;
    QString monitorFont = QStringLiteral("Tahoma");
    bool welcome = true;
    bool login = false;
    bool backup = true;
    bool findLast = false;
    bool beep = false;
    bool soundCard = false;
    bool soundSpeaker = true;
    int sortColumnSingle = 0;
    int sortColumnMulti = 0;
    bool sortAscendingSingle = true;
    bool sortAscendingMulti = true;
    bool download = false;
    bool online = false;
    bool monitor = false;
    bool openDataFile = false;
    bool openMonitorFile = false;
    QString openDataPath;
    QString openMonitorPath;
    int batteryMonitorLevel = 3; // 0..4
    int batteryMonitorSortColumn = 0;
    bool batteryMonitorSortAscending = true;
    int historyMonitorLevel = 3; // 0..4
    int historyLength = 100;
    int monitorSortColumn = 0;
    bool monitorSortAscending = true;
    int pageIndex = 0;
    QString lastFile; // the recent file of the welcome dialog
    QString lastMonitorFile;

    // Place 0 is "Default", the link above; the main save writes places 1.. only.
    QList<ConnectionProfile> connections;
    GridWidths gridWidths;
    WindowSettings window;

    bool operator==(const TavrelSettings &) const = default;
};
