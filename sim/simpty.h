#pragma once

#include "sim/simreceiver.h"

#include <QString>

#include <memory>

class SimPtyThread;

// A simulated receiver on a pseudo-terminal, served on its own thread; the
// host opens slavePath() as its serial device.
class SimPty final
{
public:
    explicit SimPty(SimReceiver &receiver);
    ~SimPty();
    Q_DISABLE_COPY_MOVE(SimPty)

    bool isOpen() const;
    QString errorString() const;
    QString slavePath() const;
    // The device disappears: the terminal is closed for good.
    void vanish();

private:
    std::unique_ptr<SimPtyThread> d;
};
