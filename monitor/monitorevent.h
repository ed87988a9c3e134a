#pragma once

#include "online/userfields.h"

#include <QList>
#include <QString>

// One event definition of a monitoring message: a transmitter serial with a
// button, and for display the comments of the user record that goes with it.
struct MonitorEvent {
    QString serial; // 7 characters, family letter first
    QString button; // one hexadecimal digit, or an input state text such as "A=1,B=0"
    UserFields user; // not stored in the file

    friend bool operator==(const MonitorEvent &, const MonitorEvent &) = default;
};

// The two event lists of a message.
enum class EventList { Activating, Deactivating };
