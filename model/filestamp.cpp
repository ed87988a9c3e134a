/*
 * Builds a file's stamp from stat: device, inode, size, and modification and status-change times
 * flattened to nanoseconds for exact comparison.
 */
#include "model/filestamp.h"

#include <QFile>

#include <sys/stat.h>

std::optional<FileStamp> FileStamp::of(const QString &path)
{
    struct stat st {};
    // A failing stat, such as on a missing file, gives no stamp.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}
