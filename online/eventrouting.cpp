/*
 * Decides from the settings' levels whether a polled transmitter event goes to the history, the
 * battery list or both, and hands it on. The event form of route works out whether the transmitter
 * is in the receiver and in the open file's records, and the plain form applies each level to
 * those two facts. record then adds the event to each list the route names.
 */
#include "online/eventrouting.h"

#include "online/batterylist.h"
#include "online/history.h"

namespace EventRouting {

namespace {

// Any level outside the four named ones, Off included, falls to default and reaches nothing.
bool reaches(int level, bool inReceiver, bool inFile)
{
    switch (level) {
    case ReceiverMemory:
        return inReceiver;
    case DataFile:
        return inFile;
    case ReceiverOrFile:
        return inReceiver || inFile;
    case All:
        return true;
    default:
        return false;
    }
}

} // namespace

Route route(bool empty, bool inReceiver, bool inFile, int batteryLevel, int historyLevel)
{
    if (empty)
        return {};
    // The braces fill Route in its field order, history first, so historyLevel feeds the first
    // field although it is the last parameter.
    return {reaches(historyLevel, inReceiver, inFile), reaches(batteryLevel, inReceiver, inFile)};
}

Route route(const TransmitterEvent &event, int batteryLevel, int historyLevel, bool fileOpen,
            const RecordList &records)
{
    // Without an open file the records are not searched and inFile stays false.
    const bool inFile = fileOpen && firstRecordWithKey(records, event.recordKey()) >= 0;
    return route(event.empty, event.memoryPosition != 0xFFFF, inFile, batteryLevel, historyLevel);
}

qsizetype firstRecordWithKey(const RecordList &records, const QString &key)
{
    // Entry 0 is no record; empty records hold no transmitter.
    for (qsizetype k = 1; k < records.size(); ++k) {
        const UserRecord &r = records.at(k);
        if (!r.empty && r.code == key)
            return k;
    }
    return -1;
}

qsizetype lastMatchingRow(const QList<const UserRecord *> &rows, const TransmitterEvent &event)
{
    const QString key = event.recordKey();
    // Walking from the end makes the last matching row win; null rows are skipped.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const UserRecord *r = rows.at(i);
        if (r && !r->empty && r->code == key && r->button == event.button)
            return i;
    }
    return -1;
}

void record(const TransmitterEvent &event, const Route &route, History *history, BatteryList *battery,
            const RecordList &records)
{
    // A second battery report of one poll would change only the time; one is enough.
    if (route.battery && battery)
        battery->add(event.serial, event.lowBattery, records);
    // Each list has its own null check, so a missing list skips only itself.
    if (route.history && history)
        history->add(event.serial, event.button, event.lowBattery, records);
}

} // namespace EventRouting
