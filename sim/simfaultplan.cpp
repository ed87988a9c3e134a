/*
 * Keeps a per-fault skip and count. strikes() spends skips first, then counts.
 */
#include "sim/simfaultplan.h"

void SimFaultPlan::arm(SimFault fault, int count, int skip)
{
    m_armed[int(fault)] = Arming{skip < 0 ? 0 : skip, count};
}

void SimFaultPlan::clear()
{
    m_armed.fill(Arming{});
}

bool SimFaultPlan::strikes(SimFault fault)
{
    Arming &a = m_armed[int(fault)];
    if (a.count == 0)
        return false;
    if (a.skip > 0) {
        --a.skip;
        return false;
    }
    // A negative count is never decremented, so such a fault strikes until cleared.
    if (a.count > 0)
        --a.count;
    return true;
}
