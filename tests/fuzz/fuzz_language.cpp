// Arbitrary bytes as a language file: the load may fail, but the table must keep
// a place for every entry the programs read and nothing may be stored outside it.
#include "settings/languagetable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // In memory where possible: the saves sync to disk, which would slow every run.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tavrel-fuzz-XXXXXX")
                                                                      : QDir::tempPath() + QStringLiteral("/tavrel-fuzz-XXXXXX"));
    {
        QFile file(dir.filePath(QStringLiteral("XX.lng")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }

    LanguageTable table{AppPaths(dir.path())};
    const LanguageTable::LoadResult result = table.loadLanguage(QStringLiteral("XX"));
    if (table.texts().size() < LanguageTable::kEntryCount)
        std::abort();
    if (result.ok != result.error.isNull())
        std::abort();
    (void)table.defaultUserLabels();
    return 0;
}
