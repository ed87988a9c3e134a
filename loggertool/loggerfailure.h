#pragma once

#include <QString>

// How an exchange with the logger device ended when it did not succeed.
enum class LoggerFailure {
    None,
    NotConnected,
    CannotConnect,    // the address could not be used at all
    ConnectionFailed, // refused, broken or closed while a reply was awaited
    Timeout,          // connected, but the device let a deadline pass
    FrameTooLong,     // a length field above 32768 or more than 16384 bytes waiting
    FrameTooShort,    // a length field below 4
    VerifyNoReply,    // firmware: a block read back did not come
    VerifyMismatch,   // firmware: a block read back differs
};

// The message for the user; block is the firmware block of a mismatch.
QString loggerFailureText(LoggerFailure failure, int block = -1);
