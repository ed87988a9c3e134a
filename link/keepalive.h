#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include <functional>
#include <memory>

class QThread;

// The keep-alive timer of an open TCP link, on a thread of its own so that it
// fires while the owner waits elsewhere or is idle. stop() returns only after a
// keep-alive in flight has been sent, so none falls into a command.
class KeepAlive final
{
public:
    // fire runs on the keep-alive thread every intervalMs while started.
    KeepAlive(int intervalMs, std::function<void()> fire);
    ~KeepAlive();
    Q_DISABLE_COPY_MOVE(KeepAlive)

    void start();
    void stop();
    bool running() const;

private:
    void loop();

    const int m_intervalMs;
    const std::function<void()> m_fire;
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    QDeadlineTimer m_due{QDeadlineTimer::Forever};
    QDeadlineTimer m_sleepUntil{QDeadlineTimer::Forever}; // what the thread waits for
    bool m_armed = false;
    bool m_quit = false;
    std::unique_ptr<QThread> m_thread;
};
