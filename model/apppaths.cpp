#include "model/apppaths.h"

#include <QDir>

namespace {

QString withoutTrailingSeparator(QString dir)
{
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    return dir;
}

} // namespace

AppPaths::AppPaths(const QString &exeDir)
    : AppPaths(exeDir, exeDir)
{
}

AppPaths::AppPaths(const QString &dataDir, const QString &writableDir)
    : m_dataDir(withoutTrailingSeparator(dataDir))
    , m_writableDir(withoutTrailingSeparator(writableDir))
{
}

QString AppPaths::dataFile(const QString &name) const
{
    return m_dataDir + QLatin1Char('/') + name;
}

QString AppPaths::writableFile(const QString &name) const
{
    return m_writableDir + QLatin1Char('/') + name;
}
