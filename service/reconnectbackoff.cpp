/*
 * Returns the base less up to a fifth at random, then doubles the base up to the cap.
 */
#include "service/reconnectbackoff.h"

ReconnectBackoff::ReconnectBackoff(quint32 seed)
    : m_random(seed)
{
}

int ReconnectBackoff::nextDelayMs()
{
    const int base = m_baseMs;
    m_baseMs = qMin(kCapMs, m_baseMs * 2);
    return base - int(m_random.bounded(base / 5 + 1));
}
