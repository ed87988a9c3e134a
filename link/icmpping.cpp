/*
 * Sends one ICMP echo request to an IPv4 host and waits for the matching echo reply, a cancel, or
 * the deadline. resolve turns the text into an address, and openSocket tries an unprivileged ICMP
 * datagram socket before a raw one and reports which it got. The request's checksum is filled in
 * before sending. A poll loop then watches the socket and the cancel flag's descriptor until the
 * deadline. Raw sockets deliver the IP header with each reply, so icmpOffset skips it. A
 * process-wide atomic counter gives each ping its own sequence number.
 */
#include "link/icmpping.h"

#include "link/cancelflag.h"

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace IcmpPing {

namespace {

constexpr quint8 kEchoRequest = 8;
constexpr quint8 kEchoReply = 0;

// One's complement sum of big-endian 16-bit words; an odd last byte counts as a high byte padded
// with zero, and carries are folded back until none remain. Example: 0xFFFF + 0x0002 = 0x10001,
// folded to 0x0002, inverted to 0xFFFD. The caller sums with the checksum field at zero, so
// storing the result there makes the whole message sum to zero.
quint16 internetChecksum(const quint8 *data, size_t size)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += quint32(data[i] << 8 | data[i + 1]);
    if (size % 2)
        sum += quint32(data[size - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

bool resolve(const QString &host, in_addr &out)
{
    const QByteArray name = host.trimmed().toLatin1();
    // A numeric dotted address is taken as it is; anything else goes through an IPv4-only lookup,
    // and the first result is used.
    if (::inet_pton(AF_INET, name.constData(), &out) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    out = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

int openSocket(Method &method)
{
    // Both sockets are non-blocking so that recvfrom in the poll loop never hangs; when both fail,
    // the result is -1 with Method::None.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
        method = Method::Datagram;
        return fd;
    }
    fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    method = fd >= 0 ? Method::Raw : Method::None;
    return fd;
}

// Offset of the ICMP header in a received packet; raw sockets deliver the IP header too.
int icmpOffset(const quint8 *packet, ssize_t size, Method method)
{
    if (method == Method::Datagram)
        return 0;
    if (size < 20)
        return -1;
    // The low nibble of the first byte is the IP header length in 32-bit words: 0x45 gives 20
    // bytes.
    return (packet[0] & 0x0F) * 4;
}

} // namespace

Method availableMethod()
{
    Method method = Method::None;
    // Opens and closes a socket at once, only to learn which kind the system grants.
    const int fd = openSocket(method);
    if (fd >= 0)
        ::close(fd);
    return method;
}

Result ping(const QString &host, int timeoutMs, CancelFlag &cancel, Method *used)
{
    // Shared by all calls and threads; being atomic, concurrent pings get different numbers, and
    // it wraps at 65536.
    static std::atomic<quint16> sequence{0};
    in_addr target{};
    if (!resolve(host, target))
        return Result::BadAddress;
    Method method = Method::None;
    const int fd = openSocket(method);
    if (used)
        *used = method;
    if (fd < 0)
        return Result::NotPermitted;

    // The low 16 bits of the process id; only raw replies are matched on it.
    const quint16 id = quint16(::getpid() & 0xFFFF);
    const quint16 seq = ++sequence;
    // Type 8, code 0, a zero checksum to be filled in, identifier and sequence big-endian, then
    // eight bytes of payload.
    quint8 request[16] = {kEchoRequest, 0, 0, 0, quint8(id >> 8), quint8(id), quint8(seq >> 8), quint8(seq), 'T', 'a', 'v', 'r', 'e', 'l', 0, 0};
    const quint16 sum = internetChecksum(request, sizeof request);
    request[2] = quint8(sum >> 8);
    request[3] = quint8(sum);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = target;
    if (::sendto(fd, request, sizeof request, 0, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0) {
        // errno is read before close() can change it; a refusal by permission skips the check,
        // while any other send error counts as no reply.
        const bool refused = errno == EPERM || errno == EACCES;
        ::close(fd);
        return refused ? Result::NotPermitted : Result::NoReply;
    }

    const QDeadlineTimer deadline(timeoutMs);
    Result result = Result::NoReply;
    // Each round tests the cancel flag first, so a cancel set before the wait is seen without
    // polling.
    while (!deadline.hasExpired()) {
        if (cancel) {
            result = Result::Cancelled;
            break;
        }
        pollfd p[2] = {{fd, POLLIN, 0}, {cancel.fd(), POLLIN, 0}};
        // The poll time-out is the remaining time, never negative; on a time-out or error the loop
        // simply goes round, and the deadline test ends it.
        if (::poll(p, 2, int(qMax<qint64>(0, deadline.remainingTime()))) <= 0)
            continue;
        // The cancel descriptor is drained so it stops waking poll; the flag itself is acted on at
        // the top of the next round.
        if (p[1].revents & POLLIN)
            cancel.drain();
        if (!(p[0].revents & POLLIN))
            continue;
        quint8 packet[1500];
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t n = ::recvfrom(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
        const int at = icmpOffset(packet, n, method);
        // A raw socket sees all ICMP traffic to the host, so anything too short for the 8-byte
        // ICMP header or sent from another address is ignored.
        if (n <= 0 || at < 0 || n < at + 8 || from.sin_addr.s_addr != target.s_addr)
            continue;
        const quint8 *icmp = packet + at;
        const quint16 replySeq = quint16(icmp[6] << 8 | icmp[7]);
        const quint16 replyId = quint16(icmp[4] << 8 | icmp[5]);
        // The kernel picks the identifier of a datagram socket.
        if (icmp[0] == kEchoReply && replySeq == seq && (method == Method::Datagram || replyId == id)) {
            // Only an echo reply with this ping's sequence counts; the identifier is checked only
            // on a raw socket.
            result = Result::Reply;
            break;
        }
    }
    ::close(fd);
    return result;
}

} // namespace IcmpPing
