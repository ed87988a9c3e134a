#include "shell/accountsfile.h"

#include "model/safefilewriter.h"

#include <QFile>
#include <QFileInfo>

namespace AccountsFile {

ReadResult read(const QString &path)
{
    ReadResult result;
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return result;
    result.exists = true;
    if (!file.open(QIODevice::ReadOnly)) {
        result.damaged = true;
        return result;
    }
    // Record by record, so that a file of any size is read without being held whole.
    for (;;) {
        const QByteArray record = file.read(AccountRecord::kSize);
        if (record.isEmpty())
            break;
        if (record.size() < AccountRecord::kSize) {
            result.damaged = true;
            break;
        }
        result.accounts.append(AccountRecord::decode(record));
    }
    if (file.error() != QFileDevice::NoError)
        result.damaged = true;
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

} // namespace AccountsFile
