/*
 * Holds a fixed, cyclic list of four demo events, each announced with "R", and hands them out one
 * by one.
 */
#include "sim/simdemoevents.h"

namespace {

SimEvent event(const QString &serial, int button, bool lowBattery = false)
{
    SimEvent e;
    e.serial = serial;
    e.button = button;
    e.lowBattery = lowBattery;
    e.announce = SimAnnounce::R;
    return e;
}

} // namespace

SimDemoEvents::SimDemoEvents()
    : m_events{event(QStringLiteral("81A2B30"), 1), event(QStringLiteral("81A2B30"), 2),
               event(QStringLiteral("82C4D50"), 1), event(QStringLiteral("84B6E00"), 4, true)}
{
}

SimEvent SimDemoEvents::next()
{
    const SimEvent e = m_events.at(m_next);
    // Wraps to the start after the last event, so the fifth call returns the first event again.
    m_next = (m_next + 1) % m_events.size();
    return e;
}
