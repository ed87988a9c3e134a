/*
 * Reads and writes the accounts file as back-to-back fixed records. Records are decoded one by
 * one, and the encoded whole is handed to SafeFileWriter with owner-only permissions. A test hook
 * held in an atomic can make every read fail as if opening had failed.
 */
#include "settings/accountsfile.h"

#include "model/regularfile.h"
#include "model/safefilewriter.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>

namespace AccountsFile {

namespace {

std::atomic<int> g_injectedOpenError{0};

ReadResult damaged(ReadResult result, const QString &reason)
{
    result.damaged = true;
    result.reason = reason;
    return result;
}

} // namespace

ReadResult read(const QString &path)
{
    ReadResult result;
    const QFileInfo info(path);
    // A dangling link fails exists() but still counts as something in the file's place.
    if (!info.exists() && !info.isSymLink())
        return result;
    result.exists = true;
    if (const int error = g_injectedOpenError.load())
        return damaged(result, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    QFile file;
    if (const std::optional<QString> refused = RegularFile::openForReading(file, path))
        return damaged(result, *refused);
    // Record by record, so that a file of any size is read without being held whole.
    for (;;) {
        const QByteArray record = file.read(AccountRecord::kSize);
        if (record.isEmpty())
            break;
        // For example, a file of 610 bytes yields two accounts and is then marked damaged by its
        // last 2 bytes.
        if (record.size() < AccountRecord::kSize) {
            return damaged(result, QStringLiteral("%1: its size of %2 bytes is not a whole number of %3-byte records")
                                       .arg(path)
                                       .arg(file.size())
                                       .arg(AccountRecord::kSize));
        }
        result.accounts.append(AccountRecord::decode(record));
    }
    // A read error also ends the loop with an empty record, so it is told apart here from the end
    // of the file.
    if (file.error() != QFileDevice::NoError)
        return damaged(result, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return result;
}

bool write(const QString &path, const QList<AccountRecord> &accounts, QString *errorText)
{
    QByteArray bytes;
    bytes.reserve(accounts.size() * AccountRecord::kSize);
    for (const AccountRecord &account : accounts)
        bytes += account.encode();
    return SafeFileWriter::writeFile(path, bytes, errorText, kPermissions);
}

void setInjectedOpenError(int error)
{
    g_injectedOpenError.store(error);
}

} // namespace AccountsFile
