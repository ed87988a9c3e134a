#pragma once

#include "sim/simevent.h"

#include <QList>

// The transmitter events that the demo receiver announces, one after the
// other and then again from the start. The one place that says what the
// demo's transmitters do.
class SimDemoEvents final
{
public:
    SimDemoEvents();

    SimEvent next();

private:
    QList<SimEvent> m_events;
    qsizetype m_next = 0;
};
