#pragma once

#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>

// The status refresher: a low-priority thread that only asks the interface
// thread to run one refresh, waits for it and suspends itself until resumed.
// It never touches a widget itself.
class StatusRefreshThread final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusRefreshThread)

public:
    // refresh runs on the thread of context (the interface thread).
    StatusRefreshThread(QObject *context, std::function<void()> refresh);
    ~StatusRefreshThread() override;

    // Wakes the thread for one more refresh; several requests before it runs make one.
    void resume();
    // Ends the thread after its current step; resume is implied.
    void requestStop();
    bool stopRequested() const { return m_stop.load(); }

protected:
    void run() override;

private:
    // Waits for a semaphore in short slices so that a stop request is seen.
    bool acquireUnlessStopped(QSemaphore &semaphore);

    QObject *m_context;
    std::function<void()> m_refresh;
    std::atomic<bool> m_stop{false};
    QSemaphore m_wake;
    QSemaphore m_done;
};
