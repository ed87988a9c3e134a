/*
 * Carries bytes over a non-blocking TCP socket with its own receive buffer. Each reader (readByte,
 * takeByte, waitForInput) first moves socket data into the ReceiveBuffer through fillNow. Then
 * classifyHead and skipOne decide, one head byte at a time, whether that byte is delivered,
 * dropped as part of a device frame (m_skip counts what is left) or dropped as noise. Every wait
 * polls the socket together with the cancel flag's descriptor, so a cancel or the wake from
 * markLost interrupts it. Writes are serialised by a mutex, so the keep-alive thread can send
 * while the owner reads.
 */
#include "link/tcpchannel.h"

#include "link/cancelflag.h"
#include "link/loggerframes.h"

#include <QMutexLocker>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Covers one whole write call, however many send rounds it needs.
constexpr int kWriteTimeoutMs = 3000;
// A diagnostic header that declares more than this length is treated as noise.
constexpr int kMaxDiagnosticFrame = 1024;
constexpr int kMaxPurgeRounds = 16;

// Converts the deadline to a poll() timeout. A forever deadline gives -1. Otherwise the remaining
// milliseconds are clamped to 0..3600000 so they fit an int, and an expired deadline gives 0, a
// poll that does not block.
int pollMs(const QDeadlineTimer &deadline)
{
    if (deadline.isForever())
        return -1;
    return int(qBound(qint64(0), deadline.remainingTime(), qint64(3600000)));
}

bool isText(quint8 b)
{
    // A text byte is never read as the start of a frame header, so text replies pass without
    // waiting for four header bytes.
    return (b >= 0x20 && b <= 0x7E) || b == '\r' || b == '\n';
}

// Frames the logger device sends of its own accord or in answer to its requests.
bool isDeviceFrame(int length, int command)
{
    // A header counts as a device frame only when its command and its declared length agree; every
    // other pair is noise.
    switch (command) {
    case LoggerFrames::ReadPage:
        return length == LoggerFrames::kPageReplySize;
    case LoggerFrames::State:
        return length == LoggerFrames::kStateReplySize;
    case LoggerFrames::UartBusy:
        return length == LoggerFrames::kHeaderSize;
    case LoggerFrames::Diagnostic:
        return length >= LoggerFrames::kHeaderSize && length <= kMaxDiagnosticFrame;
    default:
        return false;
    }
}

// A dotted IPv4 literal is parsed directly. Any other name is looked up, and the first IPv4 result
// is used. Returns false when the lookup fails.
bool resolve(const QString &host, quint16 port, sockaddr_in &out)
{
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    const QByteArray name = host.trimmed().toLatin1();
    if (::inet_pton(AF_INET, name.constData(), &out.sin_addr) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    out.sin_addr = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

} // namespace

TcpChannel::TcpChannel(CancelFlag &cancel)
    : m_cancel(cancel)
{
}

TcpChannel::~TcpChannel()
{
    close();
}

void TcpChannel::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

TcpChannel::ConnectResult TcpChannel::connectTo(const QString &host, quint16 port, const QDeadlineTimer &deadline)
{
    // Each connect starts clean. The old socket is closed, and the buffered bytes, skip count,
    // relay flag and lost state are reset, so nothing from an earlier link reaches the new one.
    close();
    m_buffer.clear();
    m_skip = 0;
    m_rawNext = false;
    m_lost = false;
    m_lostError = 0;
    sockaddr_in address{};
    if (port == 0 || !resolve(host, port, address))
        return {ConnectStatus::BadAddress, 0};
    // Non-blocking from the start, so connect returns EINPROGRESS and the loop below can honour
    // both the deadline and the cancel flag.
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return {ConnectStatus::Failed, errno};
    // Disables Nagle's algorithm, so small command writes go out at once instead of being held
    // back for coalescing.
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return {ConnectStatus::Connected, 0};
    if (errno != EINPROGRESS) {
        const int error = errno;
        close();
        return {ConnectStatus::Failed, error};
    }
    // Loops until the socket reports an event, the cancel flag is set or the deadline passes. A
    // wake on the cancel descriptor alone is drained, and the flag is checked again at the top.
    for (;;) {
        if (m_cancel) {
            close();
            return {ConnectStatus::Cancelled, 0};
        }
        pollfd p[2] = {{m_fd, POLLOUT, 0}, {m_cancel.fd(), POLLIN, 0}};
        const int r = ::poll(p, 2, pollMs(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (p[1].revents & POLLIN)
            m_cancel.drain();
        // Any event on the socket ends the attempt; SO_ERROR tells whether the connect succeeded.
        if (p[0].revents) {
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size);
            if (error == 0)
                return {ConnectStatus::Connected, 0};
            close();
            return {ConnectStatus::Failed, error};
        }
        if (deadline.hasExpired()) {
            close();
            return {ConnectStatus::TimedOut, 0};
        }
    }
}

void TcpChannel::markLost(int error)
{
    // Only the first loss records its error code; later calls keep it. The wake ends any poll that
    // waits on the cancel descriptor, so a blocked reader sees the loss.
    if (!m_lost.exchange(true))
        m_lostError = error;
    m_cancel.wake();
}

void TcpChannel::fillNow()
{
    // Bytes that arrived before a close are still taken.
    while (m_fd >= 0) {
        const int room = m_buffer.room();
        if (room <= 0)
            return;
        char chunk[ReceiveBuffer::kSize];
        // Each recv takes at most the buffer's free room, capped at kSize - 1.
        const ssize_t n = ::recv(m_fd, chunk, size_t(qMin(room, ReceiveBuffer::kSize - 1)), MSG_DONTWAIT);
        if (n > 0) {
            m_buffer.append(QByteArrayView(chunk, n));
            m_bytesIn.fetch_add(quint64(n));
            traced(LinkTrace::Direction::In, QByteArrayView(chunk, n));
            // A short read means the socket is drained for now, so no further recv is tried. A
            // full read loops for more.
            if (n < qMin(room, ReceiveBuffer::kSize - 1))
                return;
            continue;
        }
        // recv returning 0 is an orderly close by the peer, recorded as a loss with error 0.
        if (n == 0) {
            markLost(0);
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            markLost(errno);
            return;
        }
        return;
    }
}

// Decides what the first buffered byte is. It is a plain Byte while a frame is being skipped,
// outside pass-through, right after an 'O' or when it is text. Otherwise bytes 0-1 are read as a
// little-endian length and bytes 2-3 as the command. Example: 0x10 0x00 0x05 0x00 gives length 16
// and command 5, which is a Frame only if isDeviceFrame accepts that pair, and Noise otherwise.
TcpChannel::Head TcpChannel::classifyHead(int &frameLength) const
{
    quint8 b0 = 0;
    if (!m_buffer.peek(0, b0))
        return Head::Empty;
    if (m_skip > 0 || !m_passThrough || m_rawNext || isText(b0))
        return Head::Byte;
    quint8 h[4] = {b0, 0, 0, 0};
    for (int i = 1; i < 4; ++i) {
        if (!m_buffer.peek(i, h[i]))
            return Head::NeedMore;
    }
    frameLength = h[0] | (h[1] << 8);
    return isDeviceFrame(frameLength, h[2] | (h[3] << 8)) ? Head::Frame : Head::Noise;
}

// A Frame header sets m_skip to the declared length and drops the first byte. Each later call
// drops one more byte while m_skip is positive, so a 16-byte frame is gone after 16 calls. Noise
// drops a single byte, and the next byte is then classified afresh. Returns false when nothing may
// be dropped: a deliverable byte, an empty buffer or an incomplete header.
bool TcpChannel::skipOne()
{
    int length = 0;
    switch (classifyHead(length)) {
    case Head::Frame:
        m_skip = length;
        [[fallthrough]];
    case Head::Byte:
        if (m_skip > 0) {
            quint8 dropped = 0;
            m_buffer.takeFirst(dropped);
            --m_skip;
            return true;
        }
        return false;
    case Head::Noise: {
        quint8 dropped = 0;
        m_buffer.takeFirst(dropped);
        return true;
    }
    case Head::Empty:
    case Head::NeedMore:
        return false;
    }
    return false;
}

// Uses bytes already buffered or waiting in the socket before it polls. The deadline counts only
// when poll reported no data, so bytes that arrive right at expiry are still taken on the next
// round.
ByteChannel::Read TcpChannel::ensure(int n, const QDeadlineTimer &deadline, bool cancellable)
{
    for (;;) {
        if (cancellable && m_cancel)
            return Read::Cancelled;
        if (m_buffer.count() >= n)
            return Read::Byte;
        fillNow();
        if (m_buffer.count() >= n)
            return Read::Byte;
        // Loss is reported only once the buffer holds fewer than n bytes, so bytes that arrived
        // before the close are still read.
        if (m_lost || m_fd < 0)
            return Read::Lost;
        pollfd p[2] = {{m_fd, POLLIN, 0}, {m_cancel.fd(), POLLIN, 0}};
        const int r = ::poll(p, 2, pollMs(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        if (p[1].revents & POLLIN)
            m_cancel.drain();
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)) && deadline.hasExpired())
            return Read::TimedOut;
    }
}

// Repeats until one deliverable byte is taken. Frame and noise bytes are dropped on the way. A
// possible header that is still incomplete waits for four bytes before it is classified.
ByteChannel::Read TcpChannel::readByte(quint8 &b, const QDeadlineTimer &deadline, bool cancellable)
{
    for (;;) {
        const Read got = ensure(1, deadline, cancellable);
        if (got != Read::Byte)
            return got;
        int length = 0;
        switch (classifyHead(length)) {
        case Head::Byte:
            // A Byte head inside a frame still being skipped is dropped, not delivered.
            if (m_skip == 0 && deliver(b))
                return Read::Byte;
            skipOne();
            break;
        case Head::Frame:
        case Head::Noise:
            skipOne();
            break;
        case Head::NeedMore: {
            // Wait for the rest of a possible frame header.
            const Read more = ensure(4, deadline, cancellable);
            if (more != Read::Byte)
                return more;
            break;
        }
        case Head::Empty:
            break;
        }
    }
}

bool TcpChannel::deliver(quint8 &b)
{
    if (!m_buffer.takeFirst(b))
        return false;
    // After an 'O' the next byte bypasses frame detection, even when it looks like a header.
    m_rawNext = b == 'O';
    return true;
}

// Never waits. It skips frames and noise as far as the buffer allows, and fails at an incomplete
// header or an empty buffer.
bool TcpChannel::takeByte(quint8 &b)
{
    fillNow();
    for (;;) {
        int length = 0;
        const Head head = classifyHead(length);
        if (head == Head::Byte && m_skip == 0)
            return deliver(b);
        if (!skipOne())
            return false;
    }
}

ByteChannel::Read TcpChannel::waitForInput(const QDeadlineTimer &deadline)
{
    for (;;) {
        fillNow();
        // Drop device frames and noise so that only a takeable byte ends the wait.
        while (skipOne()) {
        }
        int length = 0;
        const Head head = classifyHead(length);
        if (head == Head::Byte)
            return Read::Byte;
        if (m_lost || m_fd < 0)
            return Read::Lost;
        pollfd p[2] = {{m_fd, POLLIN, 0}, {m_cancel.fd(), POLLIN, 0}};
        const int r = ::poll(p, 2, pollMs(deadline));
        if (r < 0 && errno == EINTR)
            continue;
        // A cancel wake ends this wait as a time-out, not as Cancelled.
        if (p[1].revents & POLLIN) {
            m_cancel.drain();
            return Read::TimedOut;
        }
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)) && deadline.hasExpired())
            return Read::TimedOut;
    }
}

bool TcpChannel::write(QByteArrayView bytes)
{
    // Held for the whole write, so bytes from the keep-alive thread and from the owner never
    // interleave.
    QMutexLocker lock(&m_writeMutex);
    if (m_fd < 0 || m_lost)
        return false;
    const QDeadlineTimer deadline(kWriteTimeoutMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.data() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A hard send error marks the channel lost and traces only the bytes already sent.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            markLost(errno);
            traced(LinkTrace::Direction::Out, bytes.first(done));
            return false;
        }
        pollfd p{m_fd, POLLOUT, 0};
        // A time-out returns false but leaves the channel alive.
        if (::poll(&p, 1, pollMs(deadline)) <= 0 && deadline.hasExpired()) {
            traced(LinkTrace::Direction::Out, bytes.first(done));
            return false;
        }
    }
    // Counted only on full success; a partial write adds nothing to bytesOut.
    m_bytesOut.fetch_add(quint64(bytes.size()));
    traced(LinkTrace::Direction::Out, bytes);
    return true;
}

void TcpChannel::purgeIn()
{
    // Frame-skip and relay state go with the buffer, because the bytes they referred to are gone.
    m_buffer.clear();
    m_skip = 0;
    m_rawNext = false;
    // What waits in the socket arrived before this moment as well.
    char chunk[ReceiveBuffer::kSize];
    // Bounded, so that a peer that never stops talking cannot hold the purge.
    for (int round = 0; round < kMaxPurgeRounds && m_fd >= 0 && !m_lost; ++round) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            // Purged bytes still count as received and are traced.
            m_bytesIn.fetch_add(quint64(n));
            traced(LinkTrace::Direction::In, QByteArrayView(chunk, n));
            continue;
        }
        if (n == 0)
            markLost(0);
        else if (errno == EINTR)
            continue;
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            markLost(errno);
        return;
    }
}

bool TcpChannel::probeAlive()
{
    if (m_fd < 0 || m_lost)
        return false;
    // POLLRDHUP reports a peer shutdown without consuming data. A zero timeout makes this a check
    // only.
    pollfd p{m_fd, POLLRDHUP, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) {
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size);
        markLost(error);
        return false;
    }
    return true;
}
