/*
 * Wraps a non-blocking eventfd: signal adds one to its counter, which makes it readable, and drain
 * reads the counter back to zero.
 */
#include "sim/simwakefd.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

SimWakeFd::SimWakeFd() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SimWakeFd::~SimWakeFd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SimWakeFd::signal() const
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_fd, &one, sizeof one);
}

void SimWakeFd::drain() const
{
    std::uint64_t value = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_fd, &value, sizeof value);
}
