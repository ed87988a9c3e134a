#pragma once

#include "model/userrecord.h"
#include "online/batteryentry.h"
#include "online/listfield.h"
#include "online/liststore.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The transmitters that reported a low battery: an entry is made at the first
// low report, marked changed when the transmitter later reports a good
// battery, and low again at the next low report. Handed to its store after
// every change: the list in memory is the battery list, the store writes it in
// the background and tells what went wrong (see ListStore).
class BatteryList final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BatteryList)

public:
    static constexpr int kMaxFields = 8;

    explicit BatteryList(const QString &path, QObject *parent = nullptr);

    const QList<BatteryEntry> &entries() const { return m_entries; }
    QString path() const { return m_store.path(); }
    ListStore &store() { return m_store; }

    // The field each view column shows: serial, state, time, then the shown
    // user fields. A column beyond the list sorts nothing.
    void setColumns(const QList<ListField> &columns) { m_columns = columns; }
    const QList<ListField> &columns() const { return m_columns; }
    // The stored sort column and direction that add() sorts by.
    void setSortColumn(int column, bool ascending);
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }

    // A report of one transmitter. Input modules are ignored; a good battery
    // of a transmitter not in the list changes nothing and writes nothing.
    void add(const QString &serial, bool lowBattery, const RecordList &records);
    void save();
    // Replaces the list with the file once the stores handed over are written.
    // A line with a bad time ends the load there; the stop is reported and returned.
    std::optional<EventListFile::Stop> load();
    void remove(int index);
    // Removes every entry whose state is above 0, keeping the order of the others.
    void removeChanged();
    // Removes the rows first..last (clamped to the list).
    void removeRange(int first, int last);
    void clearAll();
    void refillUsers(const RecordList &records);
    // Sorts by the field of the column (nothing for a column that shows none), then stores.
    void sort(int column, bool ascending);

    int current() const { return m_current; }
    void setCurrent(int index) { m_current = index; }

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // One line of the file (code page 1250), its texts taken from texts (asWritten is for lists
    // that keep the file's bytes; this one does not).
    static BatteryEntry parseLine(QByteArrayView line, TextPool &texts, bool &timeOk, bool &asWritten);
    static void appendLine(QByteArray &out, const BatteryEntry &entry);

Q_SIGNALS:
    void changed();

private:
    void stored();

    ListStore m_store;
    QList<BatteryEntry> m_entries;
    QList<ListField> m_columns;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
    int m_current = -1;
    std::function<QDateTime()> m_clock;
};
