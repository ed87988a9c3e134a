#pragma once

#include "settings/linksettings.h"

#include <QString>

// One connection profile. Place 0 of the profile list mirrors the current link
// and is never stored; places 1.. are the sections Connection1, Connection2, ...
struct ConnectionProfile {
    LinkSettings link;
    QString title; // connection text of Link, used to recognise the current connection
    QString name;
    QString monitorFile; // opened when the profile is chosen; empty for none
    QString dataFile;
    bool goDownload = false;
    bool goOnline = false;
    bool goMonitor = false;

    bool operator==(const ConnectionProfile &) const = default;
};
