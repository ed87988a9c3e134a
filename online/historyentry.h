#pragma once

#include "online/userfields.h"

#include <QDateTime>
#include <QString>

// One event kept in the history.
struct HistoryEntry {
    QString serial;  // 7 hexadecimal digits
    QString button;  // the display form: an input state text for input modules, else the digit
    bool lowBattery = false;
    QDateTime time;  // local time the entry was made
    UserFields user;

    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};
