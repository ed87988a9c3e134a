#pragma once

#include "model/userrecord.h"
#include "online/batterylist.h"
#include "online/history.h"
#include "online/transmitterevent.h"

#include <QObject>
#include <QString>

// The history and battery list the service keeps, as the window keeps them:
// the levels, length and battery sort of the settings, the user fields from the
// data file given. The battery list's changes are told entry by entry.
class ServiceLists final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceLists)

public:
    struct Levels {
        int history = 3;
        int battery = 3;
        int historyLength = 100;
        int batterySortColumn = 0;
        bool batterySortAscending = true;
    };

    ServiceLists(const QString &historyPath, const QString &batteryPath, QObject *parent = nullptr);

    // Loads both files; the reason when one cannot be read.
    std::optional<QString> open(const Levels &levels, const RecordList &records, bool fileOpen);
    void record(const TransmitterEvent &event);
    // Waits for the last stores; false when one of the files does not hold its list.
    bool finish();

    const BatteryList &battery() const { return m_battery; }
    const RecordList &records() const { return m_records; }
    bool fileOpen() const { return m_fileOpen; }

Q_SIGNALS:
    // A battery entry was made or changed.
    void batteryEntryChanged(const BatteryEntry &entry);
    // A transmitter left the battery list.
    void batteryEntryRemoved(const QString &serial);
    // A store failed or a file could not be read; the text names the file.
    void problem(const UserMessage &message);

private:
    void compareBattery();

    History m_history;
    BatteryList m_battery;
    RecordList m_records;
    bool m_fileOpen = false;
    Levels m_levels;
    QList<BatteryEntry> m_told;
};
