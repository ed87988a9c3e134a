// Arbitrary bytes as the settings file: every read must survive them, and what a
// save writes must read back as it was loaded.
#include "settings/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // In memory where possible: the saves sync to disk, which would slow every run.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tavrel-fuzz-XXXXXX")
                                                                      : QDir::tempPath() + QStringLiteral("/tavrel-fuzz-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Tavrel.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }

    const SettingsFile settings(path);
    const UserLabels defaults = {QStringLiteral("User ID"), QStringLiteral("User 1"), QStringLiteral("User 2"),
                                 QStringLiteral("User 3"), QStringLiteral("User 4")};
    const TavrelSettings loaded = settings.load();
    const UserLabels labels = settings.readUserLabels(defaults);
    const GridConfig grid = settings.loadGridConfig();
    (void)settings.readLanguage();
    (void)settings.readRecordGridWidths(SettingsFile::RecordGrid::FileMulti, 25);

    if (!settings.save(loaded, labels, defaults, loaded.lastFile))
        return 0;
    if (!(settings.load() == loaded))
        std::abort();
    const QByteArray once = readBytes(path);
    if (!settings.save(loaded, labels, defaults, loaded.lastFile) || readBytes(path) != once)
        std::abort();

    if (!settings.saveGridConfig(grid, true) || !settings.saveGridConfig(grid, false))
        return 0;
    if (!(settings.loadGridConfig() == grid))
        std::abort();
    return 0;
}
