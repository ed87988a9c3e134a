#pragma once

#include "online/userfields.h"

#include <QDateTime>
#include <QString>
#include <QTypeInfo>

// One event kept in the history.
struct HistoryEntry {
    QString serial;  // 7 hexadecimal digits
    QString button;  // the display form: an input state text for input modules, else the digit
    bool lowBattery = false;
    QDateTime time;  // local wall-clock time the entry was made (held as UTC, see EventListFile)
    UserFields user;

    friend bool operator==(const HistoryEntry &, const HistoryEntry &) = default;
};

// Moved in memory as a whole when the list makes room at its front.
Q_DECLARE_TYPEINFO(HistoryEntry, Q_RELOCATABLE_TYPE);
