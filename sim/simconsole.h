#pragma once

#include "sim/simreceiver.h"

#include <QString>

// Commands typed to the simulator program, one per line:
//   event SERIAL BUTTON [low] [temp=RAW] [pos=N] [relays=HEX] [u9|quiet]
//   relays HEX        fault NAME [COUNT [SKIP]]        clear        stats
// NAME is noise, refuse, busy, drop, corrupt, badline, shortline or disconnect.
namespace SimConsole {

// Applies one command line; returns the answer to print, or an error text starting with "error:".
QString apply(const QString &line, SimReceiver &receiver);

} // namespace SimConsole
