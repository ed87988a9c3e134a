#pragma once

#include "cli/clicontext.h"
#include "model/userrecord.h"
#include "online/batterylist.h"
#include "online/history.h"
#include "online/transmitterevent.h"

// The history and battery list kept by "events --history": the lists of the
// data folder, the levels, length and battery sort of the settings file, and
// the records of a data file taken as the open one. What their stores report
// is printed as it becomes known, naming the file and the reason.
class LinkHistory final
{
public:
    explicit LinkHistory(const CliContext &context);
    Q_DISABLE_COPY_MOVE(LinkHistory)

    // Loads both lists; dataFile (may be empty: no file open) gives the user
    // fields; typeId chooses the relay layout whose shown user fields are the
    // battery view's columns. Prints why and returns false when the data file
    // is bad or a list's file cannot be read (it could not be kept either).
    bool open(const QString &dataFile, const QString &typeId);
    // Gives the event to the lists its levels reach; stores run in the background.
    void record(const TransmitterEvent &event);
    // Waits for the last stores (up to ListStore::kFinishMs); an exit code:
    // a file error unless both files hold their lists.
    int finish();

private:
    void report(const UserMessage &message) const;

    const CliContext &m_context;
    History m_history;
    BatteryList m_battery;
    RecordList m_records;
    bool m_fileOpen = false;
    int m_historyLevel = 3;
    int m_batteryLevel = 3;
};
