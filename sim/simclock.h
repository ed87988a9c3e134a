#pragma once

#include <QtGlobal>

// The time source of the simulated receiver, so that tests can step time by hand.
class SimClock
{
public:
    virtual ~SimClock() = default;
    // Monotonic time in nanoseconds.
    virtual qint64 nowNs() const = 0;

    // The process-wide monotonic clock.
    static const SimClock &steady();
};
