/*
 * Pairs an atomic flag with a non-blocking eventfd: setting the flag writes to the eventfd, so any
 * poll on fd() returns at once, and pause() sleeps on that same descriptor.
 */
#include "link/cancelflag.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CancelFlag::CancelFlag()
    : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

CancelFlag::~CancelFlag()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

CancelFlag &CancelFlag::operator=(bool on)
{
    m_on.store(on);
    if (on)
        wake();
    return *this;
}

void CancelFlag::wake()
{
    const quint64 one = 1;
    if (m_fd >= 0)
        (void)::write(m_fd, &one, sizeof one);
}

void CancelFlag::drain()
{
    quint64 count = 0;
    if (m_fd >= 0)
        (void)::read(m_fd, &count, sizeof count);
}

bool CancelFlag::pause(int ms)
{
    const QDeadlineTimer deadline(ms);
    // A wake without Cancel is drained and the wait goes on with the time that is left.
    while (!m_on.load()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return true;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) > 0)
            drain();
    }
    return false;
}
