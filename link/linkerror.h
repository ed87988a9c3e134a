#pragma once

// Result codes of the last command of the link (LastError). 1 and 2 are
// time-outs (the receiver is silent); 3 to 5 are answers that say no.
namespace LinkError {

constexpr int Success = 0;    // also after a cancel
constexpr int NoAnswer = 1;   // no wake-up answer, or no ":" within the character time-out
constexpr int ShortReply = 2; // the reply stopped before its expected length
constexpr int BadEcho = 3;    // the echo differs from the record sent
constexpr int Refused = 4;    // status "X" after the echo
constexpr int Busy = 5;       // status "R" after the echo (wake-up mode only)

} // namespace LinkError
