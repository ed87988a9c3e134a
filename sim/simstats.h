#pragma once

#include <QtGlobal>

// What a simulated receiver has handled since it was created or its counters were reset.
struct SimStats {
    int records = 0;      // complete records with a valid checksum
    int reads = 0;        // of them read records (01, 07, 09)
    int writes = 0;       // write records (00, 0A)
    int erases = 0;       // erase records (04)
    int relayRecords = 0; // relay records (0B)
    int refused = 0;      // answered with "X" or "R"
    int wakeUps = 0;      // times the receiver woke from sleep
    qint64 bytesIn = 0;   // bytes received from the host
    qint64 bytesOut = 0;  // bytes sent to the host
};
