#pragma once

#include "shell/linksettings.h"

#include <QString>

// One connection profile. Place 0 of the profile list mirrors the current link
// and is never stored; places 1.. are the sections Connection1, Connection2, ...
struct TConnection {
    LinkSettings Link;
    QString Title; // connection text of Link, used to recognise the current connection
    QString Name;
    QString MonitorFile; // opened when the profile is chosen; empty for none
    QString DataFile;
    bool GoDownload = false;
    bool GoOnline = false;
    bool GoMonitor = false;

    bool operator==(const TConnection &) const = default;
};
