#pragma once

#include <QString>

class CancelFlag;

// One ICMP echo request to an IPv4 address, as a reachability check before a
// TCP connection. Uses an unprivileged ICMP datagram socket where the system
// allows it, else a raw socket.
namespace IcmpPing {

enum class Result {
    Reply,        // any echo reply from the address
    NoReply,      // none within the time-out
    NotPermitted, // the system allows neither socket kind: the check is skipped
    BadAddress,   // the address cannot be resolved
    Cancelled,
};

enum class Method { None, Datagram, Raw };

// Platform-like default time-out of one echo.
constexpr int kTimeoutMs = 4000;

Result ping(const QString &host, int timeoutMs, CancelFlag &cancel, Method *used = nullptr);

// Which socket kind this process may use, without sending anything.
Method availableMethod();

} // namespace IcmpPing
