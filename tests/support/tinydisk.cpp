/*
 * Mounts a size-limited tmpfs, which needs mount privileges, so tests can make a write run out of
 * space.
 */
#include "support/tinydisk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>

TinyDisk::TinyDisk(const QString &mountPoint, int sizeKiB)
    : m_mountPoint(mountPoint)
{
    QDir().mkpath(mountPoint);
    const QByteArray options = "size=" + QByteArray::number(sizeKiB) + 'k';
    m_mounted = ::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, options.constData()) == 0;
}

TinyDisk::~TinyDisk()
{
    if (m_mounted)
        ::umount2(m_mountPoint.toLocal8Bit().constData(), MNT_DETACH);
}

QString TinyDisk::path(const QString &name) const
{
    return QDir(m_mountPoint).filePath(name);
}

bool TinyDisk::fillLeaving(qint64 freeBytes)
{
    QFile filler(path(QStringLiteral("filler")));
    if (!m_mounted || !filler.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray block(4096, 'f');
    // Writes 4096-byte blocks until one is short or a flush fails. The resize then frees
    // freeBytes: for example, 61440 bytes written and 1000 asked leaves 60440.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    return filler.resize(std::max<qint64>(0, filler.size() - freeBytes));
}
