#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>

// Syncs the written part of a long file on a thread of its own while the rest is
// still being written, so that the sync before the file counts as saved waits
// only for its tail. A device flush takes time in proportion to what it flushes;
// done in steps alongside the writing, it costs the writer nothing.
class BackgroundSync final
{
public:
    // sync: syncs the file's data, returning 0 or the error number.
    using SyncFunction = int (*)(int fd);

    BackgroundSync(int fd, qint64 step, SyncFunction sync);
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync &) = delete;
    BackgroundSync &operator=(const BackgroundSync &) = delete;

    // The file now holds this many bytes.
    void grown(qint64 written);
    // Makes the sync that is due, stops the thread and returns the first error of
    // its syncs, 0 when all succeeded. The caller still syncs the whole file:
    // this only says whether an earlier sync lost data that a later one cannot report.
    int finish();

private:
    void run();

    const int m_fd;
    const qint64 m_step;
    const SyncFunction m_sync;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    qint64 m_written = 0;
    qint64 m_synced = 0;
    bool m_stop = false;
    int m_error = 0;
    std::thread m_thread;
};
