#pragma once

#include "settings/accountrecord.h"

#include <QList>
#include <QString>

// The accounts file "Ucty.dat": fixed records of 304 bytes, no header. It is
// written through a temporary file and a rename, readable by its owner only.
namespace AccountsFile {

struct ReadResult {
    QList<AccountRecord> accounts;
    // Something is in the file's place, whether it could be read or not.
    bool exists = false;
    // It could not be opened or read, it is no regular file, or its size is not a
    // whole number of records: the accounts are those read whole before the fault.
    bool damaged = false;
    // What is wrong with a damaged file, in words; empty otherwise.
    QString reason;
};

// Only a missing file reads as "no accounts" without damage; a dangling link in
// its place is damaged.
ReadResult read(const QString &path);
// The file is replaced only when every record was written; errorText gets the reason.
bool write(const QString &path, const QList<AccountRecord> &accounts, QString *errorText = nullptr);

inline constexpr unsigned kPermissions = 0600;

// Test hook: while error is not 0, every read fails to open the file, present or
// not, as the system would with that error number (EACCES for another user's file).
void setInjectedOpenError(int error);

} // namespace AccountsFile
