#pragma once

#include "model/userrecord.h"

#include <QString>
#include <QStringList>

// The data file whose user records give the logger's events their names, read
// with the logger tool's own messages instead of the language entries.
namespace NameFile {

struct Result {
    bool read = false;      // records hold the file's user records
    RecordList records;
    QStringList messages;   // for the user, in order; a broken position or user number is told once
};

Result read(const QString &path, const QString &rxDefPath);

} // namespace NameFile
