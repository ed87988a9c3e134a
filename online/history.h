#pragma once

#include "model/userrecord.h"
#include "online/historyentry.h"
#include "online/listfield.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The history of the events seen in online mode: newest first, at most
// capacity() entries, stored in its file after every change.
//
// A store that fails leaves the list in memory as it is and announces
// storeFailed (language entry 80); the old file stays whole.
class History final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(History)

public:
    static constexpr int kMaxFields = 9;
    static constexpr int kWriteError = 80;

    explicit History(const QString &path, QObject *parent = nullptr);

    const QList<HistoryEntry> &entries() const { return m_entries; }
    QString path() const { return m_path; }

    // The configured length; below 1 counts as 1.
    int capacity() const { return m_capacity; }
    void setCapacity(int length);

    // A new event at the front, its user fields from the records whose
    // buttons share one with the digit; a full list loses its last entry.
    // False when the store failed.
    bool add(const QString &serial, const QString &buttonDigit, bool lowBattery, const RecordList &records);
    bool save();
    // Replaces the list with the file; a missing file gives an empty list.
    // A line with a bad time ends the load there.
    void load();
    // Empties the file, then loads it.
    bool clear();
    // Cuts the list to capacity(), keeping the front; the file follows at the next store.
    void trim();
    // Recomputes the user fields of every entry, then stores.
    bool refillUsers(const RecordList &records);

    // Sorts by the field; equal entries keep their order. The current entry stays current.
    void sort(ListField field, bool ascending);

    // The entry the view has current; follows that entry through adds and sorts.
    int current() const { return m_current; }
    void setCurrent(int index) { m_current = index; }

    // Where the time of new entries comes from (tests).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    static HistoryEntry parseLine(QStringView line, bool &timeOk);
    static void appendLine(QByteArray &out, const HistoryEntry &entry);

Q_SIGNALS:
    void changed();
    void storeFailed(int entry);

private:
    QString m_path;
    QList<HistoryEntry> m_entries;
    // The file's bytes for the list as it is, while valid: an add then only
    // puts its line in front instead of writing every entry again.
    QByteArray m_stored;
    bool m_storedValid = false;
    int m_capacity = 100;
    int m_current = -1;
    std::function<QDateTime()> m_clock;
};
