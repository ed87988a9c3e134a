#pragma once

#include "online/userfields.h"

#include <QDateTime>
#include <QString>

// One transmitter of the battery list.
struct BatteryEntry {
    static constexpr int kLow = 0;
    static constexpr int kChanged = 1; // reported good after having been low

    QString serial; // unique in a list the program made
    int state = kLow; // as stored; any value other than 0 counts as changed
    QDateTime time;   // the last report
    UserFields user;

    friend bool operator==(const BatteryEntry &, const BatteryEntry &) = default;
};
