#pragma once

#include "sim/simloggerstation.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <memory>
#include <vector>

// The command line options of tavrel-sim that start simulated logger devices.
namespace SimLoggerStationArgs {

void addOptions(QCommandLineParser &parser);
// Starts one station per --logger-device; false, with the reason on err, when one cannot start.
bool start(const QCommandLineParser &parser, std::vector<std::unique_ptr<SimLoggerStation>> &stations,
           QTextStream &out, QTextStream &err);

} // namespace SimLoggerStationArgs
