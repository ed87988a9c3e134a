/*
 * Forwards every call to a SimPtyThread made in the constructor, which owns the pseudo-terminal
 * and its serving thread.
 */
#include "sim/simpty.h"

#include "sim/simptythread.h"

SimPty::SimPty(SimReceiver &receiver) : d(std::make_unique<SimPtyThread>(receiver)) {}

SimPty::~SimPty() = default;

bool SimPty::isOpen() const
{
    return d->isOpen();
}

QString SimPty::errorString() const
{
    return d->errorString();
}

QString SimPty::slavePath() const
{
    return d->slavePath();
}

void SimPty::vanish()
{
    d->vanish();
}
