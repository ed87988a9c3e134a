#include "model/safefilewriter.h"

#include "model/backgroundsync.h"

#include <QByteArray>
#include <QFileInfo>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<SafeFileWriter::Fault> g_injected{SafeFileWriter::Fault::None};

bool injected(SafeFileWriter::Fault fault)
{
    return g_injected.load() == fault;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notRegular(const QString &path)
{
    return QStringLiteral("%1 is not a regular file").arg(path);
}

QString readOnlyText(const QString &path)
{
    return QStringLiteral("%1 is read-only").arg(path);
}

// A file marked read-only stays as it is: renaming over it would slip past
// the mark (even for an administrator, who may write anything).
bool readOnly(const QByteArray &target, const struct stat &st)
{
    return (st.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0;
}

// Makes the rename itself durable; a folder that cannot be synced does not fail the save.
void syncFolder(const QByteArray &file)
{
    const QByteArray folder = QFileInfo(QString::fromLocal8Bit(file)).absolutePath().toLocal8Bit();
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

int syncData(int fd)
{
    if (injected(SafeFileWriter::Fault::EarlySync))
        return EIO;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// The rename over a long file frees its storage, which takes milliseconds per
// ten megabytes. Held open, the old file is only unlinked by the rename, and
// releaseReplaced lets it go on another thread once the new one is in place.
constexpr off_t kReleaseLaterFrom = 1024 * 1024;

int holdReplaced(const QByteArray &target)
{
    const int fd = ::open(target.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < kReleaseLaterFrom) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void releaseReplaced(int fd)
{
    if (fd < 0)
        return;
    // After the pool has gone (a store during the program's exit) the caller frees it.
    if (QThreadPool *pool = QThreadPool::globalInstance())
        pool->start([fd] { ::close(fd); });
    else
        ::close(fd);
}

} // namespace

SafeFileWriter::SafeFileWriter(const QString &path, std::optional<unsigned> permissions)
    : m_path(path)
    , m_permissions(permissions)
{
}

SafeFileWriter::~SafeFileWriter()
{
    if (!m_committed)
        cancel();
}

std::optional<QString> SafeFileWriter::refusal(const QString &path)
{
    struct stat st {};
    const QByteArray target = path.toLocal8Bit();
    if (::stat(target.constData(), &st) != 0)
        return std::nullopt;
    if (!S_ISREG(st.st_mode))
        return notRegular(path);
    if (readOnly(target, st))
        return readOnlyText(path);
    return std::nullopt;
}

void SafeFileWriter::setInjectedFault(Fault fault)
{
    g_injected.store(fault);
}

bool SafeFileWriter::fail(const QString &reason)
{
    if (!m_failed)
        m_error = reason;
    m_failed = true;
    return false;
}

bool SafeFileWriter::failErrno(int error)
{
    return fail(errnoText(error));
}

bool SafeFileWriter::open()
{
    if (m_fd >= 0 || m_failed)
        return !m_failed;
    const QByteArray target = m_path.toLocal8Bit();
    struct stat old {};
    unsigned mode = 0;
    if (::stat(target.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return fail(notRegular(m_path));
        // A writer that makes read-only files (a backup) replaces one of its
        // own kind: two backups within a second share a name.
        const bool makesReadOnly = m_permissions && (*m_permissions & 0222) == 0;
        if (readOnly(target, old) && !makesReadOnly)
            return fail(readOnlyText(m_path));
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (m_permissions)
        mode = *m_permissions;
    if (injected(Fault::Open))
        return failErrno(EACCES);

    QByteArray temp = target + ".XXXXXX";
    m_fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (m_fd < 0)
        return failErrno(errno);
    m_tempPath = QString::fromLocal8Bit(temp);
    if (::fchmod(m_fd, mode) != 0)
        return failErrno(errno);
    return true;
}

bool SafeFileWriter::write(QByteArrayView bytes)
{
    if (m_failed || (m_fd < 0 && !open()))
        return false;
    if (injected(Fault::Write) && !bytes.isEmpty())
        return failErrno(ENOSPC);
    const qint64 before = m_written;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failErrno(errno);
        }
        if (n == 0)
            return failErrno(ENOSPC);
        data += n;
        left -= n;
        m_written += n;
    }
    syncAlong(before);
    return true;
}

void SafeFileWriter::syncAlong(qint64 before)
{
    // A file written in pieces goes to the disk while the rest is still being
    // made, so that the sync before the rename waits only for its tail: a thread
    // of its own syncs every megabyte. The final sync still makes sure of every
    // byte. A file written in one piece has no rest to overlap with.
    constexpr qint64 kSyncStep = 1024 * 1024;
    if (!m_backgroundSync && before > 0 && m_written >= kSyncStep) {
        try {
            m_backgroundSync = std::make_unique<BackgroundSync>(m_fd, kSyncStep, syncData);
        } catch (const std::system_error &) {
            // No thread to be had: the final sync alone makes sure of the file.
        }
    }
    if (m_backgroundSync)
        m_backgroundSync->grown(m_written);
}

bool SafeFileWriter::commit()
{
    if (m_failed || (m_fd < 0 && !open())) {
        cancel();
        return false;
    }
    bool ok = true;
    // An error an early sync met is reported once: a later sync may not see it again.
    if (m_backgroundSync) {
        const int early = m_backgroundSync->finish();
        m_backgroundSync.reset();
        if (early != 0)
            ok = failErrno(early);
    }
    if (ok && injected(Fault::Sync))
        ok = failErrno(EIO);
    else if (ok && ::fsync(m_fd) != 0)
        ok = failErrno(errno);
    // Write errors of a network or full file system may only show at close.
    if (::close(m_fd) != 0 && ok)
        ok = failErrno(errno);
    m_fd = -1;
    if (ok) {
        struct stat now {};
        const QByteArray target = m_path.toLocal8Bit();
        if (::stat(target.constData(), &now) == 0 && !S_ISREG(now.st_mode)) {
            ok = fail(notRegular(m_path));
        } else if (injected(Fault::Rename)) {
            ok = failErrno(EACCES);
        } else {
            const int replaced = holdReplaced(target);
            if (::rename(m_tempPath.toLocal8Bit().constData(), target.constData()) != 0)
                ok = failErrno(errno);
            if (ok)
                syncFolder(target);
            releaseReplaced(replaced);
        }
    }
    if (!ok) {
        cancel();
        return false;
    }
    m_tempPath.clear();
    m_committed = true;
    return true;
}

void SafeFileWriter::cancel()
{
    m_backgroundSync.reset(); // it syncs through the descriptor closed below
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(m_tempPath.toLocal8Bit().constData());
        m_tempPath.clear();
    }
}

bool SafeFileWriter::writeFile(const QString &path, QByteArrayView bytes, QString *errorText,
                               std::optional<unsigned> permissions)
{
    SafeFileWriter writer(path, permissions);
    if (writer.open() && writer.write(bytes) && writer.commit())
        return true;
    if (errorText)
        *errorText = writer.errorString();
    return false;
}
