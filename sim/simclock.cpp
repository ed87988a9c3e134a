/*
 * Gives the simulator a real time source: a steady-clock implementation of SimClock, hidden in
 * this file and handed out as a single shared instance.
 */
#include "sim/simclock.h"

#include <chrono>

namespace {

class SteadyClock final : public SimClock
{
public:
    qint64 nowNs() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace

const SimClock &SimClock::steady()
{
    // A function-local static is built once, on first call, and lives until the process ends.
    static const SteadyClock clock;
    return clock;
}
