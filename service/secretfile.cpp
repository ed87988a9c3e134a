/*
 * Reads one password, from a file or, when no path is given, from an environment variable. A file
 * is opened through RegularFile and refused when fstat shows any permission bit for others. It is
 * capped at 1024 bytes and cut to its first line, without a trailing carriage return.
 */
#include "service/secretfile.h"

#include "model/regularfile.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// A password is short; a longer file is not one.
constexpr qint64 kMaxBytes = 1024;

} // namespace

namespace SecretFile {

Result read(const QString &path, const char *env)
{
    Result r;
    // With no path, an unset variable leaves secret as nullopt, while a set but empty variable
    // gives an empty string.
    if (path.isEmpty()) {
        if (qEnvironmentVariableIsSet(env))
            r.secret = qEnvironmentVariable(env);
        return r;
    }
    QFile file;
    if (const std::optional<QString> why = RegularFile::openForReading(file, path)) {
        r.error = *why;
        return r;
    }
    struct stat st {};
    // fstat on the open handle checks the very file that will be read, not the path a second time.
    if (fstat(file.handle(), &st) != 0 || (st.st_mode & S_IRWXO) != 0) {
        r.error = path + QStringLiteral(": other users may read it; allow only its owner and group (chmod 640)");
        return r;
    }
    // Reading one byte past the limit tells an over-long file apart from one of exactly 1024
    // bytes.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes) {
        r.error = path + QStringLiteral(": too long for a password");
        return r;
    }
    QByteArray first = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (first.endsWith('\r'))
        first.chop(1);
    r.secret = QString::fromUtf8(first);
    return r;
}

} // namespace SecretFile
