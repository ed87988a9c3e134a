/*
 * Resolves port numbers to device paths. One override map, guarded by one mutex and shared by
 * every caller, is checked first. Only a number without an override falls back to the fixed ranges
 * in defaultPath.
 */
#include "link/serialportmap.h"

#include <QMutex>
#include <QMutexLocker>

namespace SerialPortMap {

namespace {

QMutex &mapMutex()
{
    static QMutex mutex;
    return mutex;
}

QMap<int, QString> &overrideMap()
{
    static QMap<int, QString> map;
    return map;
}

} // namespace

QString defaultPath(int number)
{
    // Each range maps its first number to device index 0, so COM 18 gives /dev/ttyUSB1. A number
    // outside 1-32 yields an empty path.
    if (number >= 1 && number <= 16)
        return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    if (number >= 17 && number <= 24)
        return QStringLiteral("/dev/ttyUSB%1").arg(number - 17);
    if (number >= 25 && number <= 32)
        return QStringLiteral("/dev/ttyACM%1").arg(number - 25);
    return {};
}

QString devicePath(int number)
{
    {
        QMutexLocker lock(&mapMutex());
        const auto it = overrideMap().constFind(number);
        if (it != overrideMap().constEnd())
            return *it;
    }
    // The lock is already released here, since the fallback reads no shared state.
    return defaultPath(number);
}

void setOverride(int number, const QString &path)
{
    QMutexLocker lock(&mapMutex());
    overrideMap().insert(number, path);
}

void removeOverride(int number)
{
    QMutexLocker lock(&mapMutex());
    overrideMap().remove(number);
}

void setOverrides(const QMap<int, QString> &overrides)
{
    QMutexLocker lock(&mapMutex());
    overrideMap() = overrides;
}

QMap<int, QString> overrides()
{
    QMutexLocker lock(&mapMutex());
    return overrideMap();
}

} // namespace SerialPortMap
