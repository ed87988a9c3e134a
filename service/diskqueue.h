#pragma once

#include "service/queuejournal.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Where Paho keeps the messages it has not yet handed to the broker. Paho's
// calls change a copy in memory and return at once; a thread of the queue's
// own gathers the changes for 10 ms and writes them as one journal segment
// (one sync for however many messages came meanwhile), so publishing never
// waits for the disk. A message the broker took within those 10 ms is not
// written at all. Any other is on disk within 10 ms and one write of being
// queued, and then survives a broker outage and a restart (even SIGKILL) of
// the service. A write that fails (a full disk) is told and tried again; the
// messages stay in memory meanwhile.
class DiskQueue final
{
public:
    // problem: called on the queue's thread, with the file and the reason;
    // empty text once a write succeeded again after a failure.
    DiskQueue(const QString &dir, std::function<void(const QString &)> problem);
    // Writes what is left, then ends the thread.
    ~DiskQueue();
    DiskQueue(const DiskQueue &) = delete;
    DiskQueue &operator=(const DiskQueue &) = delete;

    // The MQTTClient_persistence structure to hand to Paho's create.
    void *persistence() { return m_persistence; }
    QString dir() const { return m_dir; }
    // Messages held (a test's view of the queue).
    int storedCount() const;
    // Waits until every change so far is on disk (or failed); true when on disk.
    bool flush();

private:
    struct Callbacks;
    void put(const QString &key, const QByteArray &bytes);
    bool get(const QString &key, QByteArray &bytes) const;
    void remove(const QString &key);
    QStringList keys() const;
    void clear();
    void change(QueueJournal::Change change);
    void run();
    void giveBackSpareHeap(bool drained);
    void tell(const QString &text);

    QString m_dir;
    std::function<void(const QString &)> m_problem;
    void *m_persistence = nullptr;
    QueueJournal m_journal; // used by the thread only, and by open() before it runs

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    QHash<QString, QByteArray> m_messages; // what Paho holds now
    QList<QueueJournal::Change> m_changes; // not yet written
    quint64 m_changed = 0; // changes made, and written
    quint64 m_done = 0;
    qint64 m_liveBytes = 0;
    qsizetype m_peak = 0; // messages held at most since the queue last held only a steady flow
    bool m_failing = false;
    bool m_quit = false;
    bool m_flushNow = false; // a flush waits: the batch is written without gathering
    std::chrono::steady_clock::time_point m_batchDue;
    // The queue's thread only: a backlog's memory is still being given back.
    bool m_heapWide = false;
    std::chrono::steady_clock::time_point m_nextHeapLook;
    std::thread m_thread;
};
