/*
 * Builds the folder layout of the programs. The constructors set all four folders from one or two
 * directories. forProgram switches to the installed layout when Rx.def is absent beside the
 * program or that folder cannot be written, and withWritableDir redirects every written file to
 * one folder. Each file lookup joins a name to one of the folders, with dataFile preferring a copy
 * in the writable folder. createUserFolders and lockDir depend on the chosen mode.
 */
#include "model/apppaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kSubfolder = QStringLiteral("tavrel");

QString withoutTrailingSeparator(QString dir)
{
    // Keeps a lone root: "/opt/x//" becomes "/opt/x", but "/" stays "/".
    while (dir.size() > 1 && (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\'))))
        dir.chop(1);
    return dir;
}

QString userFolder(const QString &home, QStandardPaths::StandardLocation location)
{
    // An empty home falls back to the user's standard location, so an empty configHome yields the
    // generic config folder plus "/tavrel".
    const QString base = home.isEmpty() ? QStandardPaths::writableLocation(location) : home;
    return withoutTrailingSeparator(base) + QLatin1Char('/') + kSubfolder;
}

// Creates dir with its parents; private when asked, since the user folder
// holds the accounts file and the history of a guarded site.
bool makeFolder(const QString &dir, bool makePrivate)
{
    if (QFileInfo(dir).isDir())
        return true;
    if (!QDir().mkpath(dir))
        return false;
    if (makePrivate)
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

} // namespace

AppPaths::AppPaths(const QString &exeDir)
    : AppPaths(exeDir, exeDir)
{
}

// m_dataDir and m_settingsDir copy members initialised before them, which works only because they
// are declared after those members.
AppPaths::AppPaths(const QString &dataDir, const QString &writableDir)
    : m_exeDir(withoutTrailingSeparator(dataDir))
    , m_dataDir(m_exeDir)
    , m_writableDir(withoutTrailingSeparator(writableDir))
    , m_settingsDir(m_writableDir)
{
}

AppPaths AppPaths::forProgram(const QString &exeDir, const QString &configHome, const QString &dataHome)
{
    AppPaths paths(exeDir);
    const QFileInfo folder(paths.m_exeDir);
    const bool shippedBeside = QFileInfo(paths.m_exeDir + QStringLiteral("/Rx.def")).isFile();
    if (shippedBeside && folder.isWritable())
        return paths;
    // Reached when Rx.def is missing or the program folder is read-only; in the read-only case
    // m_dataDir stays the program folder.
    paths.m_mode = Mode::Installed;
    if (!shippedBeside)
        paths.m_dataDir = QDir::cleanPath(paths.m_exeDir + QStringLiteral("/../share/") + kSubfolder);
    paths.m_settingsDir = userFolder(configHome, QStandardPaths::GenericConfigLocation);
    paths.m_writableDir = userFolder(dataHome, QStandardPaths::GenericDataLocation);
    return paths;
}

AppPaths AppPaths::withWritableDir(const QString &dir) const
{
    AppPaths paths = *this;
    paths.m_writableDir = withoutTrailingSeparator(dir);
    paths.m_settingsDir = paths.m_writableDir;
    return paths;
}

QString AppPaths::dataFile(const QString &name) const
{
    // With both folders equal the own copy would be the same file, so the check is skipped.
    if (m_writableDir != m_dataDir) {
        const QString own = writableFile(name);
        if (QFileInfo::exists(own))
            return own;
    }
    return m_dataDir + QLatin1Char('/') + name;
}

QString AppPaths::writableFile(const QString &name) const
{
    return m_writableDir + QLatin1Char('/') + name;
}

QString AppPaths::programFile(const QString &name) const
{
    return m_exeDir + QLatin1Char('/') + name;
}

QString AppPaths::lockDir() const
{
    if (m_mode == Mode::Portable)
        return QDir::tempPath();
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QStringList AppPaths::createUserFolders() const
{
    const bool installed = m_mode == Mode::Installed;
    QStringList failed;
    if (!makeFolder(m_settingsDir, false))
        failed.append(m_settingsDir);
    // A shared folder that already failed is not tried again, while separate folders are always
    // tried; the backup folder is made only after the writable one exists.
    if (m_writableDir != m_settingsDir || failed.isEmpty()) {
        if (!makeFolder(m_writableDir, installed))
            failed.append(m_writableDir);
        else if (!makeFolder(backupDir(), false))
            failed.append(backupDir());
    }
    return failed;
}

QString AppPaths::missingDataMessage() const
{
    if (QFileInfo::exists(rxDef()) || QFileInfo::exists(languageFile(QStringLiteral("US"))))
        return {};
    return QStringLiteral("The data files of Tavrel (Rx.def, US.lng) are missing in ")
        + QDir::toNativeSeparators(m_dataDir);
}
