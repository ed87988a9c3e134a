#pragma once

// Faults that a simulated receiver can be told to show. Each is armed for a
// number of records (lines for the two data-line faults) after skipping some.
enum class SimFault {
    Noise,         // bytes other than ":" before the echo
    RefuseWrite,   // a write record (00, 04, 0A, 0B) is answered with "X" and not carried out
    BusyStatus,    // a write record is answered with "R" and not carried out
    DropEcho,      // the record is ignored: no echo and no answer
    CorruptEcho,   // one echoed character is wrong; the record is carried out all the same
    BadLineAddress, // a data line carries a wrong address (counted in data lines)
    ShortDataLine, // a data line stops half way and the reply ends there (counted in data lines)
    Disconnect,    // the line goes away half way through the reply of the record
};
