#pragma once

#include "sim/simfault.h"

#include <array>

// Which faults are armed and for how many more records or lines.
class SimFaultPlan final
{
public:
    void arm(SimFault fault, int count, int skip);
    void clear();
    // Counts one unit (record or line) for the fault; true when it strikes this one.
    bool strikes(SimFault fault);

private:
    struct Arming {
        int skip = 0;
        int count = 0; // -1 = until cleared
    };
    static constexpr int kFaults = int(SimFault::Disconnect) + 1;
    std::array<Arming, kFaults> m_armed{};
};
