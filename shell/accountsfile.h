#pragma once

#include "shell/accountrecord.h"

#include <QList>
#include <QString>

// The accounts file "Ucty.dat": fixed records of 304 bytes, no header. It is
// written through a temporary file and a rename, readable by its owner only.
namespace AccountsFile {

struct ReadResult {
    QList<AccountRecord> accounts;
    bool exists = false;
    // The file could not be read, or its size is not a whole number of records:
    // the accounts are those read up to the last whole record.
    bool damaged = false;
};

ReadResult read(const QString &path);
// The file is replaced only when every record was written; errorText gets the reason.
bool write(const QString &path, const QList<AccountRecord> &accounts, QString *errorText = nullptr);

inline constexpr unsigned kPermissions = 0600;

} // namespace AccountsFile
