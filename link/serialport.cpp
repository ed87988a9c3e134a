/*
 * Drives one serial device through POSIX calls. It opens the device exclusively in raw 8-bit mode
 * and buffers what read() gives in m_pending, consumed from m_head on. I/O errors and hang-ups
 * become a sticky m_lost flag. fill is the only place that reads the device; takeByte, readByte
 * and waitReadable all go through it, and each chunk read reaches the receive observer, if one is
 * set, before it is consumed. Once lost, fill, write and the line calls return false and the
 * flushes are skipped, though bytes already buffered can still be taken.
 */
#include "link/serialport.h"

#include "link/deviceaccess.h"
#include "link/serialportmap.h"
#include "link/serialporterror.h"
#include "link/ttyspeed.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Fixed wait of SerialPort::readByte. Writes get kWriteExtraMs plus kWritePerByteMs for each byte,
// for example 140 ms for 20 bytes.
constexpr int kReadTimeoutMs = 1100;   // 100 ms per byte + 1000 ms
constexpr int kWritePerByteMs = 2;
constexpr int kWriteExtraMs = 100;
constexpr int kChunk = 1024;

// Opens the device exclusively; -1 when it is missing, busy or not a tty.
int openExclusive(const QString &path)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    // Non-blocking, so read and write never hang; waits are done with poll. O_NOCTTY keeps the
    // device from becoming the controlling terminal.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // A non-terminal, or a device already locked with flock, is refused, and errno is kept for the
    // caller.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The caller reports why; the close must not hide it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    ::ioctl(fd, TIOCEXCL);
    return fd;
}

// Clears the exclusive mode again: it outlives the descriptor while another
// one (a terminal's other user) keeps the device open.
void closeExclusive(int fd)
{
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool isLossErrno(int e)
{
    // These errors mark the device as gone; any other error, EAGAIN included, leaves the port
    // usable.
    return e == EIO || e == ENXIO || e == ENODEV || e == EBADF;
}

int pollMs(const QDeadlineTimer &deadline)
{
    if (deadline.isForever())
        return -1;
    // Forever maps to poll's -1; otherwise the remaining time is clamped to 0..3600000 ms to fit
    // an int.
    return int(qBound(qint64(0), deadline.remainingTime(), qint64(3600000)));
}

} // namespace

SerialPort::SerialPort(int number, int speed)
    : m_path(SerialPortMap::devicePath(number))
{
    // Every SerialPortError thrown here carries this text. Permission advice is added only when
    // errno is a permission error.
    const QString failure = QStringLiteral("Port ") + m_path + QStringLiteral(" není k dispozici");
    m_fd = openExclusive(m_path);
    if (m_fd < 0) {
        const int error = errno;
        const bool denied = DeviceAccess::isPermissionError(error);
        throw SerialPortError(failure, denied ? DeviceAccess::advice(DeviceAccess::inspect(m_path)) : QString(), m_path,
                              error);
    }

    termios tio{};
    bool ok = ::tcgetattr(m_fd, &tio) == 0;
    if (ok) {
        ::cfmakeraw(&tio);
        // Sets 8 data bits, no parity, one stop bit and no hardware or software flow control, with
        // modem control lines ignored. VMIN and VTIME at 0 make read return at once.
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY | IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ok = ::tcsetattr(m_fd, TCSANOW, &tio) == 0 && TtySpeed::apply(m_fd, speed);
    }
    // The descriptor is closed before the throw, so a failed setup keeps neither the descriptor
    // nor the exclusive mode.
    if (!ok) {
        const int error = errno;
        closeExclusive(m_fd);
        m_fd = -1;
        throw SerialPortError(failure, {}, m_path, error);
    }
    m_pending.reserve(kChunk);
}

SerialPort::~SerialPort()
{
    if (m_fd >= 0)
        closeExclusive(m_fd);
}

bool SerialPort::fill()
{
    if (m_lost)
        return false;
    // The buffer is only emptied when fully consumed, so bytes not yet taken stay in place.
    if (m_head == m_pending.size()) {
        m_pending.clear();
        m_head = 0;
    }
    char chunk[kChunk];
    const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n > 0) {
        m_pending.append(chunk, n);
        if (m_observer)
            m_observer(QByteArrayView(chunk, n));
        return true;
    }
    // Any other error, such as EAGAIN, just returns false: nothing is waiting.
    if (n < 0 && isLossErrno(errno)) {
        m_lost = true;
    } else if (n == 0) {
        // A raw terminal reads 0 both when nothing waits and after a hang-up.
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            m_lost = true;
    }
    return false;
}

bool SerialPort::readByte(quint8 &b)
{
    const QDeadlineTimer deadline(kReadTimeoutMs);
    while (m_head == m_pending.size()) {
        // Waits at most kReadTimeoutMs in all. A fill that got nothing leads to another wait on
        // the device.
        if (!fill() && (m_lost || waitReadable(deadline) != Wait::Readable))
            return false;
    }
    b = quint8(m_pending.at(m_head++));
    return true;
}

bool SerialPort::takeByte(quint8 &b)
{
    // Never waits: at most one read() when the buffer is empty.
    if (m_head == m_pending.size() && !fill())
        return false;
    b = quint8(m_pending.at(m_head++));
    return true;
}

bool SerialPort::writeByte(quint8 b)
{
    const char c = char(b);
    return write(QByteArrayView(&c, 1));
}

bool SerialPort::write(QByteArrayView bytes)
{
    if (m_lost)
        return false;
    const QDeadlineTimer deadline(kWriteExtraMs + kWritePerByteMs * bytes.size());
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            if (isLossErrno(errno))
                m_lost = true;
            return false;
        }
        // On EAGAIN, waits for room until the write deadline; a time-out returns false, possibly
        // with part of the bytes already sent.
        pollfd p{m_fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, pollMs(deadline));
        if (r == 0 || deadline.hasExpired())
            return false;
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            m_lost = true;
            return false;
        }
    }
    return true;
}

quint32 SerialPort::bytesWaiting()
{
    int waiting = 0;
    if (!m_lost && ::ioctl(m_fd, FIONREAD, &waiting) != 0) {
        if (isLossErrno(errno))
            m_lost = true;
        waiting = 0;
    }
    // Counts buffered bytes plus those the driver holds; if the ioctl fails, the driver's count is
    // taken as 0.
    return quint32(m_pending.size() - m_head) + quint32(qMax(0, waiting));
}

void SerialPort::purgeInput()
{
    // Bytes buffered here are dropped too, not only the driver's.
    m_pending.clear();
    m_head = 0;
    if (!m_lost)
        ::tcflush(m_fd, TCIFLUSH);
}

void SerialPort::purgeOutput()
{
    if (!m_lost)
        ::tcflush(m_fd, TCOFLUSH);
}

bool SerialPort::setLine(int bit, bool on)
{
    if (m_lost)
        return false;
    if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0)
        return true;
    // Pseudo-terminals and some adapters have no modem lines.
    return errno == ENOTTY || errno == EINVAL;
}

bool SerialPort::setDtr(bool on)
{
    return setLine(TIOCM_DTR, on);
}

bool SerialPort::setRts(bool on)
{
    return setLine(TIOCM_RTS, on);
}

SerialPort::Wait SerialPort::waitReadable(const QDeadlineTimer &deadline, int wakeFd)
{
    for (;;) {
        if (m_lost)
            return Wait::Lost;
        // Bytes already buffered count as readable without polling.
        if (m_head < m_pending.size())
            return Wait::Readable;
        pollfd p[2] = {{m_fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int r = ::poll(p, wakeFd >= 0 ? 2 : 1, pollMs(deadline));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            m_lost = true;
            return Wait::Lost;
        }
        // The wake descriptor is checked first, so a wake wins over data arriving at the same
        // moment.
        if (wakeFd >= 0 && (p[1].revents & POLLIN))
            return Wait::Woken;
        if (p[0].revents & POLLIN) {
            if (fill())
                return Wait::Readable;
            if (m_lost)
                return Wait::Lost;
            continue; // nothing after all
        }
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            m_lost = true;
            return Wait::Lost;
        }
        if (r == 0 || deadline.hasExpired())
            return Wait::TimedOut;
    }
}

// Tells whether the port can be opened exclusively right now; a busy or locked port counts as
// absent.
bool portExists(int number)
{
    const int fd = openExclusive(SerialPortMap::devicePath(number));
    if (fd < 0)
        return false;
    closeExclusive(fd);
    return true;
}
