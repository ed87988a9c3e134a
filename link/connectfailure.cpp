/*
 * Builds the multi-line text for a link that failed to open. It joins with newlines the system's
 * message for the error number, an optional plain reason chosen by a switch over errno values, and
 * a closing line that points to Communication Setup.
 */
#include "link/connectfailure.h"

#include <QStringList>

#include <cerrno>
#include <cstring>

namespace {

QString systemText(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

QString permissionDenied()
{
    return QStringLiteral("This user may not use it (permission denied).");
}

} // namespace

QString ConnectFailure::tcpReason(int errorCode)
{
    switch (errorCode) {
    case 0:
    // 0 means nothing answered before the deadline, so it gets the same reason as a time-out.
    case ETIMEDOUT:
        return QStringLiteral("Nothing answered in time: the device is off or unplugged, or a firewall drops the connection.");
    case ECONNREFUSED:
        return QStringLiteral("Nothing listens at this address and port.");
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
        return QStringLiteral("There is no route to this address from this computer.");
    case EINVAL:
        return QStringLiteral("The address or port is not valid.");
    case EACCES:
    case EPERM:
        return QStringLiteral("This computer does not permit the connection (permission denied).");
    default:
        // Empty tells the callers to leave the reason line out.
        return {};
    }
}

QString ConnectFailure::serialReason(int errorCode)
{
    switch (errorCode) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("There is no such device: the adapter is unplugged, or the port number names another device.");
    case EBUSY:
    case EWOULDBLOCK:
        return QStringLiteral("Another program is using the port.");
    case ENOTTY:
        return QStringLiteral("The device is not a serial port.");
    case EACCES:
    case EPERM:
        return permissionDenied();
    default:
        return {};
    }
}

QString ConnectFailure::tcpText(const QString &firstLine, const QString &address, const QString &port, int errorCode)
{
    QStringList lines{firstLine, address + QLatin1Char(':') + port + QStringLiteral(": ")
                                     + systemText(errorCode == 0 ? ETIMEDOUT : errorCode)};
    if (const QString why = tcpReason(errorCode); !why.isEmpty())
        lines << why;
    lines << QStringLiteral("The address and port are set in Communication Setup.");
    return lines.join(QLatin1Char('\n'));
}

QString ConnectFailure::serialDetail(const QString &device, int errorCode, const QString &accessAdvice)
{
    // Without an error number only the device name is shown; with one, such as EBUSY, the line is
    // the device, ": " and the system text.
    QStringList lines{errorCode != 0 ? device + QStringLiteral(": ") + systemText(errorCode) : device};
    // Advice from the access check takes the place of the generic reason, so a permission error
    // gets the concrete group advice.
    const QString why = !accessAdvice.isEmpty() ? accessAdvice : serialReason(errorCode);
    if (!why.isEmpty())
        lines << why;
    lines << QStringLiteral("The port is set in Communication Setup.");
    return lines.join(QLatin1Char('\n'));
}
