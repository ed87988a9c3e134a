#pragma once

#include "model/filestamp.h"
#include "model/userrecord.h"
#include "online/historyentry.h"
#include "online/listfield.h"
#include "online/liststore.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The history of the events seen in online mode: newest first, at most
// capacity() entries, handed to its store after every change.
//
// The list in memory is the history; its store writes it in the background
// and reports what went wrong (see ListStore).
class History final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(History)

public:
    static constexpr int kMaxFields = 9;

    explicit History(const QString &path, QObject *parent = nullptr);

    const QList<HistoryEntry> &entries() const { return m_entries; }
    QString path() const { return m_store.path(); }
    ListStore &store() { return m_store; }

    // The configured length; below 1 counts as 1.
    int capacity() const { return m_capacity; }
    void setCapacity(int length);

    // A new event at the front, its user fields from the records whose
    // buttons share one with the digit; a full list loses its last entry.
    void add(const QString &serial, const QString &buttonDigit, bool lowBattery, const RecordList &records);
    void save();
    // Replaces the list with the file once the stores handed over are written;
    // a missing file gives an empty list. A line with a bad time ends the load
    // there; the stop is reported and returned.
    std::optional<EventListFile::Stop> load();
    // Loads again, unless the list holds changes the file does not have yet;
    // a list that is the file as loaded, unchanged since, stays as it is.
    void reload();
    // Empties the list and the file.
    void clear();
    // Cuts the list to capacity(), keeping the front; the file follows at the next store.
    void trim();
    // Recomputes the user fields of every entry, then stores.
    void refillUsers(const RecordList &records);

    // Sorts by the field; equal entries keep their order. The current entry stays current.
    void sort(ListField field, bool ascending);

    // The entry the view has current; follows that entry through adds and sorts.
    int current() const { return m_current; }
    void setCurrent(int index) { m_current = index; }

    // Where the time of new entries comes from (tests).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // One line of the file (code page 1250), its texts taken from texts; asWritten is cleared
    // unless the line is exactly what appendLine writes for the entry.
    static HistoryEntry parseLine(QByteArrayView line, TextPool &texts, bool &timeOk, bool &asWritten);
    static void appendLine(QByteArray &out, const HistoryEntry &entry);

Q_SIGNALS:
    void changed();

private:
    ListStore m_store;
    QList<HistoryEntry> m_entries;
    // The file's bytes for the list as it is, while valid: an add then only
    // puts its line in front instead of writing every entry again.
    QByteArray m_stored;
    bool m_storedValid = false;
    // The list is the file as the last load read it, stamped before reading.
    bool m_asLoaded = false;
    std::optional<FileStamp> m_loadedStamp;
    int m_capacity = 100;
    int m_current = -1;
    std::function<QDateTime()> m_clock;
};
