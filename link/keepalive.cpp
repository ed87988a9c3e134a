#include "link/keepalive.h"

#include <QMutexLocker>
#include <QThread>

KeepAlive::KeepAlive(int intervalMs, std::function<void()> fire)
    : m_intervalMs(intervalMs)
    , m_fire(std::move(fire))
{
    m_thread.reset(QThread::create([this] { loop(); }));
    m_thread->setObjectName(QStringLiteral("KeepAlive"));
    m_thread->start();
}

KeepAlive::~KeepAlive()
{
    {
        QMutexLocker lock(&m_mutex);
        m_quit = true;
        m_changed.wakeAll();
    }
    m_thread->wait();
}

void KeepAlive::start()
{
    QMutexLocker lock(&m_mutex);
    m_armed = true;
    m_due = QDeadlineTimer(m_intervalMs);
    // Started again after each command, the thread usually sleeps until an earlier
    // deadline already and then waits on for this one: woken only when it would sleep
    // past it, it does not take turns with the owner in the middle of an exchange.
    if (m_due < m_sleepUntil)
        m_changed.wakeAll();
}

void KeepAlive::stop()
{
    // Holding the lock means no keep-alive is being sent.
    QMutexLocker lock(&m_mutex);
    m_armed = false;
    m_due = QDeadlineTimer(QDeadlineTimer::Forever);
}

bool KeepAlive::running() const
{
    QMutexLocker lock(&m_mutex);
    return m_armed;
}

void KeepAlive::loop()
{
    QMutexLocker lock(&m_mutex);
    while (!m_quit) {
        if (m_armed && m_due.hasExpired()) {
            m_fire();
            if (m_armed)
                m_due = QDeadlineTimer(m_intervalMs);
            continue;
        }
        m_sleepUntil = m_armed ? m_due : QDeadlineTimer(QDeadlineTimer::Forever);
        m_changed.wait(&m_mutex, m_sleepUntil);
    }
}
