#pragma once

#include "sim/simloggerstation.h"

#include <QString>

#include <memory>

// The simulated logger device of the logger tool's demo: on the first free
// loopback address from 127.0.0.2 on, at the real ports when they are free,
// holding events of the transmitters of a data file so that an export finds names.
namespace SimLoggerDemo {

std::unique_ptr<SimLoggerStation> start(const QString &dataFile, const QString &rxDefPath);

} // namespace SimLoggerDemo
