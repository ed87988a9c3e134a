/*
 * add gathers the descriptors, wait blocks once in ppoll, and the queries then answer per
 * descriptor from the returned events. A descriptor that was never added reports none.
 */
#include "sim/simpoll.h"

#include <ctime>

void SimPoll::add(int fd, bool wantWrite)
{
    m_fds.push_back(pollfd{fd, short(POLLIN | (wantWrite ? POLLOUT : 0)), 0});
}

void SimPoll::wait(std::optional<qint64> deadlineNs, const SimClock &clock)
{
    timespec ts{};
    timespec *timeout = nullptr;
    if (deadlineNs) {
        // A passed deadline gives a zero timeout, so ppoll only checks. With 1.5 s left, tv_sec is
        // 1 and tv_nsec is 500000000.
        qint64 left = qMax<qint64>(0, *deadlineNs - clock.nowNs());
        // A hand-driven clock does not move while we sleep: look again soon to see its steps.
        if (&clock != &SimClock::steady())
            left = qMin<qint64>(left, 20LL * 1000000);
        ts.tv_sec = time_t(left / 1000000000);
        ts.tv_nsec = long(left % 1000000000);
        timeout = &ts;
    }
    ::ppoll(m_fds.data(), m_fds.size(), timeout, nullptr);
}

short SimPoll::events(int fd) const
{
    for (const pollfd &p : m_fds) {
        if (p.fd == fd)
            return p.revents;
    }
    return 0;
}

bool SimPoll::readable(int fd) const
{
    return events(fd) & POLLIN;
}

bool SimPoll::writable(int fd) const
{
    return events(fd) & POLLOUT;
}

bool SimPoll::hungUp(int fd) const
{
    // An error counts as a hang-up.
    return events(fd) & (POLLHUP | POLLERR);
}
