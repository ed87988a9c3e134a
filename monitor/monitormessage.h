#pragma once

#include "monitor/monitorevent.h"

#include <QList>
#include <QString>

// One monitoring message: its text, how it is shown and sounded, and the
// events that raise and clear it. Only stored fields live here; the state of a
// running monitoring is kept by MonitorReception.
struct MonitorMessage {
    int number = 0;    // 1-based number shown in the grids
    QString text;
    int colour = 0;    // colour code 0..6
    int size = 8;      // font size in points
    int sound = 0;     // sound code 0..6, 0 = none
    QString soundFile; // WAV file of sound code 6
    QString picture;   // picture shown in the message window
    bool blink = false;
    bool bringToFront = false;
    bool window = false;
    QList<MonitorEvent> activating;
    QList<MonitorEvent> deactivating;

    QList<MonitorEvent> &events(EventList list) { return list == EventList::Activating ? activating : deactivating; }
    const QList<MonitorEvent> &events(EventList list) const
    {
        return list == EventList::Activating ? activating : deactivating;
    }
    // Copies everything the message dialog edits; number and events stay.
    void takeSettings(const MonitorMessage &from);

    friend bool operator==(const MonitorMessage &, const MonitorMessage &) = default;
};
