#pragma once

#include "sim/simclock.h"

#include <atomic>

// A clock that moves only when told to; for tests of timed behaviour without waiting.
class SimManualClock final : public SimClock
{
public:
    qint64 nowNs() const override { return m_now.load(); }
    void advanceMs(qint64 ms) { m_now += ms * 1000000; }
    void advanceNs(qint64 ns) { m_now += ns; }

private:
    std::atomic<qint64> m_now{1000000000};
};
