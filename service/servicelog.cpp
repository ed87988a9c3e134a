/*
 * Writes log lines to stderr, with a priority prefix when stderr is the systemd journal and a
 * "tavreld: " prefix otherwise. The journal test compares the device and inode in JOURNAL_STREAM
 * with those of file descriptor 2, and it is made once per process.
 */
#include "service/servicelog.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>

#include <sys/stat.h>

namespace ServiceLog {

bool stderrIsJournal()
{
    // Worked out on the first call and cached; a later change of stderr or of the variable is not
    // seen.
    static const bool journal = [] {
        const QByteArray stream = qgetenv("JOURNAL_STREAM");
        const qsizetype colon = stream.indexOf(':');
        // No colon, or a colon at the start, leaves no device number, so stderr is not the
        // journal.
        if (colon <= 0)
            return false;
        bool devOk = false;
        bool inoOk = false;
        const qulonglong dev = stream.left(colon).toULongLong(&devOk);
        const qulonglong ino = stream.mid(colon + 1).toULongLong(&inoOk);
        struct stat st {};
        return devOk && inoOk && fstat(2, &st) == 0 && qulonglong(st.st_dev) == dev && qulonglong(st.st_ino) == ino;
    }();
    return journal;
}

QByteArray line(Priority priority, const QString &text, bool journal)
{
    // One happening is one line: a line break inside the text would split it.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Example: a priority whose value is 3 and the text "x" give "<3>x\n" for the journal and
    // "tavreld: x\n" otherwise.
    QByteArray out = journal ? QByteArray("<") + QByteArray::number(int(priority)) + QByteArray(">")
                             : QByteArray("tavreld: ");
    out += flat.toUtf8();
    out += '\n';
    return out;
}

void write(Priority priority, const QString &text)
{
    static std::mutex mutex;
    const QByteArray bytes = line(priority, text, stderrIsJournal());
    // The lock covers only the write and the flush, so lines from different threads do not
    // interleave.
    const std::lock_guard lock(mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace ServiceLog
