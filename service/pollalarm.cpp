#include "service/pollalarm.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

PollAlarm::PollAlarm(QObject *parent)
    : QObject(parent)
    , m_fd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PollAlarm::fired);
}

PollAlarm::~PollAlarm()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void PollAlarm::start(const QDeadlineTimer &deadline)
{
    stop();
    m_active = true;
    // QDeadlineTimer's monotonic clock is CLOCK_MONOTONIC on Linux: the deadline is set as it is.
    const qint64 ns = deadline.deadlineNSecs();
    itimerspec when{};
    when.it_value.tv_sec = time_t(ns / 1000000000);
    when.it_value.tv_nsec = long(ns % 1000000000);
    // A zero value would disarm the timer: a deadline at the clock's origin rings at once all the same.
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
        when.it_value.tv_nsec = 1;
    // Without a timer descriptor the alarm stays silent: the caller's own timer serves, to the millisecond.
    if (m_fd < 0 || ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &when, nullptr) != 0)
        m_active = false;
}

void PollAlarm::stop()
{
    m_active = false;
    if (m_fd < 0)
        return;
    const itimerspec off{};
    ::timerfd_settime(m_fd, 0, &off, nullptr);
    std::uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_fd, &expirations, sizeof expirations);
}

void PollAlarm::fired()
{
    if (m_fd >= 0) {
        std::uint64_t expirations = 0;
        if (::read(m_fd, &expirations, sizeof expirations) != ssize_t(sizeof expirations))
            return; // not yet due: a late notification of an alarm since replaced
    }
    if (!std::exchange(m_active, false))
        return;
    Q_EMIT rang();
}
