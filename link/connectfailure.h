#pragma once

#include <QString>

// The words for a link that could not be opened: what the system said about the
// address or device, the likely reason in plain words and where it is changed.
class ConnectFailure final
{
public:
    // The box for a TCP connection; errorCode is the system's error number, 0 when
    // nothing answered before the deadline. firstLine stays the box's first line.
    static QString tcpText(const QString &firstLine, const QString &address, const QString &port, int errorCode);
    // The lines under the serial port's own message; accessAdvice, when there is
    // one, replaces the plain reason for a permission error.
    static QString serialDetail(const QString &device, int errorCode, const QString &accessAdvice);
    // The reason in plain words; empty for an error without a common cause.
    static QString tcpReason(int errorCode);
    static QString serialReason(int errorCode);
};
