/*
 * Paces refreshes from a worker thread. Each turn queues one refresh onto the context object's
 * thread, waits on m_done until it has run, then waits on m_wake until resume or requestStop
 * releases it. Both waits check the stop flag every 50 ms. The destructor requests a stop and then
 * joins, so destruction waits at most about one slice after the flag is set.
 */
#include "shell/gui/mainwindow/statusrefreshthread.h"

#include <QMetaObject>
#include <QPointer>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds kStopCheck{50};

} // namespace

StatusRefreshThread::StatusRefreshThread(QObject *context, std::function<void()> refresh)
    : m_context(context)
    , m_refresh(std::move(refresh))
{
    setObjectName(QStringLiteral("StatusRefresh"));
}

StatusRefreshThread::~StatusRefreshThread()
{
    requestStop();
    wait();
}

void StatusRefreshThread::resume()
{
    // Releasing only at zero merges repeated requests. For example, three resumes before the
    // thread waits give available 1, not 3, and so one refresh.
    if (m_wake.available() == 0)
        m_wake.release();
}

void StatusRefreshThread::requestStop()
{
    m_stop.store(true);
    // The release wakes a thread blocked on m_wake at once. The loop then sees the flag and stops.
    m_wake.release();
}

bool StatusRefreshThread::acquireUnlessStopped(QSemaphore &semaphore)
{
    while (!m_stop.load()) {
        if (semaphore.tryAcquire(1, int(kStopCheck.count())))
            return true;
    }
    return false;
}

void StatusRefreshThread::run()
{
    setPriority(QThread::LowestPriority);
    while (!m_stop.load()) {
        // The refresh runs on the interface thread; this thread only waits for it.
        // A refresh still queued when the thread object is gone must not run.
        QMetaObject::invokeMethod(
            m_context,
            [self = QPointer<StatusRefreshThread>(this)] {
                // The QPointer becomes null once the thread object is destroyed, so a late queued
                // call neither refreshes nor touches m_done.
                if (!self)
                    return;
                if (!self->m_stop.load())
                    self->m_refresh();
                // m_done is released even when the refresh was skipped, so run never waits on it
                // for nothing.
                self->m_done.release();
            },
            Qt::QueuedConnection);
        if (!acquireUnlessStopped(m_done))
            break;
        if (!acquireUnlessStopped(m_wake))
            break;
    }
}
