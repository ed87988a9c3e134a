#pragma once

#include "shell/gridwidths.h"
#include "shell/linksettings.h"
#include "shell/tconnection.h"
#include "shell/windowsettings.h"

#include <QList>
#include <QString>

// What the main load reads from the settings file and the main save writes:
// the keys of section Setup with their defaults, the connection profiles, the
// grid widths and the main window.
struct TavrelSettings {
    QString Language = QStringLiteral("US");
    LinkSettings Link;
    QString MonitorFont = QStringLiteral("Tahoma");
    bool Welcome = true;
    bool Login = false;
    bool Backup = true;
    bool FindLast = false;
    bool Beep = false;
    bool SoundCard = false;
    bool SoundSpeaker = true;
    int SortColSingle = 0;
    int SortColMulti = 0;
    bool SortUpSingle = true;
    bool SortUpMulti = true;
    bool Download = false;
    bool Online = false;
    bool Monitor = false;
    bool OpenDataFile = false;
    bool OpenMonitorFile = false;
    QString OpenDataPath;
    QString OpenMonitorPath;
    int BatteryMonitorLevel = 3; // 0..4
    int BatteryMonitorSortCol = 0;
    bool BatteryMonitorSortUp = true;
    int HistoryMonitorLevel = 3; // 0..4
    int HistoryLength = 100;
    int MonitorSortCol = 0;
    bool MonitorSortUp = true;
    int PageControl = 0;
    QString LastFile; // the recent file of the welcome dialog
    QString LastMonitorFile;

    // Place 0 is "Default", the link above; the main save writes places 1.. only.
    QList<TConnection> Connections;
    GridWidths Grids;
    WindowSettings Window;

    bool operator==(const TavrelSettings &) const = default;
};
