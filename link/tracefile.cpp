#include "link/tracefile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// ENXIO also comes from a device without its driver; only a FIFO lacks a reader.
bool isFifo(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace

TraceFile::~TraceFile()
{
    close();
}

bool TraceFile::open(const QString &path)
{
    close();
    m_error.clear();
    // O_NONBLOCK keeps open() from waiting for a FIFO's reader: without one it fails at once with ENXIO.
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                  0666);
    if (m_fd < 0) {
        const int error = errno;
        m_error = error == ENXIO && isFifo(path) ? QStringLiteral("no program is reading from this FIFO") : reason(error);
        return false;
    }
    // Writes wait as usual: a reader that is slow for a moment must not stop the trace.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        m_error = reason(errno);
        close();
        return false;
    }
    return true;
}

bool TraceFile::append(QByteArrayView bytes)
{
    if (m_fd < 0) {
        m_error = reason(EBADF);
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing and reports nothing would loop for ever.
        m_error = reason(n < 0 ? errno : EIO);
        return false;
    }
    return true;
}

void TraceFile::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
