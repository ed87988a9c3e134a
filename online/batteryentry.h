#pragma once

#include "online/userfields.h"

#include <QDateTime>
#include <QString>
#include <QTypeInfo>

// One transmitter of the battery list.
struct BatteryEntry {
    static constexpr int kLow = 0;
    static constexpr int kChanged = 1; // reported good after having been low

    QString serial; // unique in a list the program made
    int state = kLow; // as stored; any value other than 0 counts as changed
    QDateTime time;   // local wall-clock time of the last report (held as UTC, see EventListFile)
    UserFields user;

    friend bool operator==(const BatteryEntry &, const BatteryEntry &) = default;
};

// Moved in memory as a whole when the list makes room at its front.
Q_DECLARE_TYPEINFO(BatteryEntry, Q_RELOCATABLE_TYPE);
