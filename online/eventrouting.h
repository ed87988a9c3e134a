#pragma once

#include "model/userrecord.h"
#include "online/transmitterevent.h"

#include <QList>
#include <QString>

class BatteryList;
class History;

// Which of the polled events reach the history and the battery list, by the
// levels of the settings: 0 off, 1 transmitters stored in the receiver, 2
// transmitters of the open data file, 3 either, 4 every non-empty event.
namespace EventRouting {

enum Level { Off = 0, ReceiverMemory = 1, DataFile = 2, ReceiverOrFile = 3, All = 4 };

struct Route {
    bool history = false;
    bool battery = false;

    friend bool operator==(const Route &, const Route &) = default;
};

// inReceiver: the event's memory position is not FFFF; inFile: a data file is
// open and one of its records has the event's record key.
Route route(bool empty, bool inReceiver, bool inFile, int batteryLevel, int historyLevel);
Route route(const TransmitterEvent &event, int batteryLevel, int historyLevel, bool fileOpen,
            const RecordList &records);

// The first record in list order whose Code is the key; -1 when there is none.
qsizetype firstRecordWithKey(const RecordList &records, const QString &key);

// The last of the rows (records in view order, nullptr for rows without one)
// whose record has the event's record key and exactly its button digit; -1 when none.
qsizetype lastMatchingRow(const QList<const UserRecord *> &rows, const TransmitterEvent &event);

// Gives the event to the lists the route names.
void record(const TransmitterEvent &event, const Route &route, History *history, BatteryList *battery,
            const RecordList &records);

} // namespace EventRouting
