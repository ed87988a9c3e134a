#pragma once

#include "sim/simclock.h"

#include <poll.h>

#include <optional>
#include <vector>

// One ppoll() over a few descriptors, with a deadline in nanoseconds on the given clock.
class SimPoll final
{
public:
    void add(int fd, bool wantWrite);
    // Waits until a descriptor is ready or the deadline passes (no deadline: until ready).
    void wait(std::optional<qint64> deadlineNs, const SimClock &clock);
    bool readable(int fd) const;
    bool writable(int fd) const;
    bool hungUp(int fd) const;

private:
    short events(int fd) const;
    std::vector<pollfd> m_fds;
};
