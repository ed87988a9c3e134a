#include "shell/singleinstance.h"

#include <QDir>

SingleInstance::SingleInstance(const QString &programDir, const QString &lockDir)
    : m_path(QDir(lockDir).filePath(QStringLiteral("Tavrel-") + lockName(programDir) + QStringLiteral(".lock")))
{
}

QString SingleInstance::lockName(const QString &programDir)
{
    QString dir = programDir;
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    const qsizetype slash = std::max(dir.lastIndexOf(QLatin1Char('/')), dir.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? dir : dir.mid(slash + 1);
}

bool SingleInstance::tryAcquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    // Held for the whole run: never stale by age. A lock whose process has
    // died is still recognised as stale and taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}
