#pragma once

#include "model/receivermemory.h"
#include "model/userrecord.h"
#include "model/usermessage.h"

#include <QDateTime>
#include <QString>

// The data file (*.tvd): a receiver memory image with the comments, user
// numbers, transmitter types and serial prefixes that only the computer keeps.
namespace DataFile {

struct WriteResult {
    bool ok = false;
    UserMessage message; // why it failed
};

// Runs the record encoder (compacting the list) and writes the file through the
// safe writer. The list, the device's used count and the upload image change only
// when the file was written; on failure the message is entry 80 with the reason.
// When the encoder fails nothing is written.
WriteResult write(const QString &path, ReceiverMemory &memory, RecordList &list);

// Writes a backup copy that is read-only (mode 0444).
WriteResult writeBackup(const QString &path, ReceiverMemory &memory, RecordList &list);

// Backup file name: TypeId_yymmdd_hhnnss.tvd in the backup folder.
QString backupFileName(const QString &backupDir, const QString &typeId, const QDateTime &when);

struct ReadResult {
    bool ok = false;
    UserMessage message; // the failure; the caller's state is untouched then
    UserMessage warning; // a bad position or user number (entry 82), reported once; ok stays true
    ReceiverMemory memory; // the device in use and memoryImage, on success
    RecordList records;
};

// Reads a data file without touching the caller's state. With loggedIn the
// receiver's device (loggedInDevice) stays in use: the file must be of its
// type and may not hold more records than it; a shorter image is padded with
// empty records. A file that cannot be read (missing, a FIFO, a device, a folder)
// is entry 80 with the reason, which names the file.
ReadResult read(const QString &path, const QString &rxDefPath, bool loggedIn, const ReceiverType &loggedInDevice);

struct ImportResult {
    bool ok = false;
    UserMessage message;
    UserMessage warning;
    int filledRecords = 0; // records that received at least one field
};

// Fills the unset computer-only fields of list from the records of another
// data file whose characters 3 to 8 of the raw text match. Never overwrites a
// field that is already set.
ImportResult importComments(const QString &path, const QString &rxDefPath, const ReceiverType &current, RecordList &list);

// One comment line and one type line of a record, as the file holds them.
QString commentLine(const UserRecord &record);
QString typeLine(const UserRecord &record);

} // namespace DataFile
