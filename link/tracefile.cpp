#include "link/tracefile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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
    m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        m_error = reason(errno);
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
