#include "model/backgroundsync.h"

BackgroundSync::BackgroundSync(int fd, qint64 step, SyncFunction sync)
    : m_fd(fd)
    , m_step(step)
    , m_sync(sync)
    , m_thread([this] { run(); })
{
}

BackgroundSync::~BackgroundSync()
{
    finish();
}

void BackgroundSync::grown(qint64 written)
{
    bool due = false;
    {
        const std::lock_guard lock(m_mutex);
        m_written = written;
        due = m_written - m_synced >= m_step;
    }
    if (due)
        m_wake.notify_one();
}

int BackgroundSync::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    const std::lock_guard lock(m_mutex);
    return m_error;
}

void BackgroundSync::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_written - m_synced >= m_step; });
        // A sync that is due is made even when stopping, so that whether one ran
        // does not depend on when the thread got its turn.
        if (m_written - m_synced < m_step)
            return;
        const qint64 target = m_written;
        lock.unlock();
        const int error = m_sync(m_fd);
        lock.lock();
        if (error != 0 && m_error == 0)
            m_error = error;
        m_synced = target;
    }
}
